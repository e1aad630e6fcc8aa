// One QApplication for the whole test program, configured as the program
// itself configures its own.
#include <gtest/gtest.h>

#include <QApplication>

#include "gui/Application.h"
#include "product/Product.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // A platform set from outside is kept; otherwise the tests run offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
    // The assertion fails when the font or the theme cannot be loaded.
    ASSERT_TRUE(configureApplication(*app_, product::kAppId)) << "tahoma.ttf (package fonts-wine) or the theme missing";
  }
  void TearDown() override { app_.reset(); }

 private:
  // QApplication keeps references to argc and argv, so they live as members for as long as app_
  // does.
  int argc_ = 1;
  char name_[9] = "test_gui";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// Registration runs at static initialisation, before main, and gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace

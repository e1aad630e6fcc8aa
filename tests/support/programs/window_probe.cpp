// The program's window on an installation of the test's own, for the tests
// that read it from outside, as assistive technology does:
//   window_probe COMMON_DATA PROGRAM_DIR DOCUMENTS
// The window, the application object and the system's adapters are the
// program's; only what must not reach the test machine is not: the desktop
// is never asked to open anything (the target is written on standard
// output), message boxes are written on standard error instead of waiting
// for a click, and the update server is a closed local port.
#include <cstdio>
#include <memory>

#include <QApplication>

#include "app/Tppal.h"
#include "gui/Application.h"
#include "gui/MainWindow.h"
#include "platform/Shell.h"
#include "product/Product.h"
#include "programs/SystemPlatform.h"

namespace {

class PrintingShell : public Shell {
 public:
  bool open(const QString& target) override {
    std::printf("opened: %s\n", qUtf8Printable(target));
    std::fflush(stdout);
    return true;
  }
  bool runAsAdministrator(const QString& file) override {
    std::printf("elevated: %s\n", qUtf8Printable(file));
    std::fflush(stdout);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  configureApplication(app, product::kAppId);
  if (argc < 4) {
    std::fprintf(stderr, "usage: window_probe COMMON_DATA PROGRAM_DIR DOCUMENTS\n");
    return 2;
  }
  MainWindow window;
  window.setMessageBoxHook([](const QString& caption, const QString& text, View::MessageIcon) {
    std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(caption), qUtf8Printable(text));
  });
  PlatformOptions options;
  options.commonData = QString::fromLocal8Bit(argv[1]);
  options.programDir = QString::fromLocal8Bit(argv[2]);
  options.documents = QString::fromLocal8Bit(argv[3]);
  options.updateUrl = QStringLiteral("https://127.0.0.1:9/obtenir-derniere-version.php");
  options.siteUrl = QStringLiteral("https://www.example.test/");
  SystemPlatform platform(window, options, std::make_unique<PrintingShell>());
  Tppal ppal(platform.services());
  window.setPpal(&ppal);
  ppal.FormCreate();
  if (ppal.terminateRequested() || window.terminationRequested()) return 1;
  window.show();
  const int status = app.exec();
  window.setPpal(nullptr);
  return status;
}

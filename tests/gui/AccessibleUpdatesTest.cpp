// A download changes its status line hundreds of times a second; assistive
// technology hears of it at most once a second, and of everything else as
// Qt tells it.
#include <gtest/gtest.h>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QLineEdit>

#include "gui/AccessibleUpdates.h"
#include "gui/ClickableLabel.h"
#include "gui/GuiFixture.h"

namespace {

using std::chrono::milliseconds;

// The interval counts from the last change that was told, not from fixed marks: 0 is told, 100 and
// 999 are under a second after it, and 1000 is told. 1500 is 500 ms after 1000, so it is not told;
// 2100 is 1100 ms after it and is told, which a grid of whole seconds would not explain. 2101 is
// then 1 ms after 2100.
TEST(TextChangeThrottle, TellsTheFirstChangeThenOnePerInterval) {
  TextChangeThrottle throttle(milliseconds(1000));
  // A default time point is the clock's epoch. Only the differences from it matter here.
  const std::chrono::steady_clock::time_point start{};
  const struct {
    int at;
    bool told;
  } changes[] = {{0, true}, {100, false}, {999, false}, {1000, true}, {1500, false}, {2100, true}, {2101, false}};
  for (const auto& c : changes) EXPECT_EQ(throttle.tell(start + milliseconds(c.at)), c.told) << c.at << " ms";
}

// What the platform's bridge would be told.
std::vector<std::pair<QString, QAccessible::Event>>* told = nullptr;
// The handler is a plain function pointer and cannot capture, so it writes through the global. It
// records the object's name, or an empty string for an event without an object, and drops
// everything while told is null.
void recordTold(QAccessibleEvent* event) {
  if (told != nullptr) told->emplace_back(event->object() ? event->object()->objectName() : QString(), event->type());
}

class AccessibleUpdates : public GuiTest {
 protected:
  // told is set before the handler is installed, and accessibility is switched on so that Qt
  // passes updates on at all.
  AccessibleUpdates() {
    told = &events;
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    previous_ = throttleHandsOnTo(recordTold);
  }
  // This undoes the constructor's steps in reverse order, so later tests get back the handler that
  // was there before.
  ~AccessibleUpdates() override {
    throttleHandsOnTo(previous_);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    told = nullptr;
  }
  // This counts every event type for the name, not only text changes.
  int toldAbout(const QString& object) const {
    int n = 0;
    for (const auto& e : events) n += e.first == object ? 1 : 0;
    return n;
  }

  std::vector<std::pair<QString, QAccessible::Event>> events;

 private:
  QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_F(AccessibleUpdates, ABurstOfDownloadTextIsToldOnceAndOtherChangesAsTheyCome) {
  for (int received = 1; received <= 200; ++received)
    window.setEditText(View::Edit::txt_suivi_download, QStringLiteral("%1 Ko reçus").arg(received));
  // All 200 changes fall within one interval, so only the first is told.
  EXPECT_EQ(toldAbout(QStringLiteral("txt_suivi_download")), 1);

  // The reader page's boxes are not held back.
  for (int i = 0; i < 3; ++i) window.setEditText(View::Edit::edit_gestion_2, QStringLiteral("Lecteur %1").arg(i));
  // The count is at least 3 rather than exactly 3: every change is told, and one change may bring
  // more than one event.
  EXPECT_GE(toldAbout(QStringLiteral("edit_gestion_2")), 3);
}

TEST_F(AccessibleUpdates, TabToAPictureIsToldOnceAsThePictures) {
  window.show();
  window.showPage(View::Page::tab_carte);
  auto* card = widget<ClickableLabel>(QStringLiteral("action_vitale2"));
  ASSERT_NE(card, nullptr);
  // Events from showing the page are cleared, so only those from the focus change below are
  // counted.
  events.clear();
  // The focus goes to the label's own child, yet the single Focus event must name the label.
  card->focusTarget()->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  int focusEvents = 0;
  for (const auto& [object, type] : events) {
    if (type != QAccessible::Focus) continue;
    ++focusEvents;
    EXPECT_EQ(object, QStringLiteral("action_vitale2"));
  }
  EXPECT_EQ(focusEvents, 1);
}

}  // namespace

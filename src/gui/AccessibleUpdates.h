#pragma once

#include <chrono>

#include <QAccessible>

// The download's status line changes its text with every block received,
// hundreds of times a second: a screen reader told of each change would read
// nothing else. Its changes reach assistive technology at most once a
// second. The focus on a picture's or link's focus mark is told as the
// picture's or link's own (ClickableLabel), once. Every other event goes
// through as Qt sends it.

// When a change of the throttled text at `now` is to be told.
class TextChangeThrottle {
 public:
  explicit TextChangeThrottle(std::chrono::milliseconds interval) : interval_(interval) {}
  bool tell(std::chrono::steady_clock::time_point now);

 private:
  std::chrono::milliseconds interval_;
  bool told_ = false;
  std::chrono::steady_clock::time_point last_;
};

// Whether the event is a change of the download's status line (its text or
// its caret), which the throttle holds back.
bool isDownloadTextChange(const QAccessibleEvent& event);

// Puts the throttle between Qt's accessibility events and the platform's
// bridge (AT-SPI, UI Automation), or the handler installed before it. Once
// per process; later calls do nothing.
void installAccessibleUpdateThrottle();

// Hands what the throttle lets through to `next` instead (null: the
// platform's bridge); returns where it went until now. For tests, which
// stand where the bridge stands.
QAccessible::UpdateHandler throttleHandsOnTo(QAccessible::UpdateHandler next);

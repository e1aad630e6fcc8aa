#include "gui/AccessibleUpdates.h"

#include <QObject>
#include <QString>
// Qt's own bridge to the platform's assistive technology, which an update
// handler replaces unless it hands the events on.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

QAccessible::UpdateHandler previousHandler = nullptr;
TextChangeThrottle downloadText(std::chrono::seconds(1));

void toPlatform(QAccessibleEvent* event) {
  if (previousHandler != nullptr) {
    previousHandler(event);
    return;
  }
  // What Qt does when no handler is installed.
  if (!QAccessible::isActive()) return;
  QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
  if (QPlatformAccessibility* bridge = integration ? integration->accessibility() : nullptr)
    bridge->notifyAccessibilityUpdate(event);
}

// Qt tells of the focus on the child that draws a picture's or link's focus
// mark; the child tells of it as the picture's or link's own, so that a
// screen reader says it once, as the button or link it is.
bool isFocusOnAFocusMark(const QAccessibleEvent& event) {
  return event.type() == QAccessible::Focus && event.object() != nullptr &&
         event.object()->inherits("ClickableLabelFocus");
}

void throttled(QAccessibleEvent* event) {
  if (isDownloadTextChange(*event) && !downloadText.tell(std::chrono::steady_clock::now())) return;
  if (isFocusOnAFocusMark(*event)) return;
  toPlatform(event);
}

}  // namespace

bool TextChangeThrottle::tell(std::chrono::steady_clock::time_point now) {
  if (told_ && now - last_ < interval_) return false;
  told_ = true;
  last_ = now;
  return true;
}

bool isDownloadTextChange(const QAccessibleEvent& event) {
  const QObject* object = event.object();
  if (object == nullptr || object->objectName() != QLatin1String("txt_suivi_download")) return false;
  switch (event.type()) {
    case QAccessible::TextUpdated:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::ValueChanged:
      return true;
    default:
      return false;
  }
}

QAccessible::UpdateHandler throttleHandsOnTo(QAccessible::UpdateHandler next) {
  const QAccessible::UpdateHandler before = previousHandler;
  previousHandler = next;
  return before;
}

void installAccessibleUpdateThrottle() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  previousHandler = QAccessible::installUpdateHandler(throttled);
}

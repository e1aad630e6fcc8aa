#include "gui/Widgets.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include "gui/Accessibility.h"
#include "gui/ClickableLabel.h"
#include "gui/Resources.h"

namespace {
constexpr QSize buttonPictureSize(24, 24);

// The picture a label shows, by file name, kept on the label so that it can
// be drawn again for another screen.
const char* const pictureProperty = "velnaraPicture";
const char* const redrawnProperty = "velnaraPictureRedrawn";

void drawPicture(QLabel* label) {
  const QString picture = label->property(pictureProperty).toString();
  if (picture.isEmpty()) return;
  label->setPixmap(svgPixmap(picturePath(picture), label->size(), label->devicePixelRatioF()));
}

// Draws a label's picture again when it is about to be painted for another
// device pixel ratio than it was drawn for: the window was moved to a screen
// of another scale, or the screen's scale was changed.
class PictureRedrawer : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* label = static_cast<QLabel*>(watched);
      if (!label->pixmap().isNull() && label->pixmap().devicePixelRatio() != label->devicePixelRatioF())
        drawPicture(label);
    }
    return false;
  }
};

// The window starts with the focus on its first control, as every window
// does, yet nothing may be drawn there until the user works with the
// keyboard: Windows too hides its focus marks until a key asks for them.
// Qt records that on the window (Qt::WA_KeyboardFocusChange, set when Tab
// or Shift+Tab moves the focus, cleared when the window is shown again); the
// style sheet cannot read it, so the widget carries it as a property. A
// mouse click that gives the focus therefore draws nothing either.
class FocusCue : public QObject {
 public:
  explicit FocusCue(QWidget* widget) : QObject(widget), widget_(widget) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_) return false;
    switch (event->type()) {
      case QEvent::FocusIn:
        mark(widget_->window()->testAttribute(Qt::WA_KeyboardFocusChange));
        break;
      case QEvent::FocusOut:
        mark(false);
        break;
      case QEvent::KeyPress:
        return pressWithEnter(static_cast<QKeyEvent*>(event));
      default:
        break;
    }
    return false;
  }

 private:
  void mark(bool shown) {
    if (widget_->property(keyboardFocus).toBool() == shown) return;
    widget_->setProperty(keyboardFocus, shown);
    // The style sheet reads properties when it polishes a widget.
    widget_->style()->unpolish(widget_);
    widget_->style()->polish(widget_);
    widget_->update();
  }

  // A button of a window that is no dialog ignores Enter; here Enter and
  // Return press it, as they do on Windows.
  bool pressWithEnter(QKeyEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(widget_);
    if (button == nullptr || event->isAutoRepeat()) return false;
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    button->click();
    return true;
  }

  static constexpr const char* keyboardFocus = "keyboardFocus";
  QWidget* widget_;
};

}  // namespace

void showPicture(QLabel* label, const QString& picture) {
  // Marked on the label: a search for the filter among its children would
  // find any child (the filter has no meta-object of its own).
  if (!label->property(redrawnProperty).toBool()) {
    label->installEventFilter(new PictureRedrawer(label));
    label->setProperty(redrawnProperty, true);
  }
  label->setProperty(pictureProperty, picture);
  drawPicture(label);
}

void clearPicture(QLabel* label) {
  label->setProperty(pictureProperty, QString());
  label->clear();
}

void showKeyboardFocus(QWidget* widget) {
  widget->setProperty("keyboardFocus", false);
  widget->installEventFilter(new FocusCue(widget));
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, const QFont& font,
                  Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setFont(font);
  label->setAlignment(alignment);
  label->setTextFormat(Qt::PlainText);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

QPushButton* makeFlatButton(QWidget* parent, const QString& name, const QString& caption, const QString& picture,
                            const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(svgIcon(picturePath(picture), buttonPictureSize, button->devicePixelRatioF()));
  button->setIconSize(buttonPictureSize);
  // Tab reaches it, a click does not move the focus to it: a click on the
  // toolbar leaves the focus where it was, in the page, as it always did.
  button->setFocusPolicy(Qt::TabFocus);
  showKeyboardFocus(button);
  return button;
}

ClickableLabel* makeClickablePicture(QWidget* parent, const QString& name, const QString& picture,
                                     const QRect& geometry) {
  auto* label = new ClickableLabel(parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setAlignment(Qt::AlignCenter);
  label->setAttribute(Qt::WA_TranslucentBackground);
  showPicture(label, picture);
  return label;
}

QLabel* makePictureSlot(QWidget* parent, const QString& name, const QRect& geometry) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setProperty(kPictureSlotProperty, true);
  label->setGeometry(geometry);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QWidget* makePage(const QString& name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  page->setFixedSize(pageWidth, pageHeight);
  page->setAutoFillBackground(true);
  QPalette palette = page->palette();
  palette.setColor(QPalette::Window, Qt::white);
  page->setPalette(palette);
  return page;
}

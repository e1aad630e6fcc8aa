#include "gui/ClickableLabel.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include "gui/Widgets.h"

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent), focus_(new ClickableLabelFocus(this)) {
  setCursor(Qt::PointingHandCursor);
  setFocusProxy(focus_);
  connect(this, &QObject::objectNameChanged, focus_,
          [this](const QString& name) { focus_->setObjectName(name + QStringLiteral("_focus")); });
}

QWidget* ClickableLabel::focusTarget() const { return focus_; }

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click) emit clicked();
}

bool ClickableLabel::activates(const QKeyEvent& event) {
  // A held key repeats: one press is one click, as with a button.
  if (event.isAutoRepeat()) return false;
  if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Space;
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
  if (activates(*event)) {
    event->accept();
    emit clicked();
    return;
  }
  QLabel::keyPressEvent(event);
}

void ClickableLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  focus_->setGeometry(rect());
}

ClickableLabelFocus::ClickableLabelFocus(ClickableLabel* label) : QWidget(label), label_(label) {
  // Reached with Tab only: a click on the label leaves the focus where it
  // was, as a click on a picture does on Windows.
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(label->rect());
  showKeyboardFocus(this);
}

void ClickableLabelFocus::keyPressEvent(QKeyEvent* event) {
  if (ClickableLabel::activates(*event)) {
    event->accept();
    emit label_->clicked();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ClickableLabelFocus::focusInEvent(QFocusEvent* event) {
  // Whoever reads the focused widget aloud reads the label it stands for.
  setAccessibleName(label_->accessibleName().isEmpty() ? label_->text() : label_->accessibleName());
  setAccessibleDescription(label_->accessibleDescription().isEmpty() ? label_->toolTip()
                                                                     : label_->accessibleDescription());
  QWidget::focusInEvent(event);
  // And tells it that the focus is on the picture or link itself, which
  // reads as the button or link it is, with its press action.
  QAccessibleEvent focusOnLabel(label_, QAccessible::Focus);
  QAccessible::updateAccessibility(&focusOnLabel);
}

void ClickableLabelFocus::paintEvent(QPaintEvent*) {
  // Nothing but what the style sheet gives a focused one: its mark.
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

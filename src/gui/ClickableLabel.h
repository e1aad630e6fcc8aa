#pragma once

#include <QLabel>

class ClickableLabelFocus;

// A label (a picture or a link text) that reacts to a click: a press and a
// release of the left button inside it, as a button does. It is reached with
// Tab and answers Enter, Return and Space as a click.
class ClickableLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ClickableLabel(QWidget* parent = nullptr);

  // The widget that holds the keyboard focus for the label (its focus proxy):
  // the one to name in a tab order.
  QWidget* focusTarget() const;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class ClickableLabelFocus;
  // Whether the key activates the label as a click does.
  static bool activates(const QKeyEvent& event);

  bool pressed_ = false;
  ClickableLabelFocus* focus_ = nullptr;
};

// Takes the keyboard focus in the label's place and draws the focus mark over
// it. A label that can take focus itself lays its text out as a document, with
// other margins than the plain text it draws today; this child leaves the
// label's own drawing exactly as it is. It lets the mouse through to the label.
class ClickableLabelFocus : public QWidget {
  Q_OBJECT

 public:
  explicit ClickableLabelFocus(ClickableLabel* label);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ClickableLabel* label_;
};

#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class ClickableLabel;

// Small builders for the widgets of the window. Every widget gets the name the
// rest of the program (and the tests) know it by, and its place in pixels.

// A label in the font given, black, aligned as asked.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, const QFont& font,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// A flat button with a 24 x 24 picture left of its caption and a hand cursor,
// reached with Tab and pressed with Enter or Space.
QPushButton* makeFlatButton(QWidget* parent, const QString& name, const QString& caption, const QString& picture,
                            const QRect& geometry);

// A 24 x 24 (or larger) picture that answers clicks, with a hand cursor.
ClickableLabel* makeClickablePicture(QWidget* parent, const QString& name, const QString& picture,
                                     const QRect& geometry);

// Shows the picture (a file name, as picturePath takes) in the label, drawn at
// the label's size for the screen's device pixel ratio, and drawn again when
// the label comes to be painted for another ratio.
void showPicture(QLabel* label, const QString& picture);
void clearPicture(QLabel* label);

// A 24 x 24 picture slot that shows pictures of the step image list.
QLabel* makePictureSlot(QWidget* parent, const QString& name, const QRect& geometry);

// Lets the style sheet draw the focus mark on the widget: while it has the
// focus, and only once the user has moved the focus with the keyboard in its
// window, its property "keyboardFocus" is true. A button also takes Enter and
// Return as a press, as Space already is.
void showKeyboardFocus(QWidget* widget);

// Pages of the page set share their size.
inline constexpr int pageWidth = 585;
inline constexpr int pageHeight = 380;
QWidget* makePage(const QString& name);

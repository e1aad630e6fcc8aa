#pragma once

// Whether the texts of the window fit the boxes they are drawn in, at the
// widgets' own fonts. Each text is measured with the font metrics exactly as
// its widget lays it out when it paints (alignment, word wrap, margins,
// indent, the box the style leaves a button's label), so a box one pixel too
// small is caught, and a text that its widget's parents cut is caught too.

#include <string>
#include <vector>

#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

struct TextMisfit {
  QString widget;   // object name
  QString text;     // what does not fit
  QRectF needed;    // where the widget draws it, in the widget's coordinates
  QRectF box;       // what it is drawn in (or the part of it a parent leaves)
  QString problem;  // what cuts it
};

struct TextFitReport {
  QStringList measured;  // names of the widgets whose text was measured
  std::vector<TextMisfit> misfits;
};

// The widget alone, or the widget and everything it holds but the subtree
// of except. Widgets that draw no text are left out; a widget that draws a
// text in a way the check does not measure is reported as a misfit, so that
// no new kind of text passes unseen. A text box that cannot scroll is
// measured as laid out on show: it is reported when it is not on show.
TextFitReport measureTextFit(const QWidget& widget);
TextFitReport measureTextFitOfTree(const QWidget& root, const QWidget* except = nullptr);

// "lbl_carte1 \"Génération...\": needs 362 x 29 px, has 361 x 29 (its text box)".
std::string describe(const TextMisfit& misfit);

#include "gui/Fonts.h"

namespace {

QFont tahoma(bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setBold(bold);
  // Keep the same face even where a glyph is missing rather than mixing faces
  // inside a line.
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace

QFont tahomaPoints(int points, bool bold) {
  QFont font = tahoma(bold);
  font.setPointSize(points);
  return font;
}

QFont tahomaPixels(int pixels, bool bold) {
  QFont font = tahoma(bold);
  font.setPixelSize(pixels);
  return font;
}

// Tahoma on Linux: Wine's copy (package fonts-wine), registered with Qt.
#include <cstdio>

#include <QFontDatabase>

#include "gui/Fonts.h"

bool makeTahomaAvailable() {
  const QString path = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
  if (QFontDatabase::addApplicationFont(path) >= 0) return true;
  std::fprintf(stderr, "Velnara: the font %s could not be loaded\n", qUtf8Printable(path));
  return false;
}

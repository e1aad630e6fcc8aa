// The window's pictures from PNG renderings of their SVG files made when the
// program is built (rsvg-convert, at 512 pixels across): the Windows build
// has no Qt SVG module. Each is scaled down to the pixels asked, as the SVG
// would be drawn into them. 512 pixels is more than the widest picture (the
// card, 163 pixels) takes at 300 %, so a scaled screen gets a sharp
// picture too, never one blown up.
#include <QFileInfo>
#include <QImage>

#include "gui/Resources.h"

QString picturePath(const QString& fileName) {
  return QStringLiteral(":/pictures/") + QFileInfo(fileName).completeBaseName() + QStringLiteral(".png");
}

QPixmap svgPixmap(const QString& resourcePath, QSize size, qreal devicePixelRatio) {
  initGuiResources();
  const QImage picture(resourcePath);
  if (picture.isNull()) return {};
  QPixmap pixmap = QPixmap::fromImage(
      picture.scaled(devicePixels(size, devicePixelRatio), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

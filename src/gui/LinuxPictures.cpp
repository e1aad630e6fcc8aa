// The window's pictures drawn from their SVG files, where Qt's SVG module is
// available (Linux).
#include <QPainter>
#include <QSvgRenderer>

#include "gui/Resources.h"

QString picturePath(const QString& fileName) { return QStringLiteral(":/pictures/") + fileName; }

QPixmap svgPixmap(const QString& resourcePath, QSize size, qreal devicePixelRatio) {
  initGuiResources();
  QSvgRenderer renderer(resourcePath);
  if (!renderer.isValid()) return {};
  const QSize pixels = devicePixels(size, devicePixelRatio);
  QPixmap pixmap(pixels);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
  }
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

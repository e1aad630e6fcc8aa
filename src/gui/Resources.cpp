#include "gui/Resources.h"

#include <cmath>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initGuiResourcesOnce() { Q_INIT_RESOURCE(gui); }

void initGuiResources() {
  static const bool done = (initGuiResourcesOnce(), true);
  (void)done;
}

QSize devicePixels(QSize size, qreal devicePixelRatio) {
  // Rounded up: a pixmap a fraction of a pixel short would leave the last
  // row of its place to the background.
  const auto scaled = [devicePixelRatio](int length) { return int(std::ceil(length * devicePixelRatio - 1e-6)); };
  return {scaled(size.width()), scaled(size.height())};
}

QIcon svgIcon(const QString& resourcePath) {
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(svgPixmap(resourcePath, QSize(side, side)));
  return icon;
}

QIcon svgIcon(const QString& resourcePath, QSize size, qreal devicePixelRatio) {
  QIcon icon(svgPixmap(resourcePath, size));
  icon.addPixmap(svgPixmap(resourcePath, size, 2));
  if (devicePixelRatio != 1 && devicePixelRatio != 2) icon.addPixmap(svgPixmap(resourcePath, size, devicePixelRatio));
  return icon;
}

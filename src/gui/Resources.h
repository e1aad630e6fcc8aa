#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The window's pictures are SVG files in the program's resources (":/pictures/"); where Qt
// has no SVG module (Windows) the build renders them to PNG files.
//
// Sizes are in device-independent pixels, as all of the window's geometry: on
// a screen scaled to 150 % or 200 % a picture is drawn with that many more
// pixels rather than blown up from its 100 % drawing, so it stays sharp.

// Makes the resources of the window library available; the library is
// static, so nothing else would pull them in. Safe to call more than once.
void initGuiResources();

// Resource path of a picture by file name, e.g. picturePath("card.svg").
QString picturePath(const QString& fileName);

// The pixels a picture of size takes on a screen of that device pixel ratio.
QSize devicePixels(QSize size, qreal devicePixelRatio);

// The picture drawn to fill size on a screen of devicePixelRatio: a pixmap of
// devicePixels(size, ratio) pixels that carries the ratio, so that Qt draws it
// pixel for pixel into size. A null pixmap when it cannot be read.
QPixmap svgPixmap(const QString& resourcePath, QSize size, qreal devicePixelRatio = 1);

// An icon with the picture drawn at the usual icon sizes.
QIcon svgIcon(const QString& resourcePath);

// An icon of the picture at one size, drawn for screens at 100 %, at 200 %,
// and at devicePixelRatio: Qt picks the drawing of the screen the icon is
// shown on, and shrinks the 200 % one smoothly for a ratio in between.
QIcon svgIcon(const QString& resourcePath, QSize size, qreal devicePixelRatio);

#pragma once

#include <QPixmap>
#include <QString>

#include "platform/View.h"

// The step image list image_etat: six 24 x 24 pictures on white, by index.
// 0 waiting (clock), 1 running (two blue arrows), 2 passed (green tick),
// 3 failed (red cross), 4 not tested (yellow bent arrow), 5 a grey gear that
// is never shown on a row.
inline constexpr int stepIconCount = 6;
inline constexpr int stepIconSide = 24;

// The picture's file name (see picturePath); empty for an index out of the list.
QString stepIconFile(int index);
inline QString stepIconFile(View::Icon icon) { return stepIconFile(static_cast<int>(icon)); }

// The picture drawn for a screen of that device pixel ratio.
QPixmap stepIcon(int index, qreal devicePixelRatio = 1);
inline QPixmap stepIcon(View::Icon icon, qreal devicePixelRatio = 1) {
  return stepIcon(static_cast<int>(icon), devicePixelRatio);
}

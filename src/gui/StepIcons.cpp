/*
 * Maps a step-icon index to its picture file name and draws that picture at 24 x 24 for a given
 * device pixel ratio.
 */
#include "gui/StepIcons.h"

#include <array>

#include "gui/Resources.h"

QString stepIconFile(int index) {
  static const std::array<const char*, stepIconCount> files = {
      "etat_attente.svg", "etat_en_cours.svg", "etat_ok.svg", "etat_nok.svg", "etat_saute.svg", "etat_gear.svg",
  };
  // For example, -1 or 6 gives an empty name, which stepIcon then turns into a null pixmap.
  if (index < 0 || index >= stepIconCount) return {};
  return QString::fromLatin1(files[size_t(index)]);
}

QPixmap stepIcon(int index, qreal devicePixelRatio) {
  const QString file = stepIconFile(index);
  if (file.isEmpty()) return {};
  return svgPixmap(picturePath(file), QSize(stepIconSide, stepIconSide), devicePixelRatio);
}

/*
 * Builds the launch page: two status headings on the waiting text, six step rows each pairing a
 * picture slot with a caption, a sunken line, and a legend pairing each state's picture with its
 * name. rows[i] and captions[i] are filled by index from stepRows. Only the legend pictures are
 * drawn here.
 */
#include <QFrame>
#include <QLabel>

#include "gui/Fonts.h"
#include "gui/Pages.h"
#include "gui/StepIcons.h"
#include "gui/Widgets.h"

namespace {

// A row's names, caption text and top-left corner. The picture name must start with Image_etat and
// become the caption's name when Image_ is replaced by label_, as Accessibility's captionOf does.
struct StepRowPlace {
  const char* picture;
  const char* caption;
  const char* captionText;
  QPoint at;
};

// In the order of View::StepRow.
const std::array<StepRowPlace, 6> stepRows = {{
    {"Image_etat1", "label_etat1", "Contrôle des fichiers", {74, 102}},
    {"Image_etat2b", "label_etat2b", "Contrôle Mise à Jour", {74, 182}},
    {"Image_etat3", "label_etat3", "Initialisation du lecteur", {339, 102}},
    {"Image_etat4", "label_etat4", "Contrôle carte Vitale", {339, 142}},
    {"Image_etat5", "label_etat5", "Récupération informations", {339, 182}},
    {"Image_etat6", "label_etat6", "Génération du PDF", {217, 222}},
}};

struct LegendItem {
  View::Icon icon;
  const char* text;
  int left;
};

const std::array<LegendItem, 5> legendItems = {{
    {View::Icon::etat_attente, "En attente", 3},
    {View::Icon::etat_en_cours, "En cours", 112},
    {View::Icon::etat_saute, "Etape non testée", 212},
    {View::Icon::etat_ok, "Etape validée", 346},
    {View::Icon::etat_nok, "Etape en échec", 458},
}};

constexpr int captionOffset = 40;  // from a row picture's left to its caption
constexpr int captionWidth = 200;
constexpr int legendLineTop = 298;
constexpr int legendPictureTop = 314;
constexpr int legendCaptionOffset = 30;
constexpr int legendCaptionTop = 320;
constexpr int legendCaptionWidth = 96;
constexpr int legendCaptionHeight = 14;

// Reads the table's texts as UTF-8, which their accented characters need.
QString latin(const char* text) { return QString::fromUtf8(text); }

}  // namespace

LaunchPage::LaunchPage() : page(makePage(QStringLiteral("tab_launch"))) {
  const QString waiting = QStringLiteral("Attente du lancement...");
  label_suivi = makeLabel(page, QStringLiteral("label_suivi"), waiting, QRect(48, 22, 481, 29), tahomaPoints(18, true),
                          Qt::AlignHCenter | Qt::AlignTop);
  label_suivi2 = makeLabel(page, QStringLiteral("label_suivi2"), waiting, QRect(72, 54, 433, 29), tahomaPoints(11),
                           Qt::AlignHCenter | Qt::AlignTop);

  const QFont captionFont = tahomaPoints(8);
  // For example, Image_etat3 at (339, 102) is a stepIconSide square there, and its caption starts
  // at x 379 on the same top.
  for (size_t i = 0; i < stepRows.size(); ++i) {
    const StepRowPlace& row = stepRows[i];
    rows[i] = makePictureSlot(page, latin(row.picture), QRect(row.at, QSize(stepIconSide, stepIconSide)));
    // The caption is centred on the picture's height.
    captions[i] = makeLabel(page, latin(row.caption), latin(row.captionText),
                            QRect(row.at.x() + captionOffset, row.at.y(), captionWidth, stepIconSide), captionFont,
                            Qt::AlignLeft | Qt::AlignVCenter);
  }

  legendLine = new QFrame(page);
  legendLine->setObjectName(QStringLiteral("bevel_legende"));
  legendLine->setFrameShape(QFrame::HLine);
  legendLine->setFrameShadow(QFrame::Sunken);
  legendLine->setGeometry(0, legendLineTop, pageWidth, 2);

  for (const LegendItem& item : legendItems) {
    // The name comes from the icon's numeric value, so the legende_N_image names that
    // describeForAssistiveTechnology looks up depend on View::Icon's values.
    const QString name = QStringLiteral("legende_") + QString::number(static_cast<int>(item.icon));
    QLabel* picture = makePictureSlot(page, name + QStringLiteral("_image"),
                                      QRect(item.left, legendPictureTop, stepIconSide, stepIconSide));
    showPicture(picture, stepIconFile(item.icon));
    makeLabel(page, name + QStringLiteral("_texte"), latin(item.text),
              QRect(item.left + legendCaptionOffset, legendCaptionTop, legendCaptionWidth, legendCaptionHeight),
              captionFont);
  }
}

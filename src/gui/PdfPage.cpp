/*
 * Builds the tab_pdf page at fixed places: a bold heading and a one-line instruction, both centred
 * horizontally, above a 128 x 128 clickable picture.
 */
#include <QLabel>

#include "gui/ClickableLabel.h"
#include "gui/Fonts.h"
#include "gui/Pages.h"
#include "gui/Widgets.h"

PdfPage::PdfPage() : page(makePage(QStringLiteral("tab_pdf"))) {
  Label_pdf1 = makeLabel(page, QStringLiteral("Label_pdf1"), QStringLiteral("Génération d'une attestation"),
                         QRect(116, 22, 361, 29), tahomaPixels(24, true), Qt::AlignHCenter | Qt::AlignTop);
  Label_pdf2 = makeLabel(page, QStringLiteral("Label_pdf2"),
                         QStringLiteral("Obtenez l'attestation en cliquant sur l'icône ci-dessous"),
                         QRect(80, 54, 433, 29), tahomaPixels(15), Qt::AlignHCenter | Qt::AlignTop);
  // The picture is kept as a member because MainWindow connects its click to its handler and
  // places it in the tab order through focusTarget().
  image_pdf = makeClickablePicture(page, QStringLiteral("image_pdf"), QStringLiteral("pdf_document.svg"),
                                   QRect(224, 111, 128, 128));
}

/*
 * Builds the reader settings page: headings, the configured reader shown greyed out, an editable
 * field for the reader to force, a read-only list of common reader names to copy from, and the
 * button that saves. Each control sits at a fixed pixel place. The caption labels are not kept as
 * members; the fields, list and button are, and their object names are the ones
 * describeForAssistiveTechnology looks up.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/Fonts.h"
#include "gui/Pages.h"
#include "gui/Widgets.h"

namespace {

// Readers often met on workstations, offered for the technician to copy.
const char* const knownReaders[] = {
    "SCM Microsystems Inc. SCR35xx v2.0 USB SC Reader 0",
    "SCM Microsystems Inc. SCR35xx USB Smart Card Reader 0",
    "Generic EMV Smartcard Reader 0",
    "OMNIKEY AG Smart Card Reader USB 0",
    "Generic Usb Smart Card Reader 0",
    "Ingenico 25024371 TL TELIUM 2 0",
};

// A one-line field in 8-point Tahoma at a fixed place; the caller decides whether it can be
// edited.
QLineEdit* makeEdit(QWidget* page, const QString& name, const QRect& geometry) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(name);
  edit->setGeometry(geometry);
  edit->setFont(tahomaPoints(8));
  return edit;
}

// Fills the list once, one reader name per line, in knownReaders' order; NoWrap keeps a long name
// on a single line so that it is copied whole.
QPlainTextEdit* makeKnownReaders(QWidget* page) {
  auto* memo = new QPlainTextEdit(page);
  memo->setObjectName(QStringLiteral("memo_gestion_3"));
  memo->setGeometry(16, 215, 561, 79);
  memo->setReadOnly(true);
  // The technician copies a reader's name from here, with the keyboard too.
  memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  memo->setFont(tahomaPoints(8));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  for (const char* reader : knownReaders) memo->appendPlainText(QString::fromUtf8(reader));
  return memo;
}

}  // namespace

ConfigPage::ConfigPage() : page(makePage(QStringLiteral("tab_config"))) {
  // Captions are sized in pixels, 13 high without internal leading, while the headings use points.
  const QFont caption = tahomaPixels(13);
  lbl_gestion1 = makeLabel(page, QStringLiteral("lbl_gestion1"), QStringLiteral("Gestion du lecteur"),
                           QRect(108, 22, 361, 29), tahomaPoints(18, true), Qt::AlignHCenter | Qt::AlignTop);
  lbl_gestion2 = makeLabel(page, QStringLiteral("lbl_gestion2"),
                           QStringLiteral("Cet espace permet de modifier le lecteur vitale à utiliser, ne "
                                          "faites une modification que sur demande du support technique"),
                           QRect(72, 54, 433, 43), tahomaPoints(11), Qt::AlignHCenter | Qt::AlignTop);
  // Unlike the other pages' 29-pixel subtitles, this one is 43 pixels high, so its two sentences
  // can wrap onto a second line.
  lbl_gestion2->setWordWrap(true);

  makeLabel(page, QStringLiteral("lbl_gestion_1"), QStringLiteral("Lecteur actuellement configuré :"),
            QRect(16, 104, 433, 28), caption);
  Edit_gestion_1 = makeEdit(page, QStringLiteral("Edit_gestion_1"), QRect(16, 122, 561, 21));
  Edit_gestion_1->setReadOnly(true);
  // Disabled as well as read-only, so the configured reader is shown but cannot take the focus.
  Edit_gestion_1->setEnabled(false);

  makeLabel(page, QStringLiteral("lbl_gestion_2"), QStringLiteral("Lecteur à forcer :"), QRect(16, 152, 433, 28),
            caption);
  edit_gestion_2 = makeEdit(page, QStringLiteral("edit_gestion_2"), QRect(16, 170, 561, 21));

  makeLabel(page, QStringLiteral("lbl_gestion_3"), QStringLiteral("Lecteurs habituellements utilisés :"),
            QRect(16, 200, 433, 28), caption);
  memo_gestion_3 = makeKnownReaders(page);

  btn_gestion_4 = makeFlatButton(page, QStringLiteral("btn_gestion_4"), QStringLiteral(" Modifier le lecteur"),
                                 QStringLiteral("btn_reader.svg"), QRect(228, 309, 137, 35));
}

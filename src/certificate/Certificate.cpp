// Row 8 of the run: the certificate, and opening it.
#include <memory>
#include <sstream>
#include <string>

#include <QFile>

#include "app/Tppal.h"
#include "certificate/CertificateLayout.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfJpegImage.h"
#include "pdf/PdfPicture.h"
#include "platform/CertificateFile.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Shell.h"
#include "platform/SystemPaths.h"
#include "product/Product.h"

namespace {

// The same path is used both for writing the certificate in creation_pdf and for opening it in
// image_pdfClick.
QString certificatePath(const QString& dataFolder) { return dataFolder + kPathSeparator + product::kCertificateFile; }

// The document's date comes from the injected clock, converted field by field, rather than from
// the system time.
pdf::TPdfDateTime pdfDateOf(const QDateTime& when) {
  const QDate date = when.date();
  const QTime time = when.time();
  return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

// The whole certificate as file bytes. The document and the logo live only
// for this call, so they are released whatever fails on the way.
std::string certificateBytes(const CardData& card, const QString& logoFile, const Clock& clock) {
  // The locals are destroyed in reverse order, so doc goes before logoHolder.
  pdf::TPRJpegImage logoHolder;
  pdf::TPdfDoc doc;
  // The lambda holds clock by reference, which is valid because doc never outlives this call.
  doc.SetClock([&clock] { return pdfDateOf(clock.now()); });
  doc.NewDoc();
  doc.AddPage();

  // The logo is a JPEG under the installation's own extension.
  pdf::TPicture::RegisterFileFormat<pdf::TJpegPicture>(u"mvi", u"Fichier image JPEG");
  // The loader takes a std::string, so the name is encoded in the local file-system encoding. A
  // missing or unreadable logo throws here, and creation_pdf reports it as a write failure.
  logoHolder.Picture().LoadFromFile(QFile::encodeName(logoFile).toStdString());
  doc.AddXObject(u"logo_sante", pdf::BuildPdfImage(logoHolder.Picture(), u"Pdf-Jpeg"));

  // prepare must come before draw, because it sets the margins, the line step and the logo size
  // that draw relies on. The logo's pixel size is only known once the picture is loaded.
  CertificateLayout layout(card, *doc.Canvas(), clock);
  layout.prepare(logoHolder.Picture().Width(), logoHolder.Picture().Height());
  layout.draw();

  // The whole document is built in memory first, so a failure while drawing leaves the opened file
  // unwritten.
  std::ostringstream file;
  doc.SaveToStream(file);
  return std::move(file).str();
}

}  // namespace

void Tppal::check_pdf() {
  const bool generated = runStep({View::StepRow::Image_etat6, QStringLiteral("\r\nGénération du PDF\r\n"),
                                  QStringLiteral("Génération du PDF"), QStringLiteral("PDF en erreur !")},
                                 [this] { creation_pdf(); });
  // The green confirmation is logged only when runStep returns true.
  if (generated) AddDebugText(QStringLiteral("le PDF a été correctement généré\r\n"), fsBold, colors::green);
}

// Opening and writing sit in separate try blocks so the log can tell apart a refused path, a file
// already held, and a failed build or write. Each of these cases fails the run.
void Tppal::creation_pdf() {
  std::unique_ptr<CertificateFile> appli_pdf_file;
  try {
    appli_pdf_file = p.files->openCertificateFile(certificatePath(identity_.appli_dossier_commun));
  } catch (const CertificateFileRefused&) {
    failRun();
    AddDebugText(QStringLiteral("le fichier PDF est un lien ou n'est pas un fichier ordinaire, "), fsNone,
                 colors::black);
    AddDebugText(QStringLiteral("génération impossible\r\n"), fsBold, colors::red);
    return;
  } catch (...) {
    failRun();
    AddDebugText(QStringLiteral("le fichier PDF est déjà ouvert, "), fsNone, colors::black);
    AddDebugText(QStringLiteral("génération impossible\r\n"), fsBold, colors::red);
    return;
  }

  try {
    const QString logoFile = p.folders->executableDir() + kPathSeparator + product::kLogoFile;
    // Card data with no beneficiary row or a missing slot makes CertificateLayout::draw throw, and
    // that also lands in the write-failure branch below.
    appli_pdf_file->write(certificateBytes(card_, logoFile, *p.clock));
    appli_pdf_file->close();
  } catch (...) {
    AddDebugText(QStringLiteral("Impossible d'écrire dans le fichier PDF, "), fsNone, colors::black);
    AddDebugText(QStringLiteral("génération impossible\r\n"), fsBold, colors::red);
    failRun();
  }
  // A failure before close() leaves the closing to the file's destructor.
}

void Tppal::image_pdfClick() {
  guarded([this] {
    const QString path = certificatePath(identity_.appli_dossier_commun);
    // Only an existing file is handed to the shell. Otherwise the user is told to rerun the card
    // reading, which is the step that creates the file.
    if (p.files->fileExists(path)) {
      p.shell->open(path);
      return;
    }
    messageBox(QStringLiteral("Erreur ouverture PDF..."),
               QStringLiteral("Le fichier ") + product::kCertificateFile + QStringLiteral(" est introuvable ! \r") +
                   QStringLiteral("Veuillez relancer la procédure de lecture Carte Vitale"),
               View::MessageIcon::Information);
  });
}

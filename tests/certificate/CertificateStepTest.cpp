// The certificate step as the run calls it: the log, the row, the file that
// real PDF readers accept.
#include <gtest/gtest.h>

#include "support/CertificateFixture.h"
#include "support/HostTool.h"

using namespace certtest;

namespace {

using CertificateStepTest = CertificateFixture;

// With the fixture's card as it is, the step succeeds.
TEST_F(CertificateStepTest, SuccessShowsTheRowValidatedAndSaysSoInGreen) {
  ppal.check_pdf();

  // Neither continue flag is raised.
  EXPECT_EQ(ppal.runFlags().appli_check_continue, 0);
  EXPECT_EQ(ppal.runFlags().appli_check_continue2, 0);
  // The sixth step row shows the ok icon, and the follow-up label names the step.
  EXPECT_EQ(t.view.icon(View::StepRow::Image_etat6), View::Icon::etat_ok);
  EXPECT_EQ(t.view.labelText[View::Label::label_suivi], QStringLiteral("Génération du PDF"));

  const auto& runs = ppal.debugLog().runs();
  ASSERT_GE(runs.size(), 2u);
  // The last two log runs are the step's heading, bold and underlined, then the verdict in bold
  // green. Earlier runs are not checked.
  EXPECT_EQ(runs[runs.size() - 2],
            (TextRun{QStringLiteral("\r\nGénération du PDF\r\n"), fsBold | fsUnderline, colors::black}));
  EXPECT_EQ(runs.back(), (TextRun{QStringLiteral("le PDF a été correctement généré\r\n"), fsBold, colors::green}));
}

TEST_F(CertificateStepTest, AfterAnEarlierFailureNothingIsWrittenAndThePreviousFileStays) {
  {
    QFile previous(certificatePath());
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous certificate");
  }
  // An earlier step failed the run and said so.
  ppal.failRun();
  ppal.check_fichiers();
  const size_t runsBefore = ppal.debugLog().runs().size();

  ppal.check_pdf();

  EXPECT_EQ(t.view.icon(View::StepRow::Image_etat6), View::Icon::etat_nok);
  // The step adds nothing to the log, and the file keeps the bytes written above.
  EXPECT_EQ(ppal.debugLog().runs().size(), runsBefore);
  EXPECT_EQ(certificate(), QByteArray("previous certificate"));
}

TEST_F(CertificateStepTest, ALongerPreviousCertificateIsReplacedWhole) {
  {
    QFile previous(certificatePath());
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    // 200000 bytes is far longer than the certificate, so any tail left over would show as a run
    // of x's, or the file would not end with %%EOF.
    previous.write(QByteArray(200000, 'x'));
  }
  ppal.check_pdf();

  const QByteArray pdf = certificate();
  EXPECT_TRUE(pdf.startsWith("%PDF-1.2"));
  EXPECT_TRUE(pdf.endsWith("%%EOF\r\n"));
  EXPECT_FALSE(pdf.contains("xxxxxxxx"));
}

TEST_F(CertificateStepTest, RealReadersAcceptTheFileAndGiveTheTextsBack) {
  const QString qpdf = QStringLiteral("qpdf"), pdftotext = QStringLiteral("pdftotext");
  // qpdf checks the file's structure and streams; pdftotext gives the text back as a reader
  // extracts it.
  ASSERT_TRUE(hasHostTool(qpdf)) << "qpdf (Debian package qpdf) is needed";
  ASSERT_TRUE(hasHostTool(pdftotext)) << "pdftotext (Debian package poppler-utils) is needed";
  fillCard(3);
  ppal.check_pdf();
  ASSERT_EQ(ppal.runFlags().appli_check_continue, 0);

  const HostToolOutput check = runHostTool(qpdf, {QStringLiteral("--check"), certificatePath()});
  EXPECT_EQ(check.exitCode, 0) << check.text.toStdString();
  // The check must report no errors and also give no warnings.
  EXPECT_TRUE(check.text.contains(QStringLiteral("No syntax or stream encoding errors found")))
      << check.text.toStdString();
  EXPECT_FALSE(check.text.contains(QStringLiteral("WARNING"))) << check.text.toStdString();

  const HostToolOutput text =
      runHostTool(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), certificatePath(), QStringLiteral("-")});
  ASSERT_EQ(text.exitCode, 0) << text.text.toStdString();
  // These texts are read back unescaped and in UTF-8, so their parentheses appear bare, unlike in
  // the stream.
  for (const char* expected : {"Attestation de droits Régime Obligatoire",
                               "Assuré social :",
                               "DUPONT Jérôme",
                               "DUPONT Léa",
                               "DUPONT-MAÏA Noël",
                               "N° de Sécurité Sociale :",
                               "1 85 07 75 123 456 78",
                               "2 12 01 75 123 456 12",
                               "Régime général",
                               "CPAM de Paris (75)",
                               "01 751 0000",
                               "organisme de rattachement sécurité sociale",
                               "n° de sécurité sociale du bénéficiaire",
                               "Bénéficiaire(s)",
                               "né(e) le / rang",
                               "15/07/1985",
                               "03/02/2012",
                               "21/03/2015",
                               "Conformément à la loi Informatique et Libertés",
                               "Extrait le 09/12/2026 - 14:05:33 depuis la carte portant numéro de série 0123456789"})
    EXPECT_TRUE(text.text.contains(QString::fromUtf8(expected))) << expected << "\n--- pdftotext:\n"
                                                                 << text.text.toStdString();
}

}  // namespace

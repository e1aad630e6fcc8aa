// The certificate's page, operator line by operator line, and its file.
#include <gtest/gtest.h>

#include "support/CertificateFixture.h"

using namespace certtest;

namespace {

// One TextOut: the position and the text as it is escaped in the file.
QStringList text(const QString& x, const QString& y, const QString& escaped) {
  // Each text is its own BT/ET block, and a fresh BT resets the text matrix, so Td places the text
  // at absolute page coordinates. The string goes between parentheses as a literal, so the caller
  // passes it already escaped.
  return {QStringLiteral("BT"), x + u' ' + y + QStringLiteral(" Td"), u'(' + escaped + QStringLiteral(") Tj"),
          QStringLiteral("ET")};
}
// Overload for literal coordinates, which most expected lines use. The numbers stay strings, so
// fractional positions such as 60.5 or -66.99 are compared exactly as the stream writes them.
QStringList text(const char* x, const char* y, const QString& escaped) {
  return text(QString::fromLatin1(x), QString::fromLatin1(y), escaped);
}

// A stroked segment: moveto, lineto, stroke. The coordinates go through %1 as ints, so this only
// matches positions the page writes as whole numbers.
QStringList line(int x1, int y1, int x2, int y2) {
  return {QStringLiteral("%1 %2 m").arg(x1).arg(y1), QStringLiteral("%1 %2 l").arg(x2).arg(y2), QStringLiteral("S")};
}

// Top and bottom rules, the 26 grey lines and the black rule below them, then
// the columns, as both tables draw them.
QStringList tableFrame(int top, int bottom, std::initializer_list<int> columns) {
  // The line width is set once per table, before either rule is drawn.
  QStringList ops{QStringLiteral("1 w")};
  // The two rules come first, then the grey colour, so the grey applies only to the 26 shading
  // lines that follow.
  ops << line(20, top, 576, top) << line(20, bottom, 576, bottom) << QStringLiteral("0.89 0.89 0.89 RG");
  // Twenty-six one-point lines from top-1 down to top-26, inset one point on each side (21 to 575)
  // so they stay inside the frame. For the first table, top 617, they run from 616 down to 591.
  for (int y = top - 1; y >= top - 26; --y) ops << line(21, y, 575, y);
  // Back to black before the rule at top-27 (590 for the first table), which closes the heading
  // band. The column lines drawn after it are black too.
  ops << QStringLiteral("0 0 0 RG") << line(21, top - 27, 575, top - 27);
  // Each column is a vertical from top to bottom, in the order the caller lists them, because the
  // comparison is on the exact sequence of lines.
  for (int x : columns) ops << line(x, top, x, bottom);
  return ops;
}

// The whole content stream for the first `count` people of the fixture,
// written out from the page's measured positions.
QStringList expectedContent(int count) {
  // The page starts in the body font, then draws the logo in a saved graphics state. The cm matrix
  // scales the image's unit square to 150 by 50 points with its lower left at (15, 777), so the
  // logo's top is at 827.
  QStringList ops{QStringLiteral("/F0 10 Tf"), QStringLiteral("q"), QStringLiteral("150 0 0 50 15 777 cm"),
                  QStringLiteral("/logo_sante Do"), QStringLiteral("Q")};
  // The labels each have their own x, while every value starts at 130; the lines step 20 points
  // down, from 757 to 697. The fund name's parentheses appear escaped, as the stream holds them.
  ops << text("60.5", "757", QStringLiteral("Assuré social : ")) << text("130", "757", QStringLiteral("DUPONT Jérôme"))
      << text("20", "737", QStringLiteral("N° de Sécurité Sociale : "))
      << text("130", "737", QStringLiteral("1 85 07 75 123 456 78")) << text("86", "717", QStringLiteral("Régime : "))
      << text("130", "717", QStringLiteral("Régime général")) << text("90", "697", QStringLiteral("Caisse : "))
      << text("130", "697", QStringLiteral("CPAM de Paris \\(75\\)"));
  // The title uses the bold font at 20 points. The body font is only set again after the first
  // table's frame, so the frame's lines come in between.
  ops << QStringLiteral("/F1 20 Tf") << text("20", "657", QStringLiteral("Attestation de droits Régime Obligatoire"));

  // First table: a frame from 617 down to 565 with five column lines. The third heading takes two
  // lines, at 605 and 595, while the other headings sit at 602. The table's last text is a single
  // blank at 435.
  ops << tableFrame(617, 565, {20, 227, 304, 424, 576}) << QStringLiteral("/F0 10 Tf")
      << text("23", "602", QStringLiteral("organisme de rattachement sécurité sociale"))
      << text("237", "602", QStringLiteral("code gestion"))
      << text("315", "605", QStringLiteral("n° de sécurité sociale"))
      << text("315", "595", QStringLiteral("de l'assuré")) << text("23", "575", QStringLiteral("01 751 0000"))
      << text("237", "575", QStringLiteral("10")) << text("314", "575", QStringLiteral("1 85 07 75 123 456 78"))
      << text("435", "575", QStringLiteral(" "));

  // The second table grows 20 points down per beneficiary from 520: its bottom is at 500 for one
  // and at 460 for three.
  const int bottom = 520 - 20 * count;
  // Only three column lines here (20, 424 and 576). The headings sit at 540, except the last one
  // at 543.
  ops << tableFrame(555, bottom, {20, 424, 576}) << text("23", "540", QStringLiteral("Bénéficiaire\\(s\\)"))
      << text("255", "540", QStringLiteral("n° de sécurité sociale du bénéficiaire"))
      << text("435", "543", QStringLiteral("né\\(e\\) le / rang"));

  // The expected values for the first three people of the fixture, in card order. The counts used
  // with this helper therefore stay at most 3.
  const QStringList names{QStringLiteral("DUPONT Jérôme"), QStringLiteral("DUPONT Léa"),
                          QStringLiteral("DUPONT-MAÏA Noël")};
  const QStringList numbers{QStringLiteral("1 85 07 75 123 456 78"), QStringLiteral("2 12 01 75 123 456 12"),
                            QStringLiteral("1 15 03 75 123 456 34")};
  const QStringList dates{QStringLiteral("15/07/1985"), QStringLiteral("03/02/2012"), QStringLiteral("21/03/2015")};
  // Row k lies 20 points below row k-1, starting at 513, and its rank is k+1. For count 3 the rows
  // are at 513, 493 and 473, ranked 1 to 3.
  for (int k = 0; k < count; ++k) {
    const QString y = QString::number(513 - 20 * k);
    ops << text(QStringLiteral("23"), y, names[k]) << text(QStringLiteral("314"), y, numbers[k])
        << text(QStringLiteral("435"), y, dates[k]) << text(QStringLiteral("510"), y, QString::number(k + 1));
  }

  // The footer: two notice lines at 40 and 30 in the body font, then the extraction line at 20 in
  // font F2 at 6 points.
  ops << text("15", "40",
              QStringLiteral("Conformément à la loi Informatique et Libertés, vous pouvez demander la "
                             "rectification des informations vous concernant auprès"))
      << text("15", "30", QStringLiteral("de votre organisme gestionnaire.")) << QStringLiteral("/F2 6 Tf")
      << text("15", "20",
              QStringLiteral("Extrait le 09/12/2026 - 14:05:33 depuis la carte portant numéro de série 0123456789"));
  return ops;
}

// Parameterized by the number of beneficiaries on the card.
class CertificateLayoutTest : public CertificateFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CertificateLayoutTest, ContentStreamIsTheLayoutInDrawingOrder) {
  const int count = GetParam();
  // The card gets count beneficiaries before the step runs.
  fillCard(count);
  ppal.check_pdf();
  // A continue flag of 0 means the step succeeded. If it did not, the debug log is printed so the
  // failure shows why.
  ASSERT_EQ(ppal.runFlags().appli_check_continue, 0) << ppal.debugLog().plainText().toStdString();

  // contentLines gives the stream's operators one per line. Comparing the two joined strings gives
  // a single readable diff of the whole page.
  const QStringList ops = contentLines(certificate());
  EXPECT_EQ(joined(ops), joined(expectedContent(count)));

  // The points the layout is known by, checked on their own for clearer
  // failures: the bottom of the second table, its columns and the rows.
  const int bottom = 520 - 20 * count;
  // The bottom rule: for three beneficiaries, from (20, 460) to (576, 460).
  EXPECT_TRUE(containsRun(ops, line(20, bottom, 576, bottom)));
  // Each of the three columns runs from the table's top at 555 down to that same bottom.
  for (int column : {20, 424, 576}) EXPECT_TRUE(containsRun(ops, line(column, 555, column, bottom))) << column;
  // There is a rank at x 510 on every row.
  for (int k = 0; k < count; ++k) EXPECT_TRUE(ops.contains(QStringLiteral("510 %1 Td").arg(513 - 20 * k))) << k;
  // No rank one row further down, so no extra row is drawn.
  EXPECT_FALSE(ops.contains(QStringLiteral("510 %1 Td").arg(513 - 20 * count)));
}

// One and three beneficiaries: the smallest table and the full fixture.
INSTANTIATE_TEST_SUITE_P(Beneficiaries, CertificateLayoutTest, ::testing::Values(1, 3),
                         [](const auto& instance) { return std::to_string(instance.param) + "_beneficiaries"; });

using CertificateFileTest = CertificateFixture;

TEST_F(CertificateFileTest, ManyBeneficiariesRunOnPastTheBottomOfTheOnePage) {
  // Thirty beneficiaries push the table's bottom to 520 - 600 = -80, well below the page.
  fillCard(30);
  ppal.check_pdf();
  ASSERT_EQ(ppal.runFlags().appli_check_continue, 0);

  const QByteArray pdf = certificate();
  // Object 3 is the page tree. Count 1 shows the rows are not spread over a second page.
  EXPECT_TRUE(objectOf(pdf, 3).contains("/Count 1"));
  // Below the page's bottom edge the positions are negative, and the content
  // number format rounds a whole negative number half a hundredth up:
  // -80 is written -79.99.
  const QStringList ops = contentLines(pdf);
  const QStringList bottomRule{QStringLiteral("20 -79.99 m"), QStringLiteral("576 -79.99 l"), QStringLiteral("S")};
  EXPECT_TRUE(containsRun(ops, bottomRule));                                  // 520 - 20 x 30
  EXPECT_TRUE(containsRun(ops, text("510", "-66.99", QStringLiteral("3"))));  // the 30th row, at 513 - 20 x 29
}

TEST_F(CertificateFileTest, BackslashesAndParenthesesArePrintedAsTheyAre) {
  // The insured person's first slot now holds a name with a backslash and parentheses.
  editCard([](CardData& card) { card.appli_xml_ext[0][0] = QStringLiteral("D'AR\\C (dit)"); });
  ppal.check_pdf();
  ASSERT_EQ(ppal.runFlags().appli_check_continue, 0);

  const QStringList ops = contentLines(certificate());
  // In the stream the backslash is doubled and each parenthesis gets a backslash. The top line
  // joins the edited surname with the unchanged first name.
  EXPECT_TRUE(containsRun(ops, text("130", "757", QStringLiteral("D'AR\\\\C \\(dit\\) Jérôme"))))
      << joined(ops.mid(0, 12));
}

TEST_F(CertificateFileTest, HoldsTheNineObjectsInCreationOrder) {
  fillCard(3);
  ppal.check_pdf();
  const QByteArray pdf = certificate();
  // The file must begin with the PDF 1.2 header.
  ASSERT_TRUE(pdf.startsWith("%PDF-1.2")) << pdf.left(40).toStdString();

  qsizetype previous = 0;
  // Each object header must come after the previous one, so the objects are written in order from
  // 1 to 9. A missing header gives -1, which fails the check against previous. The CRLF on both
  // sides keeps n from matching inside a longer number.
  for (int n = 1; n <= 9; ++n) {
    const qsizetype at = pdf.indexOf("\r\n" + QByteArray::number(n) + " 0 obj\r\n");
    EXPECT_GT(at, previous) << n;
    previous = at;
  }
  // The catalog points at the page tree, object 3.
  EXPECT_TRUE(objectOf(pdf, 1).contains("/Type /Catalog\r\n/Pages 3 0 R"));
  // The info object names the producer, with a creation date that matches the footer's extraction
  // time.
  EXPECT_TRUE(objectOf(pdf, 2).contains("/Producer (VelnaPdf version 0.9)\r\n/CreationDate (D:20261209140533)"));
  EXPECT_TRUE(objectOf(pdf, 3).contains("/Type /Pages\r\n/Kids [4 0 R ]\r\n/Count 1"));
  // The page is 596 by 842 points. Its resources name the three fonts as objects 6, 8 and 9 and
  // the logo as object 7.
  EXPECT_TRUE(
      objectOf(pdf, 4).contains("/MediaBox [0 0 596 842 ]\r\n/Resources <<\r\n/Font <<\r\n/F0 6 0 R\r\n"
                                "/F1 8 0 R\r\n/F2 9 0 R\r\n>>\r\n/XObject <<\r\n/logo_sante 7 0 R\r\n>>"));
  EXPECT_TRUE(objectOf(pdf, 4).contains("/Contents 5 0 R"));
  // The content stream starts with the font choice. Its lines end in a bare LF, while the file's
  // own structure uses CRLF.
  EXPECT_TRUE(objectOf(pdf, 5).contains("stream\r\n/F0 10 Tf\n"));
  EXPECT_TRUE(objectOf(pdf, 6).contains("/BaseFont /Helvetica\r\n/Name /F0"));
  EXPECT_TRUE(objectOf(pdf, 7).contains("/Subtype /Image"));
  EXPECT_TRUE(objectOf(pdf, 8).contains("/BaseFont /Helvetica-Bold\r\n/Name /F1"));
  EXPECT_TRUE(objectOf(pdf, 9).contains("/BaseFont /Helvetica-Oblique\r\n/Name /F2"));
  // There is nothing beyond object 9. The cross-reference table has 10 entries, the free object 0
  // included.
  EXPECT_TRUE(objectOf(pdf, 10).isEmpty());
  EXPECT_TRUE(pdf.contains("\r\nxref\r\n0 10\r\n"));
  EXPECT_TRUE(pdf.contains("trailer\r\n<<\r\n/Size 10\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>"));
  EXPECT_TRUE(pdf.endsWith("%%EOF\r\n"));
}

// The logo keeps its proportions at 50 points high, whatever its pixel size,
// and goes into the file as it is.
struct LogoCase {
  const char* name;
  // The JPEG file to install as the logo.
  QString file;
  // The expected cm line: the width is scaled so the logo keeps its ratio at 50 points high.
  const char* placement;
  // The colour space and pixel size the image dictionary must state.
  const char* imageHeader;
};

class LogoTest : public CertificateFixture, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(LogoTest, DrawnFiftyHighAtTheTopLeftAndEmbeddedUnchanged) {
  installLogo(GetParam().file);
  ppal.check_pdf();
  ASSERT_EQ(ppal.runFlags().appli_check_continue, 0) << ppal.debugLog().plainText().toStdString();

  const QByteArray pdf = certificate();
  const QStringList ops = contentLines(pdf);
  ASSERT_GE(ops.size(), 5);
  EXPECT_EQ(joined(ops.mid(1, 4)), joined({QStringLiteral("q"), QString::fromLatin1(GetParam().placement),
                                           QStringLiteral("/logo_sante Do"), QStringLiteral("Q")}));

  QFile logo(GetParam().file);
  ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
  const QByteArray bytes = logo.readAll();
  const QByteArray image = objectOf(pdf, 7);
  // The Length equals the source file's size, and the bytes between stream and endstream equal the
  // file, so the JPEG goes in unchanged.
  EXPECT_TRUE(image.contains("/Length " + QByteArray::number(bytes.size()) + "\r\n")) << image.left(200).toStdString();
  EXPECT_TRUE(image.contains(GetParam().imageHeader)) << image.left(200).toStdString();
  EXPECT_TRUE(image.contains("stream\r\n" + bytes + "\nendstream"));
}

// Both 360x120 and 300x100 have a ratio of 3, which gives 150 points wide. For 100x300 the width
// is 50 x 100 / 300 = 16.67, written with two decimals.
INSTANTIATE_TEST_SUITE_P(Sizes, LogoTest,
                         ::testing::Values(LogoCase{"repository_logo_360x120", kRepositoryLogo, "150 0 0 50 15 777 cm",
                                                    "/ColorSpace /DeviceRGB\r\n/Width 360\r\n/Height 120\r\n"},
                                           LogoCase{"wide_300x100", fixture("logo-300x100.jpg"), "150 0 0 50 15 777 cm",
                                                    "/ColorSpace /DeviceRGB\r\n/Width 300\r\n/Height 100\r\n"},
                                           LogoCase{"tall_grey_100x300", fixture("logo-100x300-gray.jpg"),
                                                    "16.67 0 0 50 15 777 cm",
                                                    "/ColorSpace /DeviceGray\r\n/Width 100\r\n/Height 300\r\n"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace

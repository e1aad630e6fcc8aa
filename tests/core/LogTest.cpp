// The diagnostic log: appends, the header and the RTF file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/RtfWriter.h"
#include "support/HostTool.h"
#include "support/TestPlatform.h"
#include "support/ToolSupport.h"

// AddDebugText appends a run with its own style and colour and adds no line end, so the plain
// label and the bold value make one visible line. AddDebugLine adds CR LF itself, as the expected
// text shows after "suite".
TEST(Log, LabelAndValueShareOneLine) {
  TestPlatform t;
  Tppal ppal(t.services());
  ppal.AddDebugText(QStringLiteral("Version Logiciel : "), fsNone, colors::black);
  ppal.AddDebugText(QStringLiteral(VELNARA_PROJECT_VERSION "\r\n"), fsBold, colors::black);
  ppal.AddDebugLine(QStringLiteral("Dictionnaire 1: 0(0)"));
  ppal.AddDebugText(QStringLiteral("suite"), fsNone, colors::black);
  ppal.AddDebugLine(QStringLiteral("Dictionnaire 2: 1(5)"));

  // plainText joins the text of every run in append order, so the only line breaks are the ones
  // passed in or added by AddDebugLine.
  EXPECT_EQ(ppal.debugLog().plainText(),
            QStringLiteral("Version Logiciel : " VELNARA_PROJECT_VERSION
                           "\r\nDictionnaire 1: 0(0)\r\nsuite\r\nDictionnaire 2: 1(5)\r\n"));
  // runs keeps one entry per append, with its text, style and colour, so the first two entries
  // must match the first two calls exactly.
  const auto& runs = ppal.debugLog().runs();
  EXPECT_EQ(runs[0], (TextRun{QStringLiteral("Version Logiciel : "), fsNone, colors::black}));
  EXPECT_EQ(runs[1], (TextRun{QStringLiteral(VELNARA_PROJECT_VERSION "\r\n"), fsBold, colors::black}));
}

// The fake WMI source gives a BIOS instance with no properties and a processor with only
// ProcessorId. The header therefore shows an empty Bios value, the given CPU ID, and 0 for the L2
// cache size that is not there.
TEST(Log, HeaderHasEveryLineWithValuesInBold) {
  TestPlatform t;
  t.wmi.instances[QStringLiteral("Win32_Bios")] = {QStringLiteral("instance of Win32_BIOS\n{\n};\n")};
  t.wmi.instances[QStringLiteral("Win32_Processor")] = {
      QStringLiteral("instance of Win32_Processor\n{\n\tProcessorId = \"ABC\";\n};\n")};
  Tppal ppal(t.services());
  // FormCreate runs before debug_mode so that identity values filled at start-up, such as the card
  // library version, already exist when the header reads them.
  ppal.FormCreate();
  ppal.debug_mode();
  ppal.debug_mode();  // a second header replaces the first

  // The other values come from the test platform's fixed clock, host and install. Any change to
  // the header's wording or line order must be made here too, line by line.
  EXPECT_EQ(ppal.debugLog().plainText(), QStringLiteral("Diagnostic pour Velnara\r\n\r\n"
                                                        "Informations Générales\r\n"
                                                        "Heure et Date : 09/12/2026 14:05\r\n"
                                                        "Version Logiciel : " VELNARA_PROJECT_VERSION "\r\n"
                                                        "Version APILEC : 1.0.0.1\r\n"
                                                        "Version Windows : Debian GNU/Linux 12 (bookworm)\r\n"
                                                        "   - Build : 6.1.0\r\n"
                                                        "   - Architecture : 64 bits\r\n"
                                                        "   - Nom : POSTE-01\r\n"
                                                        "   - Numéro : 00330-80000\r\n"
                                                        "Bios : \r\n"
                                                        "CPU ID : ABC\r\n"
                                                        "CPU Cache L2 : 0\r\n"));
  const auto& runs = ppal.debugLog().runs();
  // The title is the first run, bold, underlined and blue. runs[1] is not checked; runs[2] and
  // runs[3] show that each header line is split into a plain label and a bold value ending in CR
  // LF.
  EXPECT_EQ(runs[0].style, unsigned(fsBold | fsUnderline));
  EXPECT_EQ(runs[0].color, colors::blue);
  EXPECT_EQ(runs[2], (TextRun{QStringLiteral("Heure et Date : "), fsNone, colors::black}));
  EXPECT_EQ(runs[3], (TextRun{QStringLiteral("09/12/2026 14:05\r\n"), fsBold, colors::black}));
}

namespace {
// The sample mixes blue, green and red runs, bold with underline, accented letters, and the RTF
// special characters brace and backslash. toRtf must escape these so the text reads back
// unchanged.
StyledText sampleLog() {
  StyledText log;
  log.append({QStringLiteral("Diagnostic pour Velnara\r\n\r\n"), fsBold | fsUnderline, colors::blue});
  log.append({QStringLiteral("Fichier : "), fsNone, colors::black});
  log.append({QStringLiteral("présent {ok} \\ fin\r\n"), fsBold, colors::green});
  log.append({QStringLiteral("Lecteur non branché\r\n"), fsBold, colors::red});
  return log;
}

// unrtf writes its text output in Latin-1 and its HTML output in ASCII.
QString unrtf(const QString& mode, const QString& path) {
  // Only the bytes the program wrote are used. They are read as Latin-1 to match the reader's
  // output encoding.
  return QString::fromLatin1(runHostTool(QStringLiteral("unrtf"), {mode, path}).bytes);
}
}  // namespace

// The file is written and closed before the external reader opens it, so the reader sees all the
// bytes.
TEST(Rtf, RealReaderShowsTextStylesAndColours) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("diag.rtf"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(toRtf(sampleLog()));
  f.close();

  const QString text = unrtf(QStringLiteral("--text"), path);
  EXPECT_TRUE(text.contains(QStringLiteral("Diagnostic pour Velnara"))) << text.toStdString();
  // The plain label and the green value must join with no gap, and the escaped braces and
  // backslash must read back as literal characters.
  EXPECT_TRUE(text.contains(QStringLiteral("Fichier : présent {ok} \\ fin"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Lecteur non branché"))) << text.toStdString();

  // The HTML is lower-cased so the tag, colour and font checks do not depend on the reader's
  // capitalisation.
  const QString html = unrtf(QStringLiteral("--html"), path).toLower();
  EXPECT_TRUE(html.contains(QStringLiteral("<b>"))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("<u>"))) << html.toStdString();
  // These are the hex forms of the blue, green and red runs. Black is not checked, because a
  // default colour could match it.
  for (const char* colour : {"#0000ff", "#008000", "#ff0000"})
    EXPECT_TRUE(html.contains(QString::fromLatin1(colour))) << colour;
  // The font must reach the reader through the font table. The accented word must come out as an
  // HTML entity, which shows the character was encoded and not dropped.
  EXPECT_TRUE(html.contains(QStringLiteral("tahoma"))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("pr&eacute;sent"))) << html.toStdString();
}

// The input holds 0x01 and 0x7F among letters, plus a tab and a CR LF. toRtf must drop the two
// control bytes, write the tab as \tab, and write the line end as \par followed by CR LF.
TEST(Rtf, ControlCharactersOtherThanLineBreaksAndTabsAreLeftOut) {
  StyledText log;
  log.append({QStringLiteral("a\x01"
                             "b\x7F"
                             "c\td\r\ne"),
              fsNone, colors::black});
  const QByteArray rtf = toRtf(log);
  // Every output byte must be printable ASCII, CR or LF. Where char is signed, a byte above 0x7F
  // is negative and fails the first test as well.
  for (const char c : rtf) EXPECT_TRUE((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n') << int(c);
  // The letters around the dropped bytes join directly, and the closing brace follows the last
  // letter.
  EXPECT_TRUE(rtf.contains("abc\\tab d\\par\r\ne}")) << rtf.toStdString();
}

// saveAnswer scripts the save dialog's result: nullopt stands for a cancel, a path for the file
// the user chose.
TEST(Rtf, SaveAddsTheExtensionReplacesAndReportsFailures) {
  QTemporaryDir dir;
  TestPlatform t;
  Tppal ppal(t.services());
  ppal.AddDebugText(QStringLiteral("ligne\r\n"), fsNone, colors::black);

  t.view.saveAnswer = std::nullopt;  // cancelled: nothing happens
  ppal.btn_sauve_fichierClick();
  // In the user's own folder, not the working folder the program started in.
  const QString firstOffer =
      QDir::toNativeSeparators(QDir(t.install.documents()).filePath(QStringLiteral("diag-Velnara.rtf")));
  // With no earlier save, the offered name is in the user's documents folder and uses native
  // separators. A cancel still records the offer and title.
  EXPECT_EQ(t.view.offeredName, firstOffer);
  EXPECT_EQ(t.view.saveDialogTitle, QStringLiteral("Sauvegarde du diagnostique Velnara"));

  // The old file has other content, which checks that a save replaces the file and does not fail
  // or append.
  QFile old(dir.filePath(QStringLiteral("diag.rtf")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old content");
  old.close();
  // The chosen name has no extension. The save must add .rtf, since the check below reads
  // diag.rtf.
  t.view.saveAnswer = dir.filePath(QStringLiteral("diag"));
  ppal.btn_sauve_fichierClick();
  // Read and closed: Windows replaces no file that is open.
  EXPECT_TRUE(fileBytes(dir.filePath(QStringLiteral("diag.rtf"))).startsWith("{\\rtf1"));
  // offeredName records what the dialog offered for the save just made, which is still the first
  // default.
  EXPECT_EQ(t.view.offeredName, firstOffer);
  ppal.btn_sauve_fichierClick();
  // After a successful save, the next offer is the full path that was written, extension included.
  EXPECT_EQ(t.view.offeredName, dir.filePath(QStringLiteral("diag.rtf")));  // the dialog keeps the path

  // The parent folder does not exist, so the write fails. The failure must be reported in exactly
  // one message.
  t.view.saveAnswer = dir.filePath(QStringLiteral("absent/diag.rtf"));
  ppal.btn_sauve_fichierClick();
  ASSERT_EQ(t.view.messages.size(), 1u) << t.view.messages.front().text.toStdString();
  EXPECT_EQ(t.view.messages[0].caption, QStringLiteral("Velnara"));
  // French first; the system's own words after it.
  EXPECT_TRUE(t.view.messages[0].text.startsWith(QStringLiteral("Impossible d'enregistrer le diagnostic dans ") +
                                                 dir.filePath(QStringLiteral("absent/diag.rtf")) +
                                                 QStringLiteral(".\rMotif donné par le système : ")))
      << t.view.messages[0].text.toStdString();
  // A failed save must not create the missing folder.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("absent"))));
}

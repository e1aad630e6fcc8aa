// velnara-setup lays out an installation that the program and support
// staff's tools accept.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/SystemPaths.h"
#include "platform/db/SqlCipherDatabase.h"
#include "product/Product.h"
#include "support/SystemTraits.h"
#include "support/ToolSupport.h"
#include "support/TreePaths.h"

namespace {

// A workstation's settings file, as the card library's own installer and
// Windows tools leave it: a byte-order mark, comments, other sections.
const QByteArray kVendorSettings =
    "\xEF\xBB\xBF; api_lec\r\n[Lecteur]\r\nRessource_Vitale=Lecteur du poste\r\nVitesse=9600\r\n"
    "[Traces]\r\nNiveau=2\r\n";

// Overwrites the stored update date, so a later step can tell whether the database was kept or
// rebuilt. The date goes straight into the SQL text, so only plain digit strings are passed here.
void setStoredDate(const QString& database, const QString& date) {
  SqlCipherDatabase db;
  db.connect(database, product::kDatabasePassword);
  db.setSql(QStringLiteral("UPDATE configuration SET valeur = '%1' WHERE id = 'date_maj'").arg(date));
  db.execSql();
}

// Truncate lets shorter content replace longer content. A failed ASSERT here returns from this
// helper only, and the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

TEST(Setup, DemoInstallationHasDatabaseSettingsAndScenario) {
  QTemporaryDir cad;
  const ToolResult r = setUpDemo(cad.path());
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

  const QString db = cad.filePath(QStringLiteral("Trelvo/velna/velna.mvd"));
  const QString ini = cad.filePath(QStringLiteral("santesocial/api_lec/api_lec.ini"));
  for (const QString& path : {db, ini, cad.filePath(QStringLiteral("santesocial/api_lec/simulation.ini")),
                              cad.filePath(QStringLiteral("santesocial/api_lec/carte.xml"))}) {
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    // fromNativeSeparators turns backslashes in the tool's report into the forward slashes of the
    // Qt paths, so each created file must appear after "créé : ".
    EXPECT_TRUE(QDir::fromNativeSeparators(r.out).contains(QStringLiteral("créé : ") + path)) << r.out.toStdString();
  }
  // A newly made settings file holds only the reader section, with CR LF line ends.
  EXPECT_EQ(fileBytes(ini), QByteArray("[Lecteur]\r\nRessource_Vitale=Generic Usb Smart Card Reader 0\r\n"));

  SqlCipherDatabase database;
  database.connect(db, product::kDatabasePassword);
  database.setSql(QStringLiteral("SELECT valeur FROM configuration WHERE id=\"date_maj\""));
  database.open();
  // The date_maj row exists but holds NULL, which field reports as nullopt: there is no update
  // date yet.
  EXPECT_FALSE(database.eof());
  EXPECT_EQ(database.field(0), std::nullopt);
  database.close();

  database.setSql(QStringLiteral("SELECT id, nom, dossier, taille FROM fichiers ORDER BY id ASC"));
  database.open();
  QStringList rows;
  // Each row becomes name|folder|size, with a NULL read as an empty string.
  for (database.first(); !database.eof(); database.next())
    rows << database.field(1).value_or(QString()) + QLatin1Char('|') + database.field(2).value_or(QString()) +
                QLatin1Char('|') + database.field(3).value_or(QString());
  database.close();
  // The logo's stored size equals the size of the file beside the binaries. The other two rows
  // carry size 0, and only the settings file has a folder, apilec.
  const QString bin = binDir();
  // The card library is checked for presence only: its vendor updates it.
  EXPECT_EQ(rows, QStringList({QStringLiteral("velna.mvi|N/A|%1").arg(QFileInfo(bin + "/velna.mvi").size()),
                               kCardLibraryFile + QStringLiteral("|N/A|0"), QStringLiteral("api_lec.ini|apilec|0")}));
  // Both error codes must be stored as blocking, with the value O.
  for (const char* code : {"61441", "61442"}) {
    database.setSql(QStringLiteral("SELECT bloquant FROM erreur WHERE id=\"%1\"").arg(QLatin1String(code)));
    database.open();
    EXPECT_EQ(database.field(0), QStringLiteral("O")) << code;
    database.close();
  }
}

TEST(Setup, KeepsWhatExistsAndNeverReplacesTheSettingsFile) {
  QTemporaryDir cad;
  const QString apilec = cad.filePath(QStringLiteral("santesocial/api_lec"));
  ASSERT_TRUE(QDir().mkpath(apilec));
  const QString ini = apilec + QStringLiteral("/api_lec.ini");
  // The settings file exists before any installation, with content that setup itself would never
  // write.
  writeBytes(ini, kVendorSettings);

  // A first installation on a workstation that already has its settings file.
  const ToolResult first = setUpDemo(cad.path());
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  EXPECT_TRUE(QDir::fromNativeSeparators(first.out).contains(QStringLiteral("conservé : ") + ini))
      << first.out.toStdString();
  // Kept byte for byte, with its BOM, comments and other sections.
  EXPECT_EQ(fileBytes(ini), kVendorSettings);

  // Run again, the database and the demo files are kept as they are.
  const QString db = cad.filePath(QStringLiteral("Trelvo/velna/velna.mvd"));
  const QString card = apilec + QStringLiteral("/carte.xml");
  // Setup never writes this date, so it survives only if the database is kept.
  setStoredDate(db, QStringLiteral("20261201"));
  writeBytes(card, "<carte modifiee/>");
  const ToolResult again = setUpDemo(cad.path());
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_TRUE(QDir::fromNativeSeparators(again.out).contains(QStringLiteral("conservé : ") + db))
      << again.out.toStdString();
  EXPECT_EQ(storedUpdateDate(db), QStringLiteral("20261201"));
  EXPECT_EQ(fileBytes(card), QByteArray("<carte modifiee/>"));

  // --force is about the database alone.
  const ToolResult forced = runTool(QStringLiteral("velnara-setup"),
                                    {QStringLiteral("--common-data"), cad.path(), QStringLiteral("--force")});
  EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
  // --force rebuilt the database, whose date is back to its fresh state, while the settings file
  // is still the vendor's.
  EXPECT_EQ(storedUpdateDate(db), QStringLiteral("(null)"));
  EXPECT_EQ(fileBytes(ini), kVendorSettings);
}

TEST(Setup, RefreshedSizesFollowTheFilesAndNothingElseChanges) {
  // A separate program folder lets the test change the logo without touching the copy beside the
  // binaries.
  QTemporaryDir cad, program;
  const QString logo = program.filePath(QStringLiteral("velna.mvi"));
  ASSERT_TRUE(QFile::copy(binDir() + QStringLiteral("/velna.mvi"), logo));
  const QStringList where = {QStringLiteral("--common-data"), cad.path(), QStringLiteral("--program-dir"),
                             program.path()};
  ASSERT_EQ(runTool(QStringLiteral("velnara-setup"), where).exitCode, 0);
  const QString db = cad.filePath(QStringLiteral("Trelvo/velna/velna.mvd"));
  // Set so the test can show that a size refresh leaves the rest of the database alone.
  setStoredDate(db, QStringLiteral("20261201"));

  // A technician puts another logo in place: its size changes.
  const qint64 oldSize = QFileInfo(logo).size();
  QByteArray newLogo = fileBytes(logo);
  // Appends 100 zero bytes, so the new size is the old one plus 100, and the report prints old ->
  // new.
  newLogo.append(QByteArray(100, '\0'));
  writeBytes(logo, newLogo);

  const ToolResult refreshed = runTool(QStringLiteral("velnara-setup"), where + QStringList{"--refresh-sizes"});
  ASSERT_EQ(refreshed.exitCode, 0) << refreshed.err.toStdString();
  EXPECT_TRUE(refreshed.out.contains(QStringLiteral("taille de velna.mvi: %1 -> %2").arg(oldSize).arg(newLogo.size())))
      << refreshed.out.toStdString();

  SqlCipherDatabase database;
  database.connect(db, product::kDatabasePassword);
  database.setSql(QStringLiteral("SELECT nom, taille FROM fichiers ORDER BY id"));
  database.open();
  QStringList rows;
  for (database.first(); !database.eof(); database.next())
    rows << database.field(0).value_or(QString()) + QLatin1Char('|') + database.field(1).value_or(QString());
  database.close();
  // Only the logo's row changed; the other two sizes stay 0.
  EXPECT_EQ(rows, QStringList({QStringLiteral("velna.mvi|%1").arg(newLogo.size()),
                               kCardLibraryFile + QStringLiteral("|0"), QStringLiteral("api_lec.ini|0")}));
  EXPECT_EQ(storedUpdateDate(db), QStringLiteral("20261201"));

  // A file that is gone is not measured: nothing changes.
  ASSERT_TRUE(QFile::remove(logo));
  const ToolResult missing = runTool(QStringLiteral("velnara-setup"), where + QStringList{"--refresh-sizes"});
  // Exit 1 names the missing file. The connection opened above is reused to check that the stored
  // size was kept.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains(QStringLiteral("velna.mvi"))) << missing.err.toStdString();
  database.setSql(QStringLiteral("SELECT taille FROM fichiers WHERE nom = 'velna.mvi'"));
  database.open();
  EXPECT_EQ(database.field(0), QString::number(newLogo.size()));
}

TEST(Setup, RemovalTakesThePatientAndTheDemoAndKeepsTheSettings) {
  QTemporaryDir cad;
  ASSERT_EQ(setUpDemo(cad.path()).exitCode, 0);
  const QString data = cad.filePath(QStringLiteral("Trelvo/velna/"));
  const QString apilec = cad.filePath(QStringLiteral("santesocial/api_lec/"));
  // Files that use of the program leaves behind: a PDF, a velna-last.exe, and a log in the card
  // library's folder.
  writeBytes(data + QStringLiteral("velnara.pdf"), "%PDF-1.4 Jean DUPONT");
  writeBytes(data + QStringLiteral("velna-last.exe"), "MZ");
  writeBytes(apilec + QStringLiteral("journal.log"), "Lec_LectureVitale\r\n");
  const QStringList removeArgs = {QStringLiteral("--common-data"), cad.path(), QStringLiteral("--remove")};

  // Without --demo the demo's files are the vendor's business.
  const ToolResult plain = runTool(QStringLiteral("velnara-setup"), removeArgs);
  ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
  EXPECT_TRUE(QDir::fromNativeSeparators(plain.out).contains(QStringLiteral("supprimé : ") + data + "velnara.pdf"))
      << plain.out.toStdString();
  // Plain removal deletes the PDF and velna-last.exe but leaves the demo's carte.xml.
  for (const char* gone : {"velnara.pdf", "velna-last.exe"}) EXPECT_FALSE(QFileInfo::exists(data + gone)) << gone;
  EXPECT_TRUE(QFileInfo::exists(apilec + QStringLiteral("carte.xml")));

  const ToolResult demo = runTool(QStringLiteral("velnara-setup"), removeArgs + QStringList{"--demo"});
  ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
  QStringList left;
  for (const QString& folder : {data, apilec})
    for (const QString& name : QDir(folder).entryList(QDir::Files)) left << name;
  // The data folder is listed first, then the card library's. Only the database and the settings
  // file remain, so journal.log, carte.xml and simulation.ini went with --demo.
  EXPECT_EQ(left, QStringList({QStringLiteral("velna.mvd"), QStringLiteral("api_lec.ini")}));

  // Nothing left to remove is no failure; --force means nothing here.
  EXPECT_EQ(runTool(QStringLiteral("velnara-setup"), removeArgs + QStringList{"--demo"}).exitCode, 0);
  // --force together with --remove is refused as a usage error, with exit 2.
  EXPECT_EQ(runTool(QStringLiteral("velnara-setup"), removeArgs + QStringList{"--force"}).exitCode, 2);
}

TEST(Setup, MissingProgramFileStopsBeforeWritingAnything) {
  QTemporaryDir cad, program;
  const ToolResult r = runTool(QStringLiteral("velnara-setup"), {QStringLiteral("--common-data"), cad.path(),
                                                                 QStringLiteral("--program-dir"), program.path()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("velna.mvi"))) << r.err.toStdString();
  // The empty program folder lacks velna.mvi. Exit 1 and a still empty data folder show the check
  // runs before any write.
  EXPECT_TRUE(QDir(cad.path()).isEmpty());
}

TEST(Setup, DatabaseOpensInTheSqlcipherTool) {
  QTemporaryDir cad;
  ASSERT_EQ(setUpDemo(cad.path()).exitCode, 0);
  QProcess p;
  p.start(QStringLiteral("sqlcipher"), {cad.filePath(QStringLiteral("Trelvo/velna/velna.mvd"))});
  p.write("PRAGMA key='" + product::kDatabasePassword.toUtf8() + "';\nSELECT nom FROM fichiers ORDER BY id;\n");
  p.closeWriteChannel();
  p.waitForFinished(30000);
  EXPECT_TRUE(p.readAllStandardOutput().contains(kCardLibraryFile.toUtf8()));
}

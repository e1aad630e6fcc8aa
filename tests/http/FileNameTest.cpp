/*
 * Checks the helpers that turn a server-given download name into a local file. dispositionFileName
 * reads the name from a Content-Disposition header, and offeredFileName chooses between that name
 * and the URL's last segment. offeredNameRefusal accepts the offered name or words a refusal
 * against the expected one, and localPathFor joins an accepted name to a folder or reports why it
 * cannot. Each helper is tested alone from tables of inputs and results.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/downloader/LocalFileName.h"

namespace {

// Keys match whatever their case and spacing, a ';' inside quotes stays in the name and a
// backslash escapes a quote. filename* wins over filename and is percent-decoded in its declared
// charset, and a header without a name gives an empty string.
TEST(DispositionFileName, ReadsTheNameInEachForm) {
  const struct {
    const char* header;
    QString name;
  } cases[] = {
      {"attachment; filename=\"velna-last.exe\"", QStringLiteral("velna-last.exe")},
      {"attachment; filename=velna-last.exe", QStringLiteral("velna-last.exe")},
      {"ATTACHMENT; FileName = \"a b.exe\" ; size=3", QStringLiteral("a b.exe")},
      {"attachment; filename=\"semi;colon.exe\"", QStringLiteral("semi;colon.exe")},
      {"attachment; filename=\"quote\\\"d.exe\"", QStringLiteral("quote\"d.exe")},
      {"attachment; filename=\"plain.exe\"; filename*=UTF-8''%C3%A9t%C3%A9.exe", QString::fromUtf8("été.exe")},
      {"attachment; filename*=ISO-8859-1''%E9t%E9.exe", QString::fromUtf8("été.exe")},
      {"attachment; filename*=UTF-8''..%2Fx.exe", QStringLiteral("../x.exe")},
      {"attachment", QString()},
      {"", QString()},
  };
  // A decoded name may hold path parts such as ../x.exe; localPathFor refuses such names below.
  for (const auto& disposition : cases) {
    // SCOPED_TRACE puts the row's header into any failure message from this pass of the loop.
    SCOPED_TRACE(disposition.header);
    EXPECT_EQ(dispositionFileName(disposition.header), disposition.name);
  }
}

// The header name wins even over a URL ending in a file name, so velna.mvd beats velna-last.exe.
// Without a header, a plain URL gives its last segment percent-decoded: a%20b.bin becomes a b.bin.
TEST(DownloadFileChoice, ServerNamesTheFileByItsHeaderOrByAPlainUrl) {
  const struct {
    const char* url;
    QString dispositionName;
    QString offered;
  } cases[] = {
      {"https://h/obtenir-derniere-version.php?l=velna&v=" VELNARA_PROJECT_VERSION "&k=force",
       QStringLiteral("velna-last.exe"), QStringLiteral("velna-last.exe")},
      {"https://h/obtenir-derniere-version.php?l=velna", QString(), QString()},  // a script names nothing
      {"https://h/dir/velna-last.exe", QStringLiteral("velna.mvd"), QStringLiteral("velna.mvd")},
      {"https://h/dir/a%20b.bin", QString(), QStringLiteral("a b.bin")},
  };
  for (const auto& offer : cases) {
    SCOPED_TRACE(offer.url);
    EXPECT_EQ(offeredFileName(QUrl(offer.url), offer.dispositionName), offer.offered);
  }
}

TEST(DownloadFileChoice, OnlyTheExpectedNameIsTakenLetterCaseAside) {
  const QString expected = QStringLiteral("velna-last.exe");
  for (const QString& accepted : {expected, QStringLiteral("VELNA-LAST.EXE"), QStringLiteral("Velna-Last.Exe")}) {
    SCOPED_TRACE(accepted.toStdString());
    // An empty refusal means the name is accepted.
    EXPECT_EQ(offeredNameRefusal(accepted, expected), QString());
  }
  const struct {
    QString offered;
    QString refusal;
  } refused[] = {
      {QStringLiteral("velna.mvd"),
       QStringLiteral(
           "Le serveur propose le fichier \"velna.mvd\" au lieu de \"velna-last.exe\" : téléchargement refusé")},
      {QStringLiteral("velnara.pdf"), QStringLiteral("Le serveur propose le fichier \"velnara.pdf\" au lieu de "
                                                     "\"velna-last.exe\" : téléchargement refusé")},
      {QStringLiteral("velna-last.exe.part"), QStringLiteral("Le serveur propose le fichier \"velna-last.exe.part\" au "
                                                             "lieu de \"velna-last.exe\" : téléchargement refusé")},
      // What cannot be shown as it is shows as replacement characters.
      {QStringLiteral("velna-last.exe\n") + QChar(0x202E),
       QStringLiteral("Le serveur propose le fichier "
                      "\"velna-last.exe\uFFFD\uFFFD\" au lieu de "
                      "\"velna-last.exe\" : téléchargement refusé")},
      {QString(200, u'a'), QStringLiteral("Le serveur propose le fichier \"") + QString(80, u'a') +
                               QStringLiteral("\u2026\" au lieu de \"velna-last.exe\" : téléchargement refusé")},
      {QString(), QStringLiteral("Le serveur ne donne pas de nom au fichier proposé (attendu : \"velna-last.exe\") : "
                                 "téléchargement refusé")},
  };
  for (const auto& offer : refused) {
    SCOPED_TRACE(offer.offered.toStdString());
    // Refusals quote the offered name after cleaning: the newline and the character after it each
    // become U+FFFD, and a 200-letter name is cut to 80 letters plus an ellipsis. An empty name
    // gets its own message.
    EXPECT_EQ(offeredNameRefusal(offer.offered, expected), offer.refusal);
  }
}

// Joining uses one '/' even when the folder already ends with one, and dots inside a name are
// allowed. Empty or dot-only names, either kind of separator, a drive prefix and control
// characters give an empty path.
TEST(DownloadLocalPath, KeepsTheFileInsideTheFolder) {
  // Absolute as this system writes it (Windows adds the drive).
  const QString folder = QFileInfo(QStringLiteral("/data/velna")).absoluteFilePath();
  QString problem;
  EXPECT_EQ(localPathFor(folder, QStringLiteral("velna-last.exe"), &problem),
            folder + QStringLiteral("/velna-last.exe"));
  EXPECT_TRUE(problem.isEmpty());
  EXPECT_EQ(localPathFor(folder, QStringLiteral("..velna..exe"), &problem), folder + QStringLiteral("/..velna..exe"));
  EXPECT_EQ(localPathFor(folder + QLatin1Char('/'), QStringLiteral("velna-last.exe"), &problem),
            folder + QStringLiteral("/velna-last.exe"));

  for (const QString& refused : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../x.exe"),
                                 QStringLiteral("/etc/x"), QStringLiteral("a/b.exe"), QStringLiteral("..\\x.exe"),
                                 QStringLiteral("c:\\x.exe"), QStringLiteral("x\nexe"), QString(QChar(0)) + "x.exe"}) {
    SCOPED_TRACE(refused.toStdString());
    EXPECT_TRUE(localPathFor(folder, refused, &problem).isEmpty());
    // Every refusal must also leave an explanation in problem.
    EXPECT_FALSE(problem.isEmpty());
  }
}

}  // namespace

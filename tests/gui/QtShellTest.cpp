/*
 * Tests that QtShell hands web addresses and file paths to the desktop as URLs, and that
 * runAsAdministrator declines what it cannot start. The fixture registers a UrlCatcher as the
 * QDesktopServices handler for file, http and https, so each opened URL is recorded in
 * catcher.urls instead of reaching a real program. The destructor unregisters those schemes so no
 * later test inherits the catcher.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>

#include "UrlCatcher.h"
#include "gui/QtShell.h"
#include "platform/Shell.h"
#include "programs/SystemAdapters.h"

namespace {

class QtShellTest : public ::testing::Test {
 protected:
  QtShellTest() {
    for (const char* scheme : {"file", "http", "https"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "openUrl");
  }
  ~QtShellTest() override {
    for (const char* scheme : {"file", "http", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  UrlCatcher catcher;
  QtShell shell{makeSystemShell()};
};

TEST_F(QtShellTest, WebAddressesOpenAsTheyAre) {
  EXPECT_TRUE(shell.open(QStringLiteral("https://www.example.test/")));
  EXPECT_TRUE(shell.open(QStringLiteral("http://support.example.test/telecharger?x=1")));
  ASSERT_EQ(catcher.urls.size(), 2);
  EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("https://www.example.test/")));
  // The query string passes through untouched rather than being dropped or re-encoded.
  EXPECT_EQ(catcher.urls[1].query(), QStringLiteral("x=1"));
}

TEST_F(QtShellTest, PathsOpenAsLocalFiles) {
  QTemporaryDir dir;
  // A space and an accented letter in the name check that the path comes back from the URL exactly
  // as given.
  const QString pdf = dir.filePath(QStringLiteral("velnara é.pdf"));
  EXPECT_TRUE(shell.open(pdf));
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_TRUE(catcher.urls[0].isLocalFile());
  EXPECT_EQ(catcher.urls[0].toLocalFile(), pdf);
}

TEST(ShellUrl, RelativePathsAreMadeAbsolute) {
  const QUrl url = shellUrl(QStringLiteral("velnara.pdf"));
  EXPECT_TRUE(url.isLocalFile());
  EXPECT_EQ(url.toLocalFile(), QDir::current().absoluteFilePath(QStringLiteral("velnara.pdf")));
  // A file name with a colon is still a file.
  EXPECT_TRUE(shellUrl(QStringLiteral("/tmp/a:b.pdf")).isLocalFile());
}

TEST(QtShellElevation, MissingInstallerDoesNotStart) {
  QtShell shell(makeSystemShell());
  QTemporaryDir dir;
  // A file that does not exist and a folder both give false.
  EXPECT_FALSE(shell.runAsAdministrator(dir.filePath(QStringLiteral("velna-last.exe"))));
  EXPECT_FALSE(shell.runAsAdministrator(dir.path()));
}

}  // namespace

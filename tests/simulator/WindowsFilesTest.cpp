// File facts on Windows: presence, size, and the version resource of the
// stand-in card library, as the status bar shows it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/files/WindowsFiles.h"
#include "support/TreePaths.h"

namespace {

class FilesWindowsTest : public ::testing::Test {
 protected:
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  QTemporaryDir dir;
  WindowsFiles files;
};

TEST_F(FilesWindowsTest, ExistsOnlyForFiles) {
  EXPECT_TRUE(files.fileExists(write("a.txt", "abc")));
  EXPECT_FALSE(files.fileExists(dir.path()));
  EXPECT_FALSE(files.fileExists(dir.filePath("missing")));
  EXPECT_FALSE(files.fileExists(QString()));
}

TEST_F(FilesWindowsTest, SizeOfReadableFilesAndErrorOtherwise) {
  EXPECT_EQ(files.fileSize(write("five", "12345")), 5);
  EXPECT_THROW(files.fileSize(dir.filePath("missing")), std::runtime_error);
}

TEST_F(FilesWindowsTest, VersionFromTheResourceOfTheStandInLibrary) {
  // Given with either separator, as the program and the tests write paths.
  EXPECT_EQ(files.fileVersion(binDir() + QStringLiteral("/api_lec.dll")), QStringLiteral("1.0.0.1"));
  EXPECT_EQ(files.fileVersion(QString(binDir() + QStringLiteral("/api_lec.dll")).replace(u'/', u'\\')),
            QStringLiteral("1.0.0.1"));
}

TEST_F(FilesWindowsTest, NoVersionWithoutAResource) {
  // This test program has no version resource.
  EXPECT_EQ(files.fileVersion(binDir() + QStringLiteral("/test_simulator.exe")), QString());
  EXPECT_EQ(files.fileVersion(write("logo.mvi", "not a program")), QString());
  EXPECT_EQ(files.fileVersion(dir.filePath("missing.dll")), QString());
}

}  // namespace

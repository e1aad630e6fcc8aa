// The private copy an update is started from: the checked bytes, in a
// folder of this user's own, gone afterwards unless the installer runs on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "programs/SystemAdapters.h"

namespace {

// A file that is missing or cannot be opened reads as a marker that none of the expected contents
// equals, so such a check fails instead of matching.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The size and the trailing bytes make a truncated or padded copy compare unequal.
const QByteArray kInstaller = QByteArray("MZ") + QByteArray(70000, '\x7f') + QByteArray("fin", 3);

TEST(PrivateFile, HoldsTheBytesUnderTheNameInAFolderOfItsOwn) {
  const SystemAdapters system = makeSystemAdapters();
  QString path, folder;
  {
    // The returned object lives only inside this block; its destruction at the closing brace is
    // what the checks after the block observe.
    const auto file = system.files->writePrivateFile(QStringLiteral("velna-last.exe"), kInstaller);
    path = file->path();
    folder = QFileInfo(path).absolutePath();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("velna-last.exe"));
    EXPECT_EQ(contents(path), kInstaller);
    // Listing hidden and system entries as well shows the folder holds this one file and nothing
    // else.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("velna-last.exe")});
  }
  // Nothing is left once it has served, the folder included.
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(PrivateFile, AKeptFileStaysForTheInstallerThatRunsFromIt) {
  const SystemAdapters system = makeSystemAdapters();
  QString path;
  {
    const auto file = system.files->writePrivateFile(QStringLiteral("velna-last.exe"), kInstaller);
    path = file->path();
    // Kept before it goes out of scope, the file survives; the test then removes it and its folder
    // itself, and rmdir succeeds only on an empty folder.
    file->keep();
  }
  EXPECT_EQ(contents(path), kInstaller);
  const QString folder = QFileInfo(path).absolutePath();
  EXPECT_TRUE(QFile::remove(path));
  EXPECT_TRUE(QDir().rmdir(folder));
}

TEST(PrivateFile, EachCopyHasAFolderOfItsOwnAndANameIsNeverAPath) {
  const SystemAdapters system = makeSystemAdapters();
  const auto first = system.files->writePrivateFile(QStringLiteral("velna-last.exe"), "un");
  const auto second = system.files->writePrivateFile(QStringLiteral("velna-last.exe"), "deux");
  // The same name twice gives two folders, so the second write cannot overwrite the first, as the
  // contents checks confirm.
  EXPECT_NE(QFileInfo(first->path()).absolutePath(), QFileInfo(second->path()).absolutePath());
  EXPECT_EQ(contents(first->path()), QByteArray("un"));
  EXPECT_EQ(contents(second->path()), QByteArray("deux"));
  // An empty name, one climbing out with "..", and one holding a separator are each refused with
  // std::system_error.
  for (const QString& name : {QString(), QStringLiteral("../velna-last.exe"), QStringLiteral("a/b")})
    EXPECT_THROW(system.files->writePrivateFile(name, "x"), std::system_error) << name.toStdString();
}

}  // namespace

// On Linux the private copy's folder and file are the user's alone (the
// data folder it replaces is shared by the group).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "programs/SystemAdapters.h"

namespace {

mode_t modeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(LinuxPrivateFile, FolderAndFileAreTheUsersAloneAndTheFileRuns) {
  const auto file = makeSystemAdapters().files->writePrivateFile(QStringLiteral("velna-last.exe"), "#!/bin/sh\n");
  EXPECT_EQ(modeOf(QFileInfo(file->path()).absolutePath()), mode_t(0700));
  EXPECT_EQ(modeOf(file->path()), mode_t(0700));
}

TEST(LinuxPrivateFile, IsMadeInTheSessionsRuntimeFolderWhenItIsTheUsersAlone) {
  QTemporaryDir runtime;
  ASSERT_TRUE(
      QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  const auto inRuntime = makeSystemAdapters().files->writePrivateFile(QStringLiteral("velna-last.exe"), "x");
  EXPECT_TRUE(inRuntime->path().startsWith(runtime.path() + QLatin1Char('/'))) << inRuntime->path().toStdString();

  // A runtime folder others may enter is not used.
  ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner | QFileDevice::ExeOther));
  const auto elsewhere = makeSystemAdapters().files->writePrivateFile(QStringLiteral("velna-last.exe"), "x");
  EXPECT_FALSE(elsewhere->path().startsWith(runtime.path() + QLatin1Char('/'))) << elsewhere->path().toStdString();
  if (saved.isNull()) {
    qunsetenv("XDG_RUNTIME_DIR");
  } else {
    qputenv("XDG_RUNTIME_DIR", saved);
  }
}

}  // namespace

// The save dialogs open in the user's home folder on Linux: the one HOME
// names, whoever runs the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "programs/SystemAdapters.h"

namespace {

TEST(LinuxUserDocuments, IsTheHomeFolderOfTheUser) {
  QTemporaryDir home;
  const QByteArray before = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home.path()));
  const QString documents = systemUserDocuments();
  qputenv("HOME", before);
  EXPECT_EQ(QDir(documents).canonicalPath(), QDir(home.path()).canonicalPath());
}

}  // namespace

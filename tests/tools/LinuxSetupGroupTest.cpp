// velnara-setup in a data folder shared through a Unix group.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "support/ToolSupport.h"

namespace {

// The package makes the data folder set-group-ID for its group: a database
// laid out there by hand is the group's to write, whatever the umask.
TEST(Setup, InASharedDataFolderTheDatabaseIsWritableByTheGroup) {
  QTemporaryDir cad;
  const QString data = cad.filePath(QStringLiteral("Trelvo/velna"));
  ASSERT_TRUE(QDir().mkpath(data));
  ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 02770), 0);
  ASSERT_EQ(setUpDemo(cad.path()).exitCode, 0);
  EXPECT_TRUE(QFile::permissions(data + QStringLiteral("/velna.mvd")) & QFileDevice::WriteGroup);
}

}  // namespace

// The save dialogs open in the user's Documents on Windows: the shell's known
// folder, as Qt finds it too.
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include "programs/SystemAdapters.h"

namespace {

TEST(WindowsUserDocuments, IsTheShellsDocumentsFolder) {
  const QString documents = systemUserDocuments();
  ASSERT_FALSE(documents.isEmpty());
  EXPECT_TRUE(QDir::isAbsolutePath(documents)) << documents.toStdString();
  EXPECT_EQ(QDir(documents).absolutePath(),
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath());
}

}  // namespace

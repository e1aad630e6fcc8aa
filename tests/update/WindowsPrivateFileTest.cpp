// On Windows the private copy is held while its object lives: nobody may
// write, rename or delete it between the check and the start.
#include <gtest/gtest.h>

#include <windows.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "programs/SystemAdapters.h"

namespace {

TEST(WindowsPrivateFile, IsHeldAgainstWritingAndDeletingButCanBeRead) {
  const auto file = makeSystemAdapters().files->writePrivateFile(QStringLiteral("velna-last.exe"), "MZ installer");
  const QString native = QDir::toNativeSeparators(file->path());
  const auto* name = reinterpret_cast<const wchar_t*>(native.utf16());
  const HANDLE writer = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  EXPECT_FALSE(DeleteFileW(name));
  const QString moved = native + QStringLiteral(".autre");
  EXPECT_FALSE(MoveFileW(name, reinterpret_cast<const wchar_t*>(moved.utf16())));
  // What the shell does to start it: read it, sharing reading.
  const HANDLE reader =
      CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
}

}  // namespace

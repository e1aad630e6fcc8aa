// The installers lay out the data folder as an administrator; every user of
// the workstation then writes in it, and in the card library's settings
// file when velnara-setup made it.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h.
#include <aclapi.h>

#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/files/GroupSharing.h"

namespace {

struct UsersAce {
  bool found = false;
  ACCESS_MASK mask = 0;
  BYTE flags = 0;
};

// The access the object's own list allows BUILTIN\Users.
UsersAce usersAce(const QString& path) {
  BYTE users[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof users;
  EXPECT_TRUE(CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users, &size));
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
  EXPECT_EQ(GetNamedSecurityInfoW(native.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                  nullptr, &descriptor),
            DWORD(ERROR_SUCCESS));
  UsersAce result;
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || (allowed->Header.AceFlags & INHERITED_ACE)) continue;
    if (!EqualSid(const_cast<DWORD*>(&allowed->SidStart), users)) continue;
    result = {true, allowed->Mask, allowed->Header.AceFlags};
  }
  LocalFree(descriptor);
  return result;
}

TEST(WindowsWorkstationUsers, MayChangeTheDataFolderWhatItWillHoldAndTheSettingsFile) {
  QTemporaryDir folder;
  const QString settings = folder.filePath(QStringLiteral("api_lec.ini"));
  QFile file(settings);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  letWorkstationUsersChange(folder.path());
  letWorkstationUsersChange(settings);

  const ACCESS_MASK modify = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
  const UsersAce onFolder = usersAce(folder.path());
  ASSERT_TRUE(onFolder.found);
  EXPECT_EQ(onFolder.mask & modify, modify);
  EXPECT_EQ(onFolder.flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE), OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  const UsersAce onFile = usersAce(settings);
  ASSERT_TRUE(onFile.found);
  EXPECT_EQ(onFile.mask & modify, modify);
  EXPECT_EQ(onFile.flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE), 0);
}

TEST(WindowsWorkstationUsers, AMissingPathIsRefusedInFrench) {
  QTemporaryDir folder;
  const QString missing = folder.filePath(QStringLiteral("absent"));
  try {
    letWorkstationUsersChange(missing);
    FAIL() << "no refusal";
  } catch (const std::runtime_error& error) {
    EXPECT_TRUE(QString::fromStdString(error.what()).startsWith(QStringLiteral("impossible de donner aux utilisateurs")))
        << error.what();
    EXPECT_TRUE(QString::fromStdString(error.what()).contains(QDir::toNativeSeparators(missing))) << error.what();
  }
}

}  // namespace

// The installers lay out the data folder as an administrator; every user of
// the workstation then writes in it, and in the card library's settings
// file when velnara-setup made it. Wine keeps no access lists on its files,
// so the list is checked as it is built, and the call on real paths.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h.
#include <aclapi.h>

#include <stdexcept>

#include <QDir>
#include <QTemporaryDir>

#include "platform/files/GroupSharing.h"
#include "platform/files/WindowsUsersAcl.h"

namespace {

struct Ace {
  ACCESS_MASK mask = 0;
  BYTE flags = 0;
};

std::vector<BYTE> wellKnownSid(WELL_KNOWN_SID_TYPE type) {
  std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
  DWORD size = DWORD(sid.size());
  EXPECT_TRUE(CreateWellKnownSid(type, nullptr, sid.data(), &size));
  return sid;
}

// The "allowed" entries of the list for the SID.
std::vector<Ace> allowedFor(PACL acl, const std::vector<BYTE>& sid) {
  std::vector<Ace> found;
  for (DWORD i = 0; acl && i < acl->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(acl, i, &entry)) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
        EqualSid(&allowed->SidStart, const_cast<BYTE*>(sid.data())))
      found.push_back({allowed->Mask, allowed->Header.AceFlags});
  }
  return found;
}

TEST(WindowsWorkstationUsers, TheListLetsUsersModifyAndAFoldersContentsInheritIt) {
  const std::vector<BYTE> users = wellKnownSid(WinBuiltinUsersSid);
  const std::vector<BYTE> admins = wellKnownSid(WinBuiltinAdministratorsSid);
  // A list as a folder under ProgramData has: administrators in full.
  EXPLICIT_ACCESS_W full{};
  full.grfAccessPermissions = GENERIC_ALL;
  full.grfAccessMode = SET_ACCESS;
  full.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  full.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  full.Trustee.ptstrName = reinterpret_cast<LPWSTR>(const_cast<BYTE*>(admins.data()));
  PACL raw = nullptr;
  ASSERT_EQ(SetEntriesInAclW(1, &full, nullptr, &raw), DWORD(ERROR_SUCCESS));
  const LocalAcl existing(raw);

  const struct {
    const char* what;
    PACL current;
    bool folder;
    BYTE inheritance;
  } cases[] = {
      {"folder", existing.get(), true, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE},
      {"file", existing.get(), false, 0},
      {"no list before", nullptr, false, 0},
  };
  for (const auto& c : cases) {
    DWORD error = 0;
    const LocalAcl updated = withUsersAllowedToChange(c.current, c.folder, error);
    ASSERT_TRUE(updated) << c.what << ": error " << error;
    const std::vector<Ace> granted = allowedFor(updated.get(), users);
    ASSERT_EQ(granted.size(), 1u) << c.what;
    EXPECT_EQ(granted[0].mask & kModifyAccess, kModifyAccess) << c.what;
    EXPECT_EQ(granted[0].mask & (WRITE_DAC | WRITE_OWNER), 0u) << c.what << ": more than Modify";
    EXPECT_EQ(granted[0].flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE), c.inheritance) << c.what;
    // What the list allowed before stays.
    EXPECT_EQ(allowedFor(updated.get(), admins).size(), c.current ? 1u : 0u) << c.what;
  }
}

TEST(WindowsWorkstationUsers, RealPathsAreGrantedAndAMissingOneIsRefusedInFrench) {
  QTemporaryDir folder;
  EXPECT_NO_THROW(letWorkstationUsersChange(folder.path()));
  const QString missing = folder.filePath(QStringLiteral("absent"));
  try {
    letWorkstationUsersChange(missing);
    FAIL() << "no refusal";
  } catch (const std::runtime_error& error) {
    const QString message = QString::fromStdString(error.what());
    EXPECT_TRUE(message.startsWith(QStringLiteral("impossible de donner aux utilisateurs"))) << error.what();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(missing))) << error.what();
  }
}

}  // namespace

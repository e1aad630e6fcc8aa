#pragma once

#include <windows.h>

#include <memory>

struct LocalFreeDeleter {
  void operator()(void* p) const { LocalFree(p); }
};
using LocalAcl = std::unique_ptr<ACL, LocalFreeDeleter>;

// What "Modify" is, for a file or folder.
inline constexpr ACCESS_MASK kModifyAccess = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;

// The access list `current` (null: none) with "Modify" for BUILTIN\Users
// added, as icacls PATH /grant *S-1-5-32-545:M does, and (OI)(CI) for a
// folder, so that what it will hold inherits it. Null, with Windows' error
// code in `error`, when it cannot be built.
LocalAcl withUsersAllowedToChange(PACL current, bool folder, DWORD& error);

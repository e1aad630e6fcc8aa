/*
 * Windows side of the group-sharing helpers. Sharing with a folder group is left to inherited
 * permissions. letWorkstationUsersChange reads the path's access list, adds a Modify entry for the
 * built-in Users group, and writes the list back. Each failure becomes a runtime_error carrying a
 * French message and the Windows error code, and the refusal text sends the user to an
 * administrator or to a reinstall.
 */
#include "platform/files/GroupSharing.h"
#include "platform/files/WindowsUsersAcl.h"

#include <windows.h>
// After windows.h.
#include <aclapi.h>

#include <stdexcept>
#include <string>

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace {

// Builds the French failure message from the native path and the Windows error code.
std::runtime_error refusal(const QString& path, DWORD code) {
  return std::runtime_error(QStringLiteral("impossible de donner aux utilisateurs du poste le droit de modifier %1 "
                                           "(code %2)")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(code)
                                .toStdString());
}

}  // namespace

// The data folder's permissions, set by the installer, are inherited by what
// the program creates in it.
void shareWithTheFolderGroup(const QString&) {}

LocalAcl withUsersAllowedToChange(PACL current, bool folder, DWORD& error) {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD sidSize = sizeof sid;
  // The SID lives in a local buffer of the largest SID size, so it needs no freeing. The trustee
  // points into it, and it is only used before this function returns.
  if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, sid, &sidSize)) {
    error = GetLastError();
    return nullptr;
  }
  EXPLICIT_ACCESS_W access{};
  access.grfAccessPermissions = kModifyAccess;
  access.grfAccessMode = GRANT_ACCESS;
  // A folder's entry is inherited by its subfolders and files; a file gets the entry for itself
  // alone.
  access.grfInheritance = folder ? SUB_CONTAINERS_AND_OBJECTS_INHERIT : NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid);
  PACL updated = nullptr;
  // SetEntriesInAclW merges the new entry with current into a newly allocated list, which LocalAcl
  // frees with LocalFree. On failure, error keeps the code and the result is null.
  error = SetEntriesInAclW(1, &access, current, &updated);
  return LocalAcl(error == ERROR_SUCCESS ? updated : nullptr);
}

void letWorkstationUsersChange(const QString& path) {
  const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
  PACL current = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD rc = GetNamedSecurityInfoW(native.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                   &current, nullptr, &descriptor);
  if (rc != ERROR_SUCCESS) throw refusal(path, rc);
  // current points into the descriptor's memory, so the descriptor is kept until the new list has
  // been built and written.
  const std::unique_ptr<void, LocalFreeDeleter> descriptorOwner(descriptor);
  const LocalAcl updated = withUsersAllowedToChange(current, QFileInfo(path).isDir(), rc);
  if (!updated) throw refusal(path, rc);
  rc = SetNamedSecurityInfoW(const_cast<LPWSTR>(native.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                             nullptr, updated.get(), nullptr);
  if (rc != ERROR_SUCCESS) throw refusal(path, rc);
}

QString sharedFolderRefusal(const QString& folder) {
  return QStringLiteral(
             "Votre compte ne peut pas modifier les données de Velnara (%1).\r"
             "Demandez à un administrateur de donner aux utilisateurs du poste le droit "
             "de modifier ce dossier, ou réinstallez l'application.")
      .arg(folder);
}

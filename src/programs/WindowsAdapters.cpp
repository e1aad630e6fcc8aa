// The Windows adapters of the services that differ from one system to the other.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/codepage/WindowsCodePage.h"
#include "platform/files/WindowsFiles.h"
#include "platform/ini/WindowsProfileIniFile.h"
#include "platform/proxy/WindowsProxyResolver.h"
#include "platform/shell/WindowsShell.h"
#include "platform/signature/AuthenticodeSignature.h"
#include "platform/wmi/WindowsWmiSource.h"
#include "product/PublisherPin.h"
#include "programs/SystemAdapters.h"

// Aggregate initialisation fills the SystemAdapters fields in declaration order, so the list must
// match that order.
SystemAdapters makeSystemAdapters() {
  return {std::make_unique<WindowsFiles>(),
          std::make_unique<WindowsProfileIniFile>(),
          std::make_unique<WindowsWmiSource>(),
          std::make_unique<WindowsCodePage>(),
          makeInstallerSignature(product::kPublisherKeyPin),
          std::make_unique<WindowsProxyResolver>()};
}

// On Windows the installer is checked by Authenticode against the given publisher pin.
std::unique_ptr<InstallerSignature> makeInstallerSignature(const QString& publisherPin) {
  return std::make_unique<AuthenticodeSignature>(publisherPin);
}

std::unique_ptr<Shell> makeSystemShell() { return std::make_unique<WindowsShell>(); }

namespace {

// One of the shell's known folders, without a trailing separator.
QString knownFolder(REFKNOWNFOLDERID id) {
  PWSTR folder = nullptr;
  QString path;
  // When the shell call fails the path stays empty. The buffer is freed on both paths, and
  // CoTaskMemFree accepts null.
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder))) path = QString::fromWCharArray(folder);
  CoTaskMemFree(folder);
  return path;
}

}  // namespace

// Empty when the shell cannot give ProgramData.
QString systemCommonAppData() { return knownFolder(FOLDERID_ProgramData); }

// Empty when the shell cannot give Documents.
QString systemUserDocuments() { return knownFolder(FOLDERID_Documents); }

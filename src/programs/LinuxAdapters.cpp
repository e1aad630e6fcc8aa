// The Linux adapters of the services that differ from one system to the other.
#include <QDir>

#include "platform/codepage/LinuxCodePage.h"
#include "platform/files/LinuxFiles.h"
#include "platform/ini/LinuxProfileIniFile.h"
#include "platform/proxy/LinuxProxyResolver.h"
#include "platform/shell/LinuxShell.h"
#include "platform/signature/CmsSignature.h"
#include "platform/wmi/LinuxWmiSource.h"
#include "product/Product.h"
#include "product/PublisherPin.h"
#include "programs/SystemAdapters.h"

// The braced list fills the SystemAdapters fields in their declaration order, so it must keep that
// order.
SystemAdapters makeSystemAdapters() {
  return {std::make_unique<LinuxFiles>(),
          std::make_unique<LinuxProfileIniFile>(),
          std::make_unique<LinuxWmiSource>(),
          std::make_unique<LinuxCodePage>(),
          makeInstallerSignature(product::kPublisherKeyPin),
          std::make_unique<LinuxProxyResolver>()};
}

// On Linux the installer is checked as a CMS wrapper against the given publisher pin.
std::unique_ptr<InstallerSignature> makeInstallerSignature(const QString& publisherPin) {
  return std::make_unique<CmsSignature>(publisherPin);
}

std::unique_ptr<Shell> makeSystemShell() { return std::make_unique<LinuxShell>(); }

// A build constant; nothing is looked up at run time.
QString systemCommonAppData() { return product::kCommonDataDir; }

// The home folder stands in for Documents.
QString systemUserDocuments() { return QDir::homePath(); }

/*
 * Turns caller options into a full set of folders and URLs, then builds every platform adapter and
 * publishes them as a Platform table. withSystemFolders fills only the empty options. The
 * SystemPlatform constructor builds one Adapters bundle and points each services_ entry into it.
 * These pointers are not owned, so services() is only valid while the SystemPlatform lives.
 */
#include "programs/SystemPlatform.h"

#include <QCoreApplication>
#include <QDir>

#include "app/DataFolders.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/View.h"
#include "platform/WmiSource.h"
#include "platform/card/ApiLecLibrary.h"
#include "platform/db/SqlCipherDatabase.h"
#include "platform/downloader/CurlDownloader.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/xml/LibXmlDocument.h"
#include "programs/SystemAdapters.h"

PlatformOptions withSystemFolders(PlatformOptions options) {
  // applicationDirPath needs a QCoreApplication, so without one the current directory is used.
  if (options.programDir.isEmpty())
    options.programDir = QDir::toNativeSeparators(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                                               : QDir::currentPath());
  // Decided before commonData is filled below. Otherwise commonData would hold the system folder
  // by then, and the fixed settings path would not be chosen.
  if (options.iniFile.isEmpty()) {
    // The settings file has a fixed path of its own, unless the data folder
    // was moved (tests, demos, the terminal runner's option).
    options.iniFile = options.commonData.isEmpty() ? QDir::toNativeSeparators(product::kCardLibrarySettingsPath)
                                                   : cardLibrarySettings(options.commonData);
  }
  if (options.commonData.isEmpty()) options.commonData = systemCommonAppData();
  // Caller-given folders are normalised to native separators too.
  options.commonData = QDir::toNativeSeparators(options.commonData);
  if (options.documents.isEmpty()) options.documents = QDir::toNativeSeparators(systemUserDocuments());
  return options;
}

// Members are built in declaration order, so system and its proxyResolver exist before http and
// downloader take the pointer. They are destroyed in reverse order, so those clients go first.
struct SystemPlatform::Adapters {
  std::unique_ptr<Shell> shell;
  FixedFolders folders;
  SystemClock clock;
  SystemAdapters system = makeSystemAdapters();
  SqlCipherDatabase db;
  CurlHttpClient http;
  CurlDownloader downloader;
  ApiLecLibrary card;
  // The update check waits for the network on the window thread: the client
  // keeps the window alive through the view's pump meanwhile. Both ask the
  // workstation's proxies, which `system` keeps alive as long as them.
  Adapters(View& view, const PlatformOptions& o, std::unique_ptr<Shell> s)
      : shell(std::move(s)),
        folders(o.commonData, o.programDir, o.iniFile, o.documents),
        http([&view] { view.pump(); }, system.proxyResolver.get()) {
    downloader.setProxyResolver(system.proxyResolver.get());
  }
};

SystemPlatform::SystemPlatform(View& view, const PlatformOptions& options, std::unique_ptr<Shell> shell)
    : options_(withSystemFolders(options)) {
  // A null shell means the system's own.
  if (!shell) shell = makeSystemShell();
  adapters_ = std::make_unique<Adapters>(view, options_, std::move(shell));
  Adapters& a = *adapters_;
  // The retry delay changes only when the option was given.
  if (options_.downloadRetryDelay) a.downloader.setRetryDelayForTesting(*options_.downloadRetryDelay);
  services_.view = &view;
  services_.card = &a.card;
  services_.db = &a.db;
  services_.ini = a.system.ini.get();
  // Each call gives a new, independent document.
  services_.newXmlDocument = [] { return std::make_unique<LibXmlDocument>(); };
  services_.http = &a.http;
  services_.downloader = &a.downloader;
  services_.shell = a.shell.get();
  services_.wmi = a.system.wmi.get();
  services_.files = a.system.files.get();
  services_.clock = &a.clock;
  services_.folders = &a.folders;
  services_.codePage = a.system.codePage.get();
  services_.installerSignature = a.system.installerSignature.get();
  services_.updateUrl = options_.updateUrl;
  services_.siteUrl = options_.siteUrl;
}

SystemPlatform::~SystemPlatform() = default;

// Start-up sequence and toolbar of the main window.
#include <QFile>
#include <QFileInfo>

#include "app/DataFolders.h"
#include "app/Tppal.h"
#include "platform/Downloader.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SystemPaths.h"
#include "product/Product.h"

namespace {
// Paths inside the program keep the platform's separator; folder texts that
// end with one keep it.
const QString sep = QString(kPathSeparator);
}  // namespace

void Tppal::FormCreate() {
  AppIdentity& id = identity_;
  id.appli_nom = product::kName;
  id.appli_logiciel = product::kSoftware;
  id.appli_societe = product::kCompany;
  id.appli_version = p.version;

  id.appli_ini_file = p.folders->apiLecIniFile();

  id.appli_dossier_commun = programDataFolder(p.folders->commonAppData());
  id.appli_dossier_apilec = cardLibraryFolder(p.folders->commonAppData()) + sep;
  // The card library takes single-byte text; on this platform that is UTF-8
  // for file names.
  id.appli_dossier_apilec_force = QFile::encodeName(id.appli_dossier_apilec);

  raz_tab();
  forgetReader();

  id.appli_url_update = p.updateUrl.isEmpty() ? product::kUpdateUrl : p.updateUrl;
  id.appli_url_logiciel = p.siteUrl.isEmpty() ? product::kSiteUrl : p.siteUrl;

  raz_etat();

  id.appli_apilec_version = p.files->fileVersion(p.folders->executableDir() + sep + kCardLibraryFile);
  view.setStatusText(statusBarText());

  About_box();
  Creationfiche();

  p.downloader->setLocalFolder(id.appli_dossier_commun);
  id.appli_maj_name = id.appli_dossier_commun + sep + id.appli_logiciel + QStringLiteral("-last.exe");
  // The download writes the installer that update_admin starts, and nothing else.
  p.downloader->setFileName(QFileInfo(id.appli_maj_name).fileName());
}

QString Tppal::statusBarText() const {
  return QStringLiteral("Version ") + identity_.appli_version + QStringLiteral(" (") + identity_.appli_apilec_version +
         QStringLiteral(")");
}

void Tppal::raz_tab() {
  // The page set of this window has no tab headers to hide: pages are only
  // ever chosen by the program.
}

void Tppal::FormCloseQuery() { p.downloader->stop(); }

void Tppal::btn_vitaleClick() {
  view.setButtonVisible(View::Button::btn_diagnostique, false);
  showPage(View::Page::tab_carte);
}

void Tppal::btn_diagnostiqueClick() { showPage(View::Page::tab_debug); }

void Tppal::btn_configClick() { showPage(View::Page::tab_config); }

void Tppal::btn_aboutClick() { showPage(View::Page::tab_about); }

void Tppal::btn_updateClick() {
  asTheOnlyActivity([this] {
    guarded([this] {
      view.setButtonVisible(View::Button::btn_diagnostique, true);
      raz_etat();
      pump();
      showPage(View::Page::tab_update);
      debug_mode();
      pump();
      check_maj();
      pump();
    });
  });
}

void Tppal::btn_quitClick() {
  p.downloader->stop();
  requestTerminate();
}

// Download of the installer offered by the update check, and its launch with
// administrator rights.
#include <cmath>
#include <exception>
#include <memory>
#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "app/Tppal.h"
#include "platform/Clock.h"
#include "platform/Downloader.h"
#include "platform/Files.h"
#include "platform/InstallerSignature.h"
#include "platform/Shell.h"

namespace {
using Button = View::Button;

QString downloadErrorsText(const Downloader& downloader) {
  QString text;
  for (const QString& error : downloader.errors()) text += error + QStringLiteral("\r\n");
  return text;
}

// "%.2n": two decimals with the user's thousands and decimal separators.
QString twoDecimals(double value) { return QLocale().toString(value, 'f', 2); }

// The whole downloaded file; nullopt when it is missing, cannot be read or
// is larger than any installer the download accepts.
std::optional<QByteArray> readInstaller(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // The size first: read(limit) would set aside the whole limit, beyond what
  // a 32-bit program can hold.
  if (file.size() > download_defaults::kMaxFileBytes) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (bytes.size() > download_defaults::kMaxFileBytes || file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

// Why a downloaded installer is not started, for the diagnostic log: with
// it support staff tell a hijacked update from a network fault.
QString refusalReason(const SignatureCheck& check) {
  switch (check.verdict) {
    case SignatureVerdict::Unsigned:
      return QStringLiteral("le fichier téléchargé n'est pas signé");
    case SignatureVerdict::Altered:
      return QStringLiteral("le fichier téléchargé a été modifié après sa signature");
    case SignatureVerdict::OtherPublisher:
      return QStringLiteral("le fichier téléchargé est signé par un autre éditeur") +
             (check.signer.isEmpty() ? QString() : QStringLiteral(" (") + check.signer + QLatin1Char(')'));
    case SignatureVerdict::CertificateNotValidNow:
      return QStringLiteral("le certificat de l'éditeur est expiré ou pas encore valide");
    case SignatureVerdict::Malformed:
    case SignatureVerdict::Signed:
      break;
  }
  return QStringLiteral("la signature du fichier téléchargé est illisible");
}
}  // namespace

void Tppal::setToolbarVisible(bool visible, bool withConfig) {
  for (Button b : {Button::btn_vitale, Button::btn_diagnostique, Button::btn_about, Button::btn_update})
    view.setButtonVisible(b, visible);
  if (withConfig) view.setButtonVisible(Button::btn_config, visible);
  view.setButtonVisible(Button::btn_quit, visible);
}

void Tppal::btn_update_goClick() {
  guarded([this] {
    setToolbarVisible(false, false);
    view.setButtonVisible(Button::btn_update_go, false);
    view.setProgressVisible(true);
    try {
      update_.download_failed = false;
      update_.download_running = true;
      p.downloader->start();
    } catch (const std::exception&) {
      update_.download_running = false;
      // " Gestion" was never hidden: it stays as it is.
      offerDownloadAgain(false);
      return;
    }
    view.setDownloadTextVisible(true);
    view.setEditText(View::Edit::txt_suivi_download, QString());
  });
}

void Tppal::onDataItemProceed(const DownloadState& state) {
  const double done = double(state.bytesProceed) / 1024;
  const double total = double(state.resourceSize) / 1024;
  const double minutes = state.remainingTime / 60;
  view.setEditText(View::Edit::txt_suivi_download, twoDecimals(done) + QStringLiteral(" sur ") + twoDecimals(total) +
                                                       QStringLiteral(" Kb fait, temps restant ") +
                                                       twoDecimals(minutes) + QStringLiteral(" min"));
  // Rounded to the nearest, halves to even (the default rounding mode).
  const double roundedTotal = std::nearbyint(total);
  // With an unknown or tiny size there is no share to show: the bar stays.
  if (roundedTotal > 0) view.setProgressPosition(int(std::nearbyint(std::nearbyint(done) * 100 / roundedTotal)));
}

void Tppal::onError(const QString&, int) {
  update_.download_failed = true;
  offerDownloadAgain(true);
}

void Tppal::offerDownloadAgain(bool withConfig) {
  messageBox(QStringLiteral("Erreur durant le téléchargement..."), downloadErrorsText(*p.downloader),
             View::MessageIcon::Information);
  view.setProgressVisible(false);
  view.setButtonVisible(Button::btn_update_go, true);
  view.setDownloadTextVisible(false);
  view.setEditText(View::Edit::txt_suivi_download, QString());
  setToolbarVisible(true, withConfig);
}

void Tppal::onProcessCompleted() {
  guarded([this] {
    view.setButtonVisible(Button::btn_update_go, false);
    view.setProgressVisible(false);
    view.setDownloadTextVisible(false);
    pump();
    // A transfer that failed may have left an old or partial installer
    // behind: it is never started.
    if (update_.download_failed)
      showLaunchError();
    else
      update_admin();
    pump();
    setToolbarVisible(true, true);
  });
  update_.download_running = false;
}

void Tppal::update_admin() {
  // Read once: the signature is checked on these bytes, and these bytes are
  // what is started, from a copy no other user can change (the data folder
  // is shared by the workstation's users).
  const std::optional<QByteArray> downloaded = readInstaller(identity_.appli_maj_name);
  if (!downloaded) {
    showLaunchError();
    return;
  }
  const SignatureCheck check = p.installerSignature->check(*downloaded, p.clock->now());
  if (check.verdict != SignatureVerdict::Signed) {
    QFile::remove(identity_.appli_maj_name);
    AddDebugText(QStringLiteral("Mise à jour refusée : ") + refusalReason(check) + QStringLiteral("\r\n"), fsBold,
                 colors::red);
    showLaunchError();
    return;
  }
  std::unique_ptr<PrivateFile> launched;
  try {
    launched = p.files->writePrivateFile(QFileInfo(identity_.appli_maj_name).fileName(), check.installer);
  } catch (const std::exception&) {
    showLaunchError();
    return;
  }
  if (p.shell->runAsAdministrator(launched->path())) {
    // The installer runs from it after this program has ended.
    launched->keep();
    requestTerminate();
  } else {
    showLaunchError();
  }
}

void Tppal::showLaunchError() {
  messageBox(QStringLiteral("Erreur Lancement Mise à Jour..."),
             QStringLiteral("Impossible de lancer la mise à jour ! \rVeuillez relancer la procédure"),
             View::MessageIcon::Information);
}

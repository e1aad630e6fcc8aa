#pragma once

#include <QString>

#include "platform/SystemPaths.h"
#include "product/Product.h"

// The folders and files of an installation under the machine-wide
// application-data folder (CAD), built here only, for the program and for
// velnara-setup.

// CAD/Trelvo/velna: the configuration database, the certificate and the
// downloaded installer.
inline QString programDataFolder(const QString& commonAppData) {
  return commonAppData + kPathSeparator + product::kCompany + kPathSeparator + product::kSoftware;
}

// CAD/Trelvo/velna/velna.mvd: the configuration database.
inline QString configurationDatabase(const QString& commonAppData) {
  return programDataFolder(commonAppData) + kPathSeparator + product::kDatabaseFile;
}

// CAD/Trelvo/velna/velnara.pdf: the last certificate written.
inline QString certificateFile(const QString& commonAppData) {
  return programDataFolder(commonAppData) + kPathSeparator + product::kCertificateFile;
}

// CAD/Trelvo/velna/velna-last.exe: the installer the update downloads.
inline QString downloadedUpdate(const QString& commonAppData) {
  return programDataFolder(commonAppData) + kPathSeparator + product::kSoftware + QStringLiteral("-last.exe");
}

// CAD/santesocial/api_lec: the card library's folder and its settings file.
inline QString cardLibraryFolder(const QString& commonAppData) {
  return commonAppData + kPathSeparator + QStringLiteral("santesocial") + kPathSeparator + QStringLiteral("api_lec");
}

// CAD/santesocial/api_lec/api_lec.ini, where the data folder was moved (the
// settings file has a fixed path of its own on a workstation).
inline QString cardLibrarySettings(const QString& commonAppData) {
  return cardLibraryFolder(commonAppData) + kPathSeparator + product::kCardLibrarySettingsFile;
}

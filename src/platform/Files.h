#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/CertificateFile.h"
#include "platform/PrivateFile.h"

// File-system facts the steps rely on.
class Files {
 public:
  virtual ~Files() = default;
  // True for an existing file; false for a folder or a missing path.
  virtual bool fileExists(const QString& path) const = 0;
  // Opens the file for reading and gives its size in bytes as a signed 32-bit
  // number; throws std::runtime_error when it cannot be opened.
  virtual qint32 fileSize(const QString& path) const = 0;
  // The four-part file version stored in a library file, or empty.
  virtual QString fileVersion(const QString& path) const = 0;
  // Opens or creates the certificate file and takes it over; throws
  // CertificateFileRefused for a link or anything but a plain file with one
  // name (left untouched), std::system_error when it cannot be created or is
  // held by another.
  virtual std::unique_ptr<CertificateFile> openCertificateFile(const QString& path) const = 0;
  // Writes the bytes as fileName in a new folder of this user's own, where
  // no other user can change or replace them; throws std::system_error
  // when the system refuses.
  virtual std::unique_ptr<PrivateFile> writePrivateFile(const QString& fileName, const QByteArray& bytes) const = 0;
};

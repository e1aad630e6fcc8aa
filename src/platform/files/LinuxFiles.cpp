/*
 * Answers the platform's file questions on Linux by handing each one on. Existence and size come
 * from Qt, the version from the ELF note reader, and certificate and private files go to their own
 * classes, which do the opening, locking, writing and removal.
 */
#include "platform/files/LinuxFiles.h"

#include <QFile>
#include <QFileInfo>
#include <limits>
#include <stdexcept>

#include "platform/files/ElfFileVersion.h"
#include "platform/files/LinuxCertificateFile.h"
#include "platform/files/LinuxPrivateFile.h"

// An empty path answers false without asking the file system; a folder or a missing path answers
// false too.
bool LinuxFiles::fileExists(const QString& path) const { return !path.isEmpty() && QFileInfo(path).isFile(); }

qint32 LinuxFiles::fileSize(const QString& path) const {
  QFile file(path);
  // A file that cannot be opened throws instead of giving 0, so it is never mistaken for an empty
  // file.
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot open file for reading: " + path.toStdString() + " (" +
                             file.errorString().toStdString() + ")");
  }
  return static_cast<qint32>(std::min<qint64>(file.size(), std::numeric_limits<qint32>::max()));
}

QString LinuxFiles::fileVersion(const QString& path) const { return readElfFileVersion(path); }

std::unique_ptr<CertificateFile> LinuxFiles::openCertificateFile(const QString& path) const {
  return std::make_unique<LinuxCertificateFile>(path);
}

std::unique_ptr<PrivateFile> LinuxFiles::writePrivateFile(const QString& fileName, const QByteArray& bytes) const {
  return std::make_unique<LinuxPrivateFile>(fileName, bytes);
}

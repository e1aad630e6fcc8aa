/*
 * Windows side of the platform's file questions. Existence and size come through Qt, the version
 * from the file's version resource, and certificate and private files are handed to their own
 * classes.
 */
#include "platform/files/WindowsFiles.h"

#include <windows.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/files/WindowsCertificateFile.h"
#include "platform/files/WindowsPrivateFile.h"

bool WindowsFiles::fileExists(const QString& path) const { return !path.isEmpty() && QFileInfo(path).isFile(); }

qint32 WindowsFiles::fileSize(const QString& path) const {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot open file for reading: " + path.toStdString() + " (" +
                             file.errorString().toStdString() + ")");
  }
  // A size past the signed 32-bit range, such as 3 GiB, is capped at 2147483647 instead of
  // wrapping.
  return static_cast<qint32>(std::min<qint64>(file.size(), std::numeric_limits<qint32>::max()));
}

QString WindowsFiles::fileVersion(const QString& path) const {
  const QString native = QDir::toNativeSeparators(path);
  const auto* name = reinterpret_cast<const wchar_t*>(native.utf16());
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(name, &ignored);
  // A file with no version resource (size 0), or one whose resource cannot be read, gives an empty
  // string, not an error.
  if (size == 0) return {};
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(name, 0, size, block.data())) return {};
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root block "\\" holds the fixed-size version info. A shorter answer is refused, so no
  // field is read past its end.
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
      length < sizeof *fixed)
    return {};
  return QStringLiteral("%1.%2.%3.%4")
      .arg(HIWORD(fixed->dwFileVersionMS))
      .arg(LOWORD(fixed->dwFileVersionMS))
      .arg(HIWORD(fixed->dwFileVersionLS))
      .arg(LOWORD(fixed->dwFileVersionLS));
}

std::unique_ptr<CertificateFile> WindowsFiles::openCertificateFile(const QString& path) const {
  return std::make_unique<WindowsCertificateFile>(path);
}

std::unique_ptr<PrivateFile> WindowsFiles::writePrivateFile(const QString& fileName, const QByteArray& bytes) const {
  return std::make_unique<WindowsPrivateFile>(fileName, bytes);
}

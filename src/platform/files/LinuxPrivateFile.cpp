#include "platform/files/LinuxPrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <QDir>
#include <QFile>

namespace {

[[noreturn]] void throwSystemError(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// The user's runtime folder when the session has one (it is the user's
// alone, mode 0700, and emptied at logout), else the temporary folder; the
// new folder made in it is the user's alone either way.
QString parentFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  struct stat info {};
  if (!runtime.isEmpty() && ::stat(runtime.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
      info.st_uid == ::geteuid() && (info.st_mode & 077) == 0)
    return QFile::decodeName(runtime);
  return QDir::tempPath();
}

void writeAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, size_t(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      throwSystemError("write");
    }
    data += written;
    left -= written;
  }
}

}  // namespace

LinuxPrivateFile::LinuxPrivateFile(const QString& fileName, const QByteArray& bytes) {
  if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
    throw std::system_error(EINVAL, std::generic_category(), "private file name");
  // mkdtemp makes the folder with mode 0700: nobody else may enter it, so
  // nobody else can replace what is written in it.
  QByteArray folder = QFile::encodeName(parentFolder() + QStringLiteral("/velnara-update-XXXXXX"));
  if (::mkdtemp(folder.data()) == nullptr) throwSystemError("mkdtemp");
  folder_ = QFile::decodeName(folder);
  path_ = folder_ + QLatin1Char('/') + fileName;
  const int fd =
      ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) {
    const int error = errno;
    ::rmdir(folder.constData());
    throw std::system_error(error, std::generic_category(), "open");
  }
  int error = 0;
  try {
    writeAll(fd, bytes);
    if (::fsync(fd) != 0) throwSystemError("fsync");
  } catch (const std::system_error& e) {
    error = e.code().value();
  }
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) {
    ::unlink(QFile::encodeName(path_).constData());
    ::rmdir(folder.constData());
    throw std::system_error(error, std::generic_category(), "writing the private file");
  }
}

LinuxPrivateFile::~LinuxPrivateFile() {
  if (kept_) return;
  ::unlink(QFile::encodeName(path_).constData());
  ::rmdir(QFile::encodeName(folder_).constData());
}

void LinuxPrivateFile::keep() { kept_ = true; }

/*
 * Writes bytes into a new file inside a freshly made, uniquely named folder under the user's
 * temporary folder. It flushes the file, then reopens it for reading only and holds that handle
 * until destruction. On any failure the file and folder are removed before the error is thrown.
 * The destructor releases the handle and, unless keep() was called, deletes the file and its
 * folder.
 */
#include "platform/files/WindowsPrivateFile.h"

#include <windows.h>

#include <algorithm>
#include <system_error>

#include <QDir>
#include <QUuid>

namespace {

// The default reads GetLastError at the call. Callers that saved a code earlier pass it
// explicitly, because a cleanup call in between may have changed the last error.
[[noreturn]] void throwSystemError(const char* what, DWORD error = GetLastError()) {
  throw std::system_error(static_cast<int>(error), std::system_category(), what);
}

const wchar_t* wide(const QString& text) { return reinterpret_cast<const wchar_t*>(text.utf16()); }

// The user's own temporary folder (under the user's profile: other users
// may not write there).
QString userTemporaryFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // GetTempPathW returns the length without the terminating null, or the size it needs when the
  // buffer is too small, so a result over MAX_PATH means the path did not fit.
  if (length == 0 || length > MAX_PATH) throwSystemError("GetTempPathW");
  return QString::fromWCharArray(buffer, int(length));
}

void writeAll(HANDLE file, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    DWORD written = 0;
    // WriteFile takes a DWORD count, so the bytes go in pieces of at most 1 GiB; 3 GiB takes three
    // calls.
    const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, qsizetype(1) << 30));
    if (!WriteFile(file, data, chunk, &written, nullptr)) throwSystemError("WriteFile");
    // A write that moves nothing would loop forever, so it is reported as a full disk.
    if (written == 0) throwSystemError("WriteFile", ERROR_DISK_FULL);
    data += written;
    left -= written;
  }
}

}  // namespace

WindowsPrivateFile::WindowsPrivateFile(const QString& fileName, const QByteArray& bytes) {
  // Only bare names are taken, so the file always lands directly in the new folder.
  if (fileName.isEmpty() || fileName.contains(QLatin1Char('\\')) || fileName.contains(QLatin1Char('/')))
    throwSystemError("private file name", ERROR_INVALID_NAME);
  // Id128 gives 32 hex digits without braces. GetTempPathW's result already ends with a backslash,
  // so none is added.
  folder_ = QDir::toNativeSeparators(userTemporaryFolder() + QStringLiteral("velnara-update-") +
                                     QUuid::createUuid().toString(QUuid::Id128));
  if (!CreateDirectoryW(wide(folder_), nullptr)) throwSystemError("CreateDirectoryW");
  path_ = folder_ + QLatin1Char('\\') + fileName;
  // CREATE_NEW fails if the file already exists, and share mode 0 keeps everyone else out while
  // the bytes are written.
  const HANDLE writer = CreateFileW(wide(path_), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writer == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    RemoveDirectoryW(wide(folder_));
    throwSystemError("CreateFileW", error);
  }
  DWORD error = 0;
  try {
    writeAll(writer, bytes);
    if (!FlushFileBuffers(writer)) throwSystemError("FlushFileBuffers");
  } catch (const std::system_error& e) {
    error = static_cast<DWORD>(e.code().value());
  }
  // A failed close counts only when nothing failed before it, so the first error is the one
  // reported.
  if (!CloseHandle(writer) && error == 0) error = GetLastError();
  // Held from now on for reading only, sharing nothing but reading: nobody
  // may write, rename or delete it while the installer is being started.
  const HANDLE reader = error != 0 ? INVALID_HANDLE_VALUE
                                   : CreateFileW(wide(path_), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  // If the writer closed cleanly but the reopening fails, the reopening's error is reported.
  if (error == 0 && reader == INVALID_HANDLE_VALUE) error = GetLastError();
  if (error != 0) {
    DeleteFileW(wide(path_));
    RemoveDirectoryW(wide(folder_));
    throwSystemError("writing the private file", error);
  }
  handle_ = reinterpret_cast<std::intptr_t>(reader);
}

WindowsPrivateFile::~WindowsPrivateFile() {
  // The reading handle is closed first, because the file cannot be deleted while that handle,
  // opened without delete sharing, is held.
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  if (kept_) return;
  DeleteFileW(wide(path_));
  RemoveDirectoryW(wide(folder_));
}

void WindowsPrivateFile::keep() { kept_ = true; }

#pragma once

#include <algorithm>
#include <cstddef>

#include <QByteArray>

// Texts the card-reader library writes into our buffers end at their first
// NUL byte, but the library may fill a buffer to its last byte without one:
// every read stops at the buffer's end. They are single-byte text in the
// library's code page (Platform::codePage decodes them).
inline QByteArray bytesUpToNul(const char* buffer, std::size_t capacity) {
  const char* end = std::find(buffer, buffer + capacity, '\0');
  return QByteArray(buffer, static_cast<qsizetype>(end - buffer));
}

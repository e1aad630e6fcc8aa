/*
 * A small RFB (VNC) client that talks over loopback TCP, so a test can see and drive the screen of
 * a program it started. connect opens the socket and runs the handshake. The handshake agrees on a
 * protocol version and on no security, reads the framebuffer size, and asks for 32-bit pixels in
 * raw encoding. Only after that do grab and typeKey work. grab asks for the whole screen and
 * copies the raw rectangles into a QImage, and typeKey sends a key press followed by its release.
 * Every failure path ends in fail, which keeps the reason for error() and closes the socket, so
 * later calls report not connected.
 */
#include "LinuxVncClient.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// RFB sends integers most significant byte first; for example, the bytes 00 00 03 20 give 800.
uint32_t readBigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t readBigEndian16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }
void putBigEndian16(unsigned char* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

// RFB security type 1 means no authentication, and it is the only type this client accepts.
constexpr uint8_t securityNone = 1;
constexpr uint8_t setPixelFormatMessage = 0;
constexpr uint8_t setEncodingsMessage = 2;
constexpr uint8_t updateRequestMessage = 3;
constexpr uint8_t keyEventMessage = 4;
constexpr uint8_t framebufferUpdateMessage = 0;
constexpr int32_t rawEncoding = 0;

}  // namespace

VncClient::~VncClient() {
  if (socket_ >= 0) ::close(socket_);
}

// Binding to port 0 makes the kernel pick an unused loopback port, which getsockname reads back.
// The socket is closed before returning, so nothing keeps the port reserved until the program
// binds it. Returns 0 on any failure.
uint16_t VncClient::freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  uint16_t port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(s);
  return port;
}

// Always returns false, so that callers can write return fail(...).
bool VncClient::fail(const QString& why) {
  error_ = why;
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  return false;
}

// recv may deliver fewer bytes than asked for, so this loops until the buffer is full. A return of
// zero or less, including an interrupted call, counts as a closed connection.
bool VncClient::readExactly(void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::recv(socket_, p, size, 0);
    if (got <= 0) return fail(QStringLiteral("connection closed during the handshake"));
    p += got;
    size -= size_t(got);
  }
  return true;
}

bool VncClient::writeAll(const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE and ending the whole test
    // process. The send fails instead and is reported through fail.
    const ssize_t sent = ::send(socket_, p, size, MSG_NOSIGNAL);
    if (sent <= 0) return fail(QStringLiteral("connection closed while writing"));
    p += sent;
    size -= size_t(sent);
  }
  return true;
}

bool VncClient::connect(uint16_t port) {
  // Closing any earlier socket lets a caller retry connect in a loop until the server listens.
  if (socket_ >= 0) ::close(socket_);
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  return handshake();
}

bool VncClient::handshake() {
  // Protocol version: answer with the server's own.
  std::array<char, 12> version{};
  if (!readExactly(version.data(), version.size())) return false;
  if (std::memcmp(version.data(), "RFB 003.", 8) != 0) return fail(QStringLiteral("not an RFB server"));
  if (!writeAll(version.data(), version.size())) return false;
  // The three digits after "RFB 003." give the minor version; for example, "RFB 003.008\n" gives
  // 8.
  const int minor = std::atoi(std::string(version.data() + 8, 3).c_str());

  // In 3.3 the server names the security type as a 4-byte word. From 3.7 the server lists types
  // and the client answers with one byte, and only 3.8 and later send a 4-byte result, where 0
  // means success.
  if (minor < 7) {
    // 3.3: the server picks the security type.
    unsigned char type[4];
    if (!readExactly(type, sizeof type)) return false;
    if (readBigEndian32(type) != securityNone) return fail(QStringLiteral("server wants authentication"));
  } else {
    uint8_t count = 0;
    if (!readExactly(&count, 1) || count == 0) return fail(QStringLiteral("no security type offered"));
    // The count is a single byte, so 255 slots hold any list.
    std::array<uint8_t, 255> types{};
    if (!readExactly(types.data(), count)) return false;
    if (!writeAll(&securityNone, 1)) return false;
    if (minor >= 8) {
      unsigned char result[4];
      if (!readExactly(result, sizeof result)) return false;
      if (readBigEndian32(result) != 0) return fail(QStringLiteral("security handshake refused"));
    }
  }

  // A shared flag of 1 asks the server to keep other clients connected.
  const uint8_t shared = 1;
  if (!writeAll(&shared, 1)) return false;
  // ServerInit: size, pixel format, then the desktop name.
  unsigned char init[24];
  if (!readExactly(init, sizeof init)) return false;
  width_ = readBigEndian16(init);
  height_ = readBigEndian16(init + 2);
  std::string name(readBigEndian32(init + 20), '\0');
  // The name is read only to take it out of the stream before the next messages.
  if (!name.empty() && !readExactly(name.data(), name.size())) return false;
  return askForTrueColourPixels();
}

bool VncClient::askForTrueColourPixels() {
  // 32 bits per pixel, little-endian, red in bits 16-23, green 8-15, blue 0-7:
  // the layout of QImage::Format_RGB32.
  const unsigned char pixelFormat[20] = {
      setPixelFormatMessage, 0, 0, 0, 32, 24, 0, 1, 0, 255, 0, 255, 0, 255, 16, 8, 0, 0, 0, 0};
  // A SetEncodings message with a count of 1 that lists only raw encoding.
  const unsigned char encodings[8] = {setEncodingsMessage, 0, 0, 1, 0, 0, 0, uint8_t(rawEncoding)};
  return writeAll(pixelFormat, sizeof pixelFormat) && writeAll(encodings, sizeof encodings);
}

std::optional<QImage> VncClient::grab() {
  if (socket_ < 0) {
    fail(QStringLiteral("not connected"));
    return std::nullopt;
  }
  // An update request with incremental set to 0 and a region from (0,0) over the full size, so
  // that every grab receives the whole screen.
  unsigned char request[10] = {updateRequestMessage, 0};
  putBigEndian16(request + 6, uint16_t(width_));
  putBigEndian16(request + 8, uint16_t(height_));
  if (!writeAll(request, sizeof request)) return std::nullopt;

  unsigned char header[4];
  if (!readExactly(header, sizeof header)) return std::nullopt;
  if (header[0] != framebufferUpdateMessage) {
    fail(QStringLiteral("unexpected server message %1").arg(header[0]));
    return std::nullopt;
  }
  QImage screen(width_, height_, QImage::Format_RGB32);
  // Any area that no rectangle covers stays black.
  screen.fill(Qt::black);
  for (int n = readBigEndian16(header + 2); n > 0; --n) {
    unsigned char rect[12];
    if (!readExactly(rect, sizeof rect)) return std::nullopt;
    const int x = readBigEndian16(rect), y = readBigEndian16(rect + 2);
    const int w = readBigEndian16(rect + 4), h = readBigEndian16(rect + 6);
    // A rectangle that is not raw, or that reaches past the screen, could not be placed, so it
    // ends the connection.
    if (int32_t(readBigEndian32(rect + 8)) != rawEncoding || x + w > width_ || y + h > height_) {
      fail(QStringLiteral("unexpected rectangle"));
      return std::nullopt;
    }
    // Raw pixels arrive row by row, 4 bytes each in the requested layout, so each row goes
    // straight into its scanline at byte offset x*4.
    for (int row = 0; row < h; ++row)
      if (!readExactly(screen.scanLine(y + row) + x * 4, size_t(w) * 4)) return std::nullopt;
  }
  return screen;
}

bool VncClient::typeKey(uint32_t keysym) {
  if (socket_ < 0) return fail(QStringLiteral("not connected"));
  // The key is sent down (1) and then up (0), one whole press.
  for (uint8_t down : {uint8_t(1), uint8_t(0)}) {
    const unsigned char message[8] = {
        keyEventMessage,      down,           0, 0, uint8_t(keysym >> 24), uint8_t(keysym >> 16),
        uint8_t(keysym >> 8), uint8_t(keysym)};
    if (!writeAll(message, sizeof message)) return false;
  }
  return true;
}

#include "support/http/LoopbackSocket.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
// The port is left at 0, so bind lets the system pick a free one.
sockaddr_in loopback() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}
}  // namespace

LoopbackListener listenOnLoopback(int backlog) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback();
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener, backlog) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // A failure at any step closes a socket that was opened before the throw.
    if (listener >= 0) ::close(listener);
    throw std::runtime_error("the test server cannot listen");
  }
  // getsockname has written the chosen port into address in network byte order; ntohs turns it
  // back.
  return {listener, ntohs(address.sin_port)};
}

std::optional<SocketHandle> acceptWithin(SocketHandle listener, int milliseconds, int ioSeconds) {
  pollfd waiting{static_cast<int>(listener), POLLIN, 0};
  // A timeout (0) and an error (negative) both give no connection.
  if (::poll(&waiting, 1, milliseconds) <= 0) return std::nullopt;
  const int connection = ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) return std::nullopt;
  // These limits make a blocked read or write fail after ioSeconds instead of waiting forever.
  const timeval limit{ioSeconds, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  return connection;
}

void closeSocket(SocketHandle socket) { ::close(static_cast<int>(socket)); }

int closedPort() {
  const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback();
  socklen_t length = sizeof address;
  ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(descriptor);  // bound but never listening: connections are refused
  return ntohs(address.sin_port);
}

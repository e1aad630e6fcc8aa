#include "support/http/LoopbackSocket.h"

#include <winsock2.h>

#include <mutex>
#include <stdexcept>

namespace {
// If WSAStartup fails, the throw leaves the once_flag unset, so a later call tries again.
void startWinsock() {
  static std::once_flag started;
  std::call_once(started, [] {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("Winsock does not start");
  });
}

sockaddr_in loopback() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}
}  // namespace

LoopbackListener listenOnLoopback(int backlog) {
  // No Winsock socket call succeeds before WSAStartup, so each entry point that makes a socket
  // starts Winsock first.
  startWinsock();
  const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback();
  int length = sizeof address;
  if (listener == INVALID_SOCKET || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener, backlog) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener != INVALID_SOCKET) ::closesocket(listener);
    throw std::runtime_error("the test server cannot listen");
  }
  return {static_cast<SocketHandle>(listener), ntohs(address.sin_port)};
}

std::optional<SocketHandle> acceptWithin(SocketHandle listener, int milliseconds, int ioSeconds) {
  // On a listening socket, POLLRDNORM signals a pending connection; a timeout or error gives no
  // connection.
  WSAPOLLFD waiting{static_cast<SOCKET>(listener), POLLRDNORM, 0};
  if (::WSAPoll(&waiting, 1, milliseconds) <= 0) return std::nullopt;
  const SOCKET connection = ::accept(static_cast<SOCKET>(listener), nullptr, nullptr);
  if (connection == INVALID_SOCKET) return std::nullopt;
  // Winsock takes these timeouts as a DWORD of milliseconds, where Linux takes a timeval: an
  // ioSeconds of 5 becomes 5000.
  const DWORD limit = static_cast<DWORD>(ioSeconds) * 1000;
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
  ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
  return static_cast<SocketHandle>(connection);
}

void closeSocket(SocketHandle socket) { ::closesocket(static_cast<SOCKET>(socket)); }

int closedPort() {
  // closedPort can be the first socket call in a process (TinyProxy calls it in its constructor),
  // so it starts Winsock too.
  startWinsock();
  const SOCKET descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback();
  int length = sizeof address;
  ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
  ::closesocket(descriptor);  // bound but never listening: connections are refused
  return ntohs(address.sin_port);
}

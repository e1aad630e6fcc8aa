#pragma once

#include <cstdint>
#include <optional>

// The few socket operations of the tests' own servers on 127.0.0.1, over
// the system's sockets (LinuxLoopbackSocket.cpp, WindowsLoopbackSocket.cpp).
using SocketHandle = std::intptr_t;

struct LoopbackListener {
  SocketHandle socket;
  int port;
};

// A listening TCP socket on 127.0.0.1 with a port of its own; throws when
// there is none.
LoopbackListener listenOnLoopback(int backlog);

// A connection accepted within the time, with reads and writes limited to
// ioSeconds each, so that a silent client cannot hold the server.
std::optional<SocketHandle> acceptWithin(SocketHandle listener, int milliseconds, int ioSeconds);

void closeSocket(SocketHandle socket);

// A port on 127.0.0.1 that nothing listens on.
int closedPort();

#pragma once

#include <string>
#include <vector>

#include <QTemporaryDir>

// A real HTTP proxy on 127.0.0.1 for the length of a test: tinyproxy (the
// Debian package) with a configuration of its own, started on the machine's
// side through the host tools, so also for the Windows build under Wine.
// It tunnels CONNECT to any port of the machine.
class TinyProxy {
 public:
  // With a user name, the proxy asks for it and its password (Basic).
  explicit TinyProxy(const std::string& user = {}, const std::string& password = {});
  ~TinyProxy();
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:<port>", and the same as a proxy URL, with the credentials
  // given (none when empty).
  std::string hostAndPort() const;
  std::string url(const std::string& user = {}, const std::string& password = {}) const;
  // The CONNECT targets ("localhost:4433") it was asked for, in order, from
  // its log.
  std::vector<std::string> connects() const;
  std::string log() const;

 private:
  QTemporaryDir folder_;
  int port_ = -1;
  std::string pid_;
};

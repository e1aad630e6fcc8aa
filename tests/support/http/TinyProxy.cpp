/*
 * Runs tinyproxy on the host through hosttools. The constructor writes a configuration into a
 * temporary folder and starts the proxy detached. It keeps the proxy's process id and waits until
 * the log reports that connections are accepted. The destructor kills the process and waits until
 * it is gone. log() and connects() read the log file afresh on each call.
 */
#include "support/http/TinyProxy.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <QDir>

#include "support/host/HostTools.h"
#include "support/http/LoopbackSocket.h"

namespace {

std::string readFile(const QString& path) {
  std::ifstream file(QDir::toNativeSeparators(path).toStdString(), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Single quotes keep the shell from splitting the path on spaces or expanding it.
std::string quoted(const std::string& path) { return '\'' + path + '\''; }

}  // namespace

// closedPort() gives a loopback port that is free when chosen; tinyproxy then listens on it.
TinyProxy::TinyProxy(const std::string& user, const std::string& password) : port_(closedPort()) {
  if (!folder_.isValid()) throw std::runtime_error("no folder for the proxy's files");
  // Paths in the configuration and in the shell command are the host's, which differ from the
  // program's under Wine.
  const auto hostFile = [this](const char* name) {
    return hosttools::hostPath(QDir::toNativeSeparators(folder_.filePath(QString::fromLatin1(name))).toStdString());
  };
  // Binary: on Windows a text stream would end its lines in CR LF, which
  // tinyproxy does not read.
  std::ofstream conf(QDir::toNativeSeparators(folder_.filePath(QStringLiteral("tinyproxy.conf"))).toStdString(),
                     std::ios::binary);
  conf << "Port " << port_ << "\nListen 127.0.0.1\nAllow 127.0.0.1\n"
       << "LogFile \"" << hostFile("tinyproxy.log") << "\"\nLogLevel Info\nMaxClients 20\nTimeout 30\n";
  // Without a user, there is no BasicAuth line, and the proxy asks for no credentials.
  if (!user.empty()) conf << "BasicAuth " << user << ' ' << password << '\n';
  conf.close();

  // In its own session, its output in a file: the shell that starts it
  // returns at once, and nothing holds the host tools' pipe.
  const hosttools::Result started =
      hosttools::run("setsid tinyproxy -d -c " + quoted(hostFile("tinyproxy.conf")) + " </dev/null >" +
                     quoted(hostFile("tinyproxy.out")) + " 2>&1 & echo $!");
  if (started.exitCode != 0) throw std::runtime_error("tinyproxy did not start: " + started.output);
  // echo $! prints the background process id; only the leading digits are kept, e.g. "12345" from
  // "12345\n".
  pid_ = started.output.substr(0, started.output.find_first_not_of("0123456789"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls the log every 20 ms for up to 10 s; on timeout, the error carries the log and the
  // proxy's own output.
  while (log().find("Accepting connections") == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("tinyproxy is not listening: " + log() + readFile(folder_.filePath("tinyproxy.out")));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TinyProxy::~TinyProxy() {
  // kill -0 only tests whether the process still exists, so the loop ends once tinyproxy has gone,
  // before folder_ is removed.
  if (!pid_.empty()) hosttools::run("kill " + pid_ + "; while kill -0 " + pid_ + " 2>/dev/null; do sleep 0.02; done");
}

std::string TinyProxy::hostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::string TinyProxy::url(const std::string& user, const std::string& password) const {
  return "http://" + (user.empty() ? std::string() : user + ':' + password + '@') + hostAndPort();
}

std::string TinyProxy::log() const { return readFile(folder_.filePath(QStringLiteral("tinyproxy.log"))); }

std::vector<std::string> TinyProxy::connects() const {
  // "CONNECT   Dec 13 19:16:22.996 [2319]: Request (file descriptor 5): CONNECT localhost:1 HTTP/1.1"
  static const std::string kRequest = "): CONNECT ";
  std::vector<std::string> targets;
  std::istringstream lines(log());
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(kRequest);
    if (at == std::string::npos) continue;
    const size_t start = at + kRequest.size();
    // The target runs up to the next space, giving "localhost:1" for the sample line, or the rest
    // of the line when no space follows.
    targets.push_back(line.substr(start, line.find(' ', start) - start));
  }
  return targets;
}

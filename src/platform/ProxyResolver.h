#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// How the way to a server was found, for the diagnostic log.
enum class ProxySource {
  None,         // no proxy configured anywhere: direct
  Environment,  // the https_proxy, all_proxy and no_proxy variables
  Settings,     // the user's or the desktop's settings: a fixed proxy and its exceptions
  Pac,          // a PAC script at the address the settings give
  Wpad,         // automatic detection (WPAD)
  MachineWide,  // the machine's own WinHTTP proxy, set by its administrator
};

// One way to a server: through a proxy, or direct.
struct ProxyRoute {
  // "http://[user:password@]host:port" (or socks4://, socks5://...); empty: direct.
  QString proxy;

  bool isDirect() const { return proxy.isEmpty(); }
  // "host:port" of the proxy, never its credentials; empty when direct.
  QString hostAndPort() const {
    if (isDirect()) return {};
    const QUrl url(proxy);
    return url.host() + QLatin1Char(':') + QString::number(url.port(1080));
  }
  friend bool operator==(const ProxyRoute&, const ProxyRoute&) = default;
};

// The ways to try for one address, in order, and where they came from.
struct ProxyPlan {
  QList<ProxyRoute> routes{ProxyRoute{}};  // never empty; a connection failure moves to the next
  ProxySource source = ProxySource::None;
  friend bool operator==(const ProxyPlan&, const ProxyPlan&) = default;
};

// Finds the proxies the workstation's settings give for an address, as the
// system's own HTTP stack would: Windows' Internet settings and WinHTTP,
// the desktop's settings and the environment on Linux.
class ProxyResolver {
 public:
  virtual ~ProxyResolver() = default;
  // Safe to call from any thread. Bounded in time by the resolver itself: a
  // discovery (WPAD, a PAC script) that fails or takes longer than a few
  // seconds gives direct.
  virtual ProxyPlan planFor(const QString& url) const = 0;
};

// How an exchange went, for the diagnostic log.
struct ProxyUse {
  enum class Outcome {
    NotTried,                // no exchange yet
    Reached,                 // the route was taken (whatever the server then answered)
    ProxyUnreachable,        // no proxy of the plan answered, and no route was left
    IdentificationRequired,  // the proxy answered 407 and accepted no identification we had
  };
  ProxySource source = ProxySource::None;
  QString proxy;  // "host:port" of the last proxy tried; empty when that route was direct
  Outcome outcome = Outcome::NotTried;
  friend bool operator==(const ProxyUse&, const ProxyUse&) = default;
};

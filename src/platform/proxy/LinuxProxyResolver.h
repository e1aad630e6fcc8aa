#pragma once

#include <chrono>

#include <QStringList>

#include "platform/ProxyResolver.h"

// The proxies of a Linux workstation, as libproxy finds them for the
// desktop's own programs: the GNOME settings in a GNOME session (a fixed
// proxy and its exceptions, or a PAC script), the https_proxy, http_proxy
// and no_proxy variables otherwise. Without libproxy, the variables as
// libcurl reads them (LinuxEnvironmentProxy.h).
class LinuxProxyResolver : public ProxyResolver {
 public:
  // A discovery that outlives discoveryLimit gives direct.
  explicit LinuxProxyResolver(std::chrono::milliseconds discoveryLimit = std::chrono::seconds(5));

  ProxyPlan planFor(const QString& url) const override;

  // The routes of libproxy's answer ("direct://", "http://host:port",
  // "socks://host:port", ...), in its order, each once; what libcurl cannot
  // use is left out. Direct when nothing is left.
  static QList<ProxyRoute> routesFromAnswer(const QStringList& answer);

 private:
  std::chrono::milliseconds discoveryLimit_;
};

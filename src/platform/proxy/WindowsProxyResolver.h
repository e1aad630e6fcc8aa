#pragma once

#include <chrono>

#include "platform/ProxyResolver.h"

// The proxy as Windows' own updaters find it: the user's Internet settings
// first (automatic detection, then the PAC address, then the fixed proxy and
// its exceptions), then the machine's WinHTTP proxy (netsh winhttp), else
// direct. Detection and the PAC script go through WinHTTP, in a session of
// each call's own, and are given discoveryLimit in all: one that fails or
// takes longer leaves the address to the next source.
class WindowsProxyResolver : public ProxyResolver {
 public:
  explicit WindowsProxyResolver(std::chrono::milliseconds discoveryLimit = std::chrono::seconds(5));
  ProxyPlan planFor(const QString& url) const override;

 private:
  std::chrono::milliseconds discoveryLimit_;
};

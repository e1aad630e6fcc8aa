/*
 * Gives Google Test printers for proxy routes, sources and plans, so failed comparisons show
 * readable text. A plan prints its source's name, then its routes in brackets, each as DIRECT or
 * its proxy address.
 */
#pragma once

#include <ostream>

#include "platform/ProxyResolver.h"

// Plans shown as text in the failures' messages, not as bytes.
inline void PrintTo(const ProxyRoute& route, std::ostream* out) {
  *out << (route.isDirect() ? std::string("DIRECT") : route.proxy.toStdString());
}

inline const char* nameOf(ProxySource source) {
  switch (source) {
    case ProxySource::None:
      return "None";
    case ProxySource::Environment:
      return "Environment";
    case ProxySource::Settings:
      return "Settings";
    case ProxySource::Pac:
      return "Pac";
    case ProxySource::Wpad:
      return "Wpad";
    case ProxySource::MachineWide:
      return "MachineWide";
  }
  // Reached only by a value outside the named cases, such as a cast integer.
  return "?";
}

inline void PrintTo(ProxySource source, std::ostream* out) { *out << nameOf(source); }

inline void PrintTo(const ProxyPlan& plan, std::ostream* out) {
  *out << nameOf(plan.source) << " [";
  for (qsizetype i = 0; i < plan.routes.size(); ++i) {
    if (i > 0) *out << ", ";
    PrintTo(plan.routes[i], out);
  }
  *out << "]";
}

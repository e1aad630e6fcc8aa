/*
 * Turns a ProxyUse into one French log line. wayText says whether the exchange went direct, or
 * through which proxy and how that proxy failed. sourceText says where the proxy setting was
 * found. connectionLine joins the two after a fixed prefix, puts the source in parentheses and
 * ends the line with CRLF.
 */
#include "update/ConnectionLine.h"

namespace {

QString sourceText(ProxySource source) {
  switch (source) {
    case ProxySource::Environment:
      return QStringLiteral("variables d'environnement");
    case ProxySource::Settings:
      return QStringLiteral("réglages du poste");
    case ProxySource::Pac:
      return QStringLiteral("script PAC");
    case ProxySource::Wpad:
      return QStringLiteral("détection automatique WPAD");
    case ProxySource::MachineWide:
      return QStringLiteral("réglage WinHTTP de la machine");
    case ProxySource::None:
      break;
  }
  // Also the text for any value outside the named cases.
  return QStringLiteral("aucun proxy réglé");
}

QString wayText(const ProxyUse& use) {
  switch (use.outcome) {
    case ProxyUse::Outcome::ProxyUnreachable:
      return QStringLiteral("le proxy %1 ne répond pas").arg(use.proxy);
    case ProxyUse::Outcome::IdentificationRequired:
      return QStringLiteral("le proxy %1 demande une identification").arg(use.proxy);
    case ProxyUse::Outcome::Reached:
    case ProxyUse::Outcome::NotTried:
      break;
  }
  // An empty proxy means the exchange went direct; otherwise the proxy's host and port are named.
  return use.proxy.isEmpty() ? QStringLiteral("directe") : QStringLiteral("par le proxy %1").arg(use.proxy);
}

}  // namespace

QString connectionLine(const ProxyUse& use) {
  // No exchange means no line; the caller skips empty text.
  if (use.outcome == ProxyUse::Outcome::NotTried) return {};
  return QStringLiteral("Connexion au serveur : ") + wayText(use) + QStringLiteral(" (") + sourceText(use.source) +
         QStringLiteral(")\r\n");
}

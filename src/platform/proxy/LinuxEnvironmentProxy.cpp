#include "platform/proxy/LinuxEnvironmentProxy.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// libcurl takes an empty variable for an unset one, and reads the lower
// case name first. http_proxy is read in lower case only: a CGI program
// gets HTTP_PROXY from a request's "Proxy:" header.
QByteArray firstSet(const EnvironmentLookup& variable, const QByteArray& lowerName) {
  const QByteArray lower = variable(lowerName.constData());
  if (!lower.isEmpty() || lowerName == "http_proxy") return lower;
  return variable(lowerName.toUpper().constData());
}

bool isIpAddress(const QString& host) {
  // QUrl gives IPv6 addresses without their brackets; a host name never
  // holds a colon, and an IPv4 address is digits and dots only.
  if (host.contains(QLatin1Char(':'))) return true;
  for (const QChar c : host) {
    if (!c.isDigit() && c != QLatin1Char('.')) return false;
  }
  return !host.isEmpty();
}

bool noProxyNames(const QString& host, const QString& noProxy) {
  if (noProxy.trimmed() == QLatin1String("*")) return true;
  QString name = host;
  if (name.endsWith(QLatin1Char('.'))) name.chop(1);
  const bool address = isIpAddress(name);
  static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
  const QStringList entries = noProxy.split(separators, Qt::SkipEmptyParts);
  for (QString entry : entries) {
    if (address) {
      // An address matches only itself.
      if (entry.compare(name, Qt::CaseInsensitive) == 0) return true;
      continue;
    }
    if (entry.startsWith(QLatin1Char('.'))) entry.remove(0, 1);
    if (entry.endsWith(QLatin1Char('.'))) entry.chop(1);
    if (entry.isEmpty()) continue;
    // The name itself, or a name within that domain.
    if (name.compare(entry, Qt::CaseInsensitive) == 0) return true;
    if (name.endsWith(QLatin1Char('.') + entry, Qt::CaseInsensitive)) return true;
  }
  return false;
}

// The proxy as libcurl understands the value: http without a scheme, and
// "socks" meaning SOCKS4. Empty for a scheme libcurl refuses.
QString routeFromValue(const QString& value) {
  const qsizetype separator = value.indexOf(QLatin1String("://"));
  if (separator < 0) return QStringLiteral("http://") + value;
  const QString scheme = value.left(separator).toLower();
  const QString rest = value.mid(separator);
  if (scheme == QLatin1String("socks")) return QStringLiteral("socks4") + rest;
  static const QStringList known = {QStringLiteral("http"),    QStringLiteral("https"),  QStringLiteral("socks4"),
                                    QStringLiteral("socks4a"), QStringLiteral("socks5"), QStringLiteral("socks5h")};
  return known.contains(scheme) ? scheme + rest : QString();
}

}  // namespace

ProxyPlan environmentProxyPlan(const QString& url, const EnvironmentLookup& variable) {
  const QUrl address(url);
  QByteArray proxy = firstSet(variable, address.scheme().toLower().toLatin1() + "_proxy");
  if (proxy.isEmpty()) proxy = firstSet(variable, "all_proxy");
  if (proxy.isEmpty()) return {};

  ProxyPlan plan;
  plan.source = ProxySource::Environment;
  const QString noProxy = QString::fromLocal8Bit(firstSet(variable, "no_proxy"));
  if (noProxyNames(address.host(), noProxy)) return plan;
  const QString route = routeFromValue(QString::fromLocal8Bit(proxy).trimmed());
  if (!route.isEmpty()) plan.routes = {ProxyRoute{route}};
  return plan;
}

QByteArray processEnvironment(const char* name) { return qgetenv(name); }

#include "platform/proxy/WinHttpProxyList.h"

namespace {

// Entries are separated by ';' or blanks. No regular expression: the list is
// read on the HTTP client's worker threads, and Qt's regular expressions
// keep per-thread state whose clean-up when such a thread ends crashed the
// 32-bit Windows program.
QStringList entriesOf(const QString& list) {
  QStringList entries;
  QString entry;
  for (const QChar c : list) {
    if (c != QLatin1Char(';') && !c.isSpace()) {
      entry += c;
    } else if (!entry.isEmpty()) {
      entries << entry;
      entry.clear();
    }
  }
  if (!entry.isEmpty()) entries << entry;
  return entries;
}

struct Entry {
  QString scope;  // "https" in "https=host:port"; empty when the entry serves every scheme
  QString proxy;  // "host:port", or "http://host:port"
};

Entry entryOf(const QString& text) {
  const qsizetype equals = text.indexOf(QLatin1Char('='));
  if (equals < 0) return {{}, text};
  return {text.left(equals).trimmed().toLower(), text.mid(equals + 1).trimmed()};
}

// "http://host:port" from "host", "host:port", "[::1]:port" or
// "http://host:port"; empty for a scheme libcurl's proxies do not speak here.
QString proxyUrl(QString proxy) {
  QString scheme = QStringLiteral("http");
  const qsizetype separator = proxy.indexOf(QLatin1String("://"));
  if (separator >= 0) {
    scheme = proxy.left(separator).toLower();
    proxy = proxy.mid(separator + 3);
  }
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
  while (proxy.endsWith(QLatin1Char('/'))) proxy.chop(1);
  if (proxy.isEmpty()) return {};
  // The port follows the last ':' that is not inside an IPv6 literal's brackets.
  const qsizetype colon = proxy.lastIndexOf(QLatin1Char(':'));
  const bool hasPort = colon > proxy.lastIndexOf(QLatin1Char(']'));
  if (hasPort && (colon == 0 || colon == proxy.size() - 1)) return {};
  const QString hostPort =
      hasPort ? proxy : proxy + (scheme == QLatin1String("https") ? QStringLiteral(":443") : QStringLiteral(":80"));
  return scheme + QLatin1String("://") + hostPort;
}

QList<ProxyRoute> routesOf(const QList<Entry>& entries, const QString& scope) {
  QList<ProxyRoute> routes;
  for (const Entry& entry : entries) {
    if (entry.scope != scope) continue;
    const QString url = proxyUrl(entry.proxy);
    if (!url.isEmpty()) routes.append(ProxyRoute{url});
  }
  return routes;
}

// '*' stands for any run of characters; everything else for itself, case ignored.
bool matchesWildcard(QStringView pattern, QStringView text) {
  qsizetype p = 0, t = 0, starP = -1, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && pattern[p].toLower() == text[t].toLower()) {
      ++p;
      ++t;
    } else if (starP >= 0) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
  return p == pattern.size();
}

}  // namespace

QList<ProxyRoute> proxiesForScheme(const QString& list, const QString& scheme) {
  QList<Entry> entries;
  for (const QString& text : entriesOf(list)) entries.append(entryOf(text));
  const QList<ProxyRoute> scoped = routesOf(entries, scheme.toLower());
  return scoped.isEmpty() ? routesOf(entries, {}) : scoped;
}

bool bypassesProxy(const QString& bypassList, const QString& host) {
  if (host.isEmpty()) return false;
  for (QString entry : entriesOf(bypassList)) {
    if (entry.compare(QLatin1String("<local>"), Qt::CaseInsensitive) == 0) {
      if (!host.contains(QLatin1Char('.')) && !host.contains(QLatin1Char(':'))) return true;
      continue;
    }
    // An entry may name a scheme ("http://*.example.org"); the host is what counts.
    const qsizetype separator = entry.indexOf(QLatin1String("://"));
    if (separator >= 0) entry = entry.mid(separator + 3);
    if (matchesWildcard(entry, host)) return true;
  }
  return false;
}

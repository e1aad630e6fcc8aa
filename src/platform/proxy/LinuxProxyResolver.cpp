#include "platform/proxy/LinuxProxyResolver.h"

#include <dlfcn.h>
#include <link.h>
#include <proxy.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <QStandardPaths>

#include "platform/proxy/LinuxEnvironmentProxy.h"

namespace {

// One discovery, shared by the caller and the thread that asks libproxy:
// a caller that stops waiting leaves it to the thread, which may stay
// blocked in libproxy long after (libproxy has no time limit of its own).
struct Discovery {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool libproxyReady = false;  // false: libproxy could not be set up
  QStringList answer;
};

// libproxy loads its modules with each factory and unloads them with it.
// Its PAC runner's JavaScriptCore leaves a destructor in every thread that
// ran a script, called when the thread ends: after the unloading, in code
// no longer there. So the modules, once loaded, stay loaded for the
// process (they live in libproxy's own folder,
// <libdir>/libproxy/<version>/modules).
int noteModule(dl_phdr_info* object, size_t, void* modules) {
  const QByteArray name = object->dlpi_name;
  if (name.contains("/libproxy/")) static_cast<QList<QByteArray>*>(modules)->append(name);
  return 0;
}

void keepModulesLoaded() {
  // Not from within the walk, which holds a lock of the loader that
  // dlopen in another thread may hold the other way round.
  QList<QByteArray> modules;
  dl_iterate_phdr(noteModule, &modules);
  for (const QByteArray& module : modules) dlopen(module.constData(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

void askLibproxy(Discovery& discovery, const QByteArray& url) {
  bool ready = false;
  QStringList answer;
  // A factory of its own for each question: libproxy reads the settings
  // when it is made, and a factory must not be shared between threads.
  if (pxProxyFactory* factory = px_proxy_factory_new()) {
    ready = true;
    keepModulesLoaded();
    if (char** proxies = px_proxy_factory_get_proxies(factory, url.constData())) {
      for (char** proxy = proxies; *proxy != nullptr; ++proxy) answer << QString::fromUtf8(*proxy);
      px_proxy_factory_free_proxies(proxies);
    }
    px_proxy_factory_free(factory);
  }
  const std::lock_guard lock(discovery.mutex);
  discovery.done = true;
  discovery.libproxyReady = ready;
  discovery.answer = std::move(answer);
  discovery.finished.notify_all();
}

// The route one entry of libproxy's answer stands for, in the words libcurl
// understands; none for a kind of proxy libcurl cannot use.
std::optional<ProxyRoute> routeOf(const QString& entry) {
  const qsizetype separator = entry.indexOf(QLatin1String("://"));
  if (separator <= 0) return std::nullopt;
  const QString scheme = entry.left(separator).toLower();
  const QString rest = entry.mid(separator);
  if (scheme == QLatin1String("direct")) return ProxyRoute{};
  // libproxy writes a PAC script's "SOCKS" and the desktop's SOCKS host as
  // socks://, which the desktop's programs take for SOCKS5 and libcurl
  // would take for SOCKS4.
  if (scheme == QLatin1String("socks")) return ProxyRoute{QStringLiteral("socks5") + rest};
  static const QStringList usable = {QStringLiteral("http"), QStringLiteral("socks4"), QStringLiteral("socks4a"),
                                     QStringLiteral("socks5"), QStringLiteral("socks5h")};
  if (usable.contains(scheme)) return ProxyRoute{scheme + rest};
  return std::nullopt;
}

// libproxy 0.4 reads one configuration only: the desktop's settings when
// one of its desktop modules recognises the session, the environment
// otherwise. KDE's module takes a session with KDE_FULL_SESSION set, and
// reads the settings through kreadconfig5 (or kreadconfig); GNOME's takes
// one with GNOME_DESKTOP_SESSION_ID set or DESKTOP_SESSION exactly "gnome"
// or "gnome-wayland" (not "gnome-xorg", not "ubuntu").
bool readsDesktopSettings() {
  if (qEnvironmentVariableIsSet("KDE_FULL_SESSION") &&
      !(QStandardPaths::findExecutable(QStringLiteral("kreadconfig5")).isEmpty() &&
        QStandardPaths::findExecutable(QStringLiteral("kreadconfig")).isEmpty())) {
    return true;
  }
  const QByteArray session = qgetenv("DESKTOP_SESSION");
  return qEnvironmentVariableIsSet("GNOME_DESKTOP_SESSION_ID") || session == "gnome" || session == "gnome-wayland";
}

// The variables libproxy's environment configuration reads for an https
// address (it takes http_proxy when https_proxy is unset, and never reads
// all_proxy).
bool proxyVariablesSet() {
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"}) {
    if (!qEnvironmentVariableIsEmpty(name)) return true;
  }
  return false;
}

// libproxy does not say where its answer came from. What can be told: only
// a PAC script answers with several routes; otherwise the answer comes from
// the configuration libproxy reads (above), the desktop's settings or the
// environment. So a PAC script that answers one proxy shows as Settings
// (or Environment for a pac+ variable), and desktop settings that send the
// address direct (no proxy, or an exception) as None.
ProxySource sourceOf(const QStringList& answer, const QList<ProxyRoute>& routes) {
  if (answer.size() > 1) return ProxySource::Pac;
  if (readsDesktopSettings()) return routes.front().isDirect() ? ProxySource::None : ProxySource::Settings;
  return proxyVariablesSet() ? ProxySource::Environment : ProxySource::None;
}

// Only fetching or running a PAC script, or looking for one, makes libproxy
// wait: a discovery that outlives the limit is one of those.
ProxyPlan discoveryTooLong() { return ProxyPlan{{ProxyRoute{}}, ProxySource::Pac}; }

}  // namespace

LinuxProxyResolver::LinuxProxyResolver(std::chrono::milliseconds discoveryLimit) : discoveryLimit_(discoveryLimit) {}

ProxyPlan LinuxProxyResolver::planFor(const QString& url) const {
  auto discovery = std::make_shared<Discovery>();
  try {
    std::thread([discovery, address = url.toUtf8()] { askLibproxy(*discovery, address); }).detach();
  } catch (const std::system_error&) {
    // No thread to wait on: the variables, which need none.
    return environmentProxyPlan(url, processEnvironment);
  }

  std::unique_lock lock(discovery->mutex);
  if (!discovery->finished.wait_for(lock, discoveryLimit_, [&] { return discovery->done; })) {
    return discoveryTooLong();
  }
  if (!discovery->libproxyReady) return environmentProxyPlan(url, processEnvironment);
  ProxyPlan plan;
  plan.routes = routesFromAnswer(discovery->answer);
  plan.source = sourceOf(discovery->answer, plan.routes);
  return plan;
}

QList<ProxyRoute> LinuxProxyResolver::routesFromAnswer(const QStringList& answer) {
  QList<ProxyRoute> routes;
  for (const QString& entry : answer) {
    const std::optional<ProxyRoute> route = routeOf(entry);
    if (route && !routes.contains(*route)) routes << *route;
  }
  if (routes.isEmpty()) routes << ProxyRoute{};
  return routes;
}

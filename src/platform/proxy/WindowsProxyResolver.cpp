#include "platform/proxy/WindowsProxyResolver.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <windows.h>
#include <winhttp.h>

#include <QUrl>

#include "platform/proxy/WinHttpProxyList.h"

namespace {

// WinHTTP hands its strings over to the caller, who frees them with GlobalFree.
std::wstring takeWide(LPWSTR text) {
  if (text == nullptr) return {};
  std::wstring taken(text);
  GlobalFree(text);
  return taken;
}

QString fromWide(const std::wstring& text) { return QString::fromWCharArray(text.c_str(), qsizetype(text.size())); }

QString takeString(LPWSTR text) { return fromWide(takeWide(text)); }

struct Target {
  QString url;
  QString scheme;
  QString host;
};

struct UserSettings {
  bool autoDetect = false;
  QString pacUrl;
  QString proxy;
  QString bypass;
};

UserSettings readUserSettings() {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return {};
  UserSettings settings;
  settings.autoDetect = config.fAutoDetect != FALSE;
  settings.pacUrl = takeString(config.lpszAutoConfigUrl);
  settings.proxy = takeString(config.lpszProxy);
  settings.bypass = takeString(config.lpszProxyBypass);
  return settings;
}

// A named proxy list and its exceptions as a plan for the target.
ProxyPlan planFromList(const QString& list, const QString& bypass, const Target& target, ProxySource source) {
  ProxyPlan plan;
  plan.source = source;
  if (bypassesProxy(bypass, target.host)) return plan;
  const QList<ProxyRoute> routes = proxiesForScheme(list, target.scheme);
  if (!routes.isEmpty()) plan.routes = routes;
  return plan;
}

struct SessionCloser {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Session = std::unique_ptr<void, SessionCloser>;

// The discovery thread is not one of Qt's and touches nothing of Qt: 32-bit
// Qt crashed when such a thread ended after using it (its per-thread data
// is cleaned up then). It is handed standard strings and hands back
// WinHTTP's answer as it gave it, read into a plan on the caller's thread.
struct Discovery {
  std::wstring url;
  bool autoDetect = false;
  std::wstring pacUrl;
};

struct ScriptAnswer {
  ProxySource source;
  bool named = false;  // else a script's DIRECT: WinHTTP's "no proxy"
  std::wstring list, bypass;
};

ProxyPlan planFromAnswer(const ScriptAnswer& answer, const Target& target) {
  if (!answer.named) return ProxyPlan{{ProxyRoute{}}, answer.source};
  return planFromList(fromWide(answer.list), fromWide(answer.bypass), target, answer.source);
}

// What WinHTTP made of a script, or nothing when it found or ran none.
std::optional<ScriptAnswer> askWinHttp(HINTERNET session, const std::wstring& url, WINHTTP_AUTOPROXY_OPTIONS& options,
                                       ProxySource source) {
  // The PAC script may sit behind the company's sign-on, as the proxy does.
  options.fAutoLogonIfChallenged = TRUE;
  WINHTTP_PROXY_INFO info{};
  if (!WinHttpGetProxyForUrl(session, url.c_str(), &options, &info)) return std::nullopt;
  const bool named = info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY;
  return ScriptAnswer{source, named, takeWide(info.lpszProxy), takeWide(info.lpszProxyBypass)};
}

std::optional<ScriptAnswer> discover(const Discovery& request, std::chrono::milliseconds limit) {
  // A session of this discovery's own, which itself goes direct: the
  // script is fetched from the network, never through a proxy.
  Session session(
      WinHttpOpen(L"Velnara", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return std::nullopt;
  const int ms = static_cast<int>(limit.count());
  WinHttpSetTimeouts(session.get(), ms, ms, ms, ms);
  if (request.autoDetect) {
    WINHTTP_AUTOPROXY_OPTIONS options{};
    options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    if (auto answer = askWinHttp(session.get(), request.url, options, ProxySource::Wpad)) return answer;
  }
  if (!request.pacUrl.empty()) {
    WINHTTP_AUTOPROXY_OPTIONS options{};
    options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = request.pacUrl.c_str();
    if (auto answer = askWinHttp(session.get(), request.url, options, ProxySource::Pac)) return answer;
  }
  return std::nullopt;
}

// WinHTTP's own time-outs do not bound everything a discovery does (Wine's
// fetch of the script ignores them), so the discovery runs on a thread of
// its own and is left behind once the limit has passed: the thread owns
// all it uses and ends whenever WinHTTP gives up.
std::optional<ProxyPlan> discoverWithin(const Target& target, const UserSettings& settings,
                                        std::chrono::milliseconds limit) {
  struct Outcome {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<ScriptAnswer> answer;
  };
  auto outcome = std::make_shared<Outcome>();
  Discovery request{target.url.toStdWString(), settings.autoDetect, settings.pacUrl.toStdWString()};
  try {
    std::thread([outcome, request = std::move(request), limit] {
      std::optional<ScriptAnswer> answer = discover(request, limit);
      const std::lock_guard lock(outcome->mutex);
      outcome->answer = std::move(answer);
      outcome->finished = true;
      outcome->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;  // no thread to spare: no discovery either
  }
  std::unique_lock lock(outcome->mutex);
  if (!outcome->done.wait_for(lock, limit, [&] { return outcome->finished; })) return std::nullopt;
  if (!outcome->answer) return std::nullopt;
  return planFromAnswer(*outcome->answer, target);
}

std::optional<ProxyPlan> machineWidePlan(const Target& target) {
  WINHTTP_PROXY_INFO info{};
  if (!WinHttpGetDefaultProxyConfiguration(&info)) return std::nullopt;
  const QString list = takeString(info.lpszProxy);
  const QString bypass = takeString(info.lpszProxyBypass);
  if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY || list.isEmpty()) return std::nullopt;
  return planFromList(list, bypass, target, ProxySource::MachineWide);
}

}  // namespace

WindowsProxyResolver::WindowsProxyResolver(std::chrono::milliseconds discoveryLimit)
    : discoveryLimit_(discoveryLimit) {}

ProxyPlan WindowsProxyResolver::planFor(const QString& url) const {
  const QUrl parsed(url);
  const Target target{url, parsed.scheme().toLower(), parsed.host()};
  const UserSettings settings = readUserSettings();
  if (settings.autoDetect || !settings.pacUrl.isEmpty()) {
    if (auto plan = discoverWithin(target, settings, discoveryLimit_)) return *plan;
  }
  if (!settings.proxy.isEmpty()) return planFromList(settings.proxy, settings.bypass, target, ProxySource::Settings);
  if (auto plan = machineWidePlan(target)) return *plan;
  return ProxyPlan{};
}

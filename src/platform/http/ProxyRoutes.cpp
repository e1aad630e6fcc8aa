#include "platform/http/ProxyRoutes.h"

#include <future>
#include <thread>

#include <QUrl>

QList<ProxyRoute> routesToTry(const ProxyPlan& plan) {
  return plan.routes.isEmpty() ? QList<ProxyRoute>{ProxyRoute{}} : plan.routes;
}

void applyProxyRoute(CURL* easy, const ProxyRoute& route) {
  // An empty proxy tells libcurl to go direct, whatever the environment says.
  const QByteArray proxy = route.proxy.toUtf8();
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());  // libcurl copies it
  if (route.isDirect()) return;
  if (QUrl(route.proxy).userName().isEmpty()) {
    // No credentials of our own: only the schemes that use the logged-on
    // user's, with the empty user name that asks libcurl for them.
    curl_easy_setopt(easy, CURLOPT_PROXYUSERPWD, ":");
    curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_NTLM | CURLAUTH_NEGOTIATE));
  } else {
    curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_ANY));
  }
}

bool proxyUnreachable(CURL* easy, CURLcode code, const ProxyRoute& route) {
  if (route.isDirect()) return false;
  if (code == CURLE_COULDNT_RESOLVE_PROXY) return true;
  if (code != CURLE_COULDNT_CONNECT) return false;
  // A CONNECT the proxy refused (the server down, say) comes back as the
  // same code, with the proxy's answer.
  long connectCode = 0;
  curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);
  return connectCode == 0;
}

bool proxyAskedIdentification(CURL* easy, const ProxyRoute& route) {
  if (route.isDirect()) return false;
  long connectCode = 0;
  curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);
  long responseCode = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);
  return connectCode == 407 || responseCode == 407;
}

ProxyPlan planWhilePumping(const ProxyResolver& resolver, const QString& url, const std::function<void()>& pump,
                           std::chrono::milliseconds interval) {
  std::packaged_task<ProxyPlan()> task([&resolver, url] { return resolver.planFor(url); });
  std::future<ProxyPlan> plan = task.get_future();
  std::thread finder(std::move(task));
  struct Join {
    std::thread& thread;
    ~Join() { thread.join(); }
  } join{finder};
  while (plan.wait_for(interval) != std::future_status::ready) {
    if (pump) pump();
  }
  return plan.get();
}

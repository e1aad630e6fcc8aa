#pragma once

#include <chrono>
#include <functional>

#include <curl/curl.h>
#include <QString>

#include "platform/ProxyResolver.h"

// Taking the routes a ProxyResolver gives with libcurl, the same way for the
// update check and the download.

// The plan's routes, or direct when a resolver broke its promise of at
// least one: an exchange must never end without a try.
QList<ProxyRoute> routesToTry(const ProxyPlan& plan);

// Sets the handle to reach its server through the route, or directly: an
// explicit choice either way, so that libcurl's own reading of the
// environment never overrides the resolver's. A proxy is answered with the
// credentials its URL carries (Basic, Digest, NTLM, Negotiate), or else with
// the session's own (NTLM and Negotiate, where libcurl has SSPI or GSS-API).
void applyProxyRoute(CURL* easy, const ProxyRoute& route);

// True when a transfer through the route ended because the proxy itself
// could not be reached (refused, or its name unknown): the next route of the
// plan is then worth trying. A proxy that answered, even with an error about
// the server, was reached.
bool proxyUnreachable(CURL* easy, CURLcode code, const ProxyRoute& route);

// True when the proxy of the route asked for an identification (407) that
// the transfer could not give.
bool proxyAskedIdentification(CURL* easy, const ProxyRoute& route);

// The resolver's plan for url, found on a thread of its own while `pump` is
// called every `interval` on this one: the window stays alive during a
// discovery (the resolver bounds its time).
ProxyPlan planWhilePumping(const ProxyResolver& resolver, const QString& url, const std::function<void()>& pump,
                           std::chrono::milliseconds interval);

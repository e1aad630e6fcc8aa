#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

#include "platform/ProxyResolver.h"

// The value of an environment variable; empty when it is unset.
using EnvironmentLookup = std::function<QByteArray(const char* name)>;

// The plan libcurl itself would follow for the address from the proxy
// variables: <scheme>_proxy (lower case first; http_proxy in lower case
// only), else all_proxy or ALL_PROXY; none for a host that no_proxy or
// NO_PROXY names ("*", or a comma-separated list of host names, domain
// suffixes with or without a leading dot, and IP addresses). The source is
// Environment whenever a proxy variable is set, even for a host sent direct.
ProxyPlan environmentProxyPlan(const QString& url, const EnvironmentLookup& variable);

// The process's own environment.
QByteArray processEnvironment(const char* name);

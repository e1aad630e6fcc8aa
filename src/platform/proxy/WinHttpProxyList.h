#pragma once

#include <QList>
#include <QString>

#include "platform/ProxyResolver.h"

// The proxy lists and exception lists of Windows' Internet settings and of
// WinHTTP, as text: no system call here, so the rules are the same wherever
// they are tested.

// The proxies a list such as "host:port", "http://host:port" or
// "http=host:port;https=host2:port2" (entries separated by ';' or blanks)
// gives for an address of this scheme, in order, as "http://host:port".
// Entries for the scheme itself win; unscoped ones serve when it has none;
// entries scoped to other schemes are left out. A missing port is the
// scheme's own (80 for http).
QList<ProxyRoute> proxiesForScheme(const QString& list, const QString& scheme);

// Whether the exception list (entries separated by ';' or blanks) sends this
// host direct: "<local>" for a host name without a dot, '*' for any run of
// characters, case ignored.
bool bypassesProxy(const QString& bypassList, const QString& host);

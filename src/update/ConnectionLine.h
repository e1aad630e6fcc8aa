#pragma once

#include <QString>

#include "platform/ProxyResolver.h"

// The diagnostic log's line on the way the update check went: direct or
// through which proxy, found where, and why a proxy failed. Support staff
// read it to tell a proxy problem from a server down. Empty when no exchange
// was made. It names the proxy's host and port, never a credential.
QString connectionLine(const ProxyUse& use);

#include <gtest/gtest.h>

#include "platform/proxy/WinHttpProxyList.h"
#include "proxy/ProxyPrinting.h"

namespace {

QList<ProxyRoute> proxyRoutes(std::initializer_list<const char*> proxies) {
  QList<ProxyRoute> list;
  for (const char* proxy : proxies) list.append(ProxyRoute{QString::fromLatin1(proxy)});
  return list;
}

struct ListCase {
  const char* list;
  const char* scheme;
  QList<ProxyRoute> expected;
};

TEST(WinHttpProxyList, GivesTheProxiesOfTheAddressSchemeInOrder) {
  const ListCase cases[] = {
      {"proxy.corp:3128", "https", proxyRoutes({"http://proxy.corp:3128"})},
      {"http://proxy.corp:3128", "https", proxyRoutes({"http://proxy.corp:3128"})},
      {"HTTP://Proxy.corp:3128/", "https", proxyRoutes({"http://Proxy.corp:3128"})},
      {"proxy.corp", "https", proxyRoutes({"http://proxy.corp:80"})},
      {"https://secure.corp", "https", proxyRoutes({"https://secure.corp:443"})},
      {"[fd00::1]:8080", "https", proxyRoutes({"http://[fd00::1]:8080"})},
      {"[fd00::1]", "https", proxyRoutes({"http://[fd00::1]:80"})},
      // Several, separated by ';' or blanks, kept in order.
      {"a.corp:1;b.corp:2 c.corp:3 ;; d.corp:4", "https",
       proxyRoutes({"http://a.corp:1", "http://b.corp:2", "http://c.corp:3", "http://d.corp:4"})},
      // Scheme-specific entries: the address's own scheme wins.
      {"http=web.corp:80;https=secure.corp:8443", "https", proxyRoutes({"http://secure.corp:8443"})},
      {"http=web.corp:80;https=secure.corp:8443", "http", proxyRoutes({"http://web.corp:80"})},
      {"HTTPS=one.corp:1;ftp=f.corp:21;https=two.corp:2", "https",
       proxyRoutes({"http://one.corp:1", "http://two.corp:2"})},
      {"https=secure.corp:8443;any.corp:3128", "https", proxyRoutes({"http://secure.corp:8443"})},
      // Unscoped entries serve a scheme that has none of its own.
      {"http=web.corp:80;any.corp:3128", "https", proxyRoutes({"http://any.corp:3128"})},
      {"http=web.corp:80", "https", {}},
      {"ftp=f.corp:21;socks=s.corp:1080", "https", {}},
      // What libcurl cannot use, or what names nothing, is left out.
      {"socks://s.corp:1080;ok.corp:1", "https", proxyRoutes({"http://ok.corp:1"})},
      {"bad.corp:;:8080;http://", "https", {}},
      {"", "https", {}},
  };
  for (const ListCase& c : cases) {
    EXPECT_EQ(proxiesForScheme(QString::fromLatin1(c.list), QString::fromLatin1(c.scheme)), c.expected)
        << c.list << " for " << c.scheme;
  }
}

struct BypassCase {
  const char* list;
  const char* host;
  bool bypassed;
};

TEST(WinHttpProxyList, SendsTheListedHostsDirect) {
  const BypassCase cases[] = {
      // <local>: a name without a dot, never an address or a dotted name.
      {"<local>", "intranet", true},
      {"<LOCAL>", "intranet", true},
      {"<local>", "maj.example.org", false},
      {"<local>", "127.0.0.1", false},
      {"<local>", "::1", false},
      // Exact names and wildcards, case ignored.
      {"maj.example.org", "maj.example.org", true},
      {"maj.example.org", "MAJ.Example.ORG", true},
      {"example.org", "maj.example.org", false},
      {"*.example.org", "maj.example.org", true},
      {"*.example.org", "example.org", false},
      {"*.example.org", "maj.example.org.evil.test", false},
      {"10.*", "10.1.2.3", true},
      {"10.*", "110.1.2.3", false},
      {"*corp*", "www.corp.test", true},
      {"m*j.*.org", "maj.example.org", true},
      {"*", "anything.test", true},
      // Several entries, separated by ';' or blanks; a scheme in an entry is not part of the host.
      {"<local>;*.intra.test", "maj.example.org", false},
      {"<local>; *.intra.test  maj.example.org", "maj.example.org", true},
      {"*.intra.test;;maj.example.org;", "maj.example.org", true},
      {"http://*.example.org", "maj.example.org", true},
      {"", "maj.example.org", false},
      {"*", "", false},
  };
  for (const BypassCase& c : cases) {
    EXPECT_EQ(bypassesProxy(QString::fromLatin1(c.list), QString::fromLatin1(c.host)), c.bypassed)
        << "'" << c.list << "' for '" << c.host << "'";
  }
}

}  // namespace

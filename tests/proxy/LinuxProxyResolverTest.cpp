#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/proxy/LinuxEnvironmentProxy.h"
#include "platform/proxy/LinuxProxyResolver.h"
#include "support/http/LoopbackSocket.h"

namespace {

constexpr auto kUpdateUrl = "https://update.example.test/obtenir-derniere-version.php";

QList<ProxyRoute> routes(std::initializer_list<const char*> proxies) {
  QList<ProxyRoute> list;
  for (const char* proxy : proxies) list << ProxyRoute{QString::fromLatin1(proxy)};
  return list;
}

// Every variable libproxy or libcurl reads for a proxy or a desktop, so
// that the machine's own settings never reach a case.
const char* const kProxyVariables[] = {"https_proxy",        "HTTPS_PROXY",
                                       "http_proxy",         "HTTP_PROXY",
                                       "all_proxy",          "ALL_PROXY",
                                       "no_proxy",           "NO_PROXY",
                                       "DESKTOP_SESSION",    "GNOME_DESKTOP_SESSION_ID",
                                       "KDE_FULL_SESSION",   "XDG_CURRENT_DESKTOP",
                                       "KDE_SESSION_VERSION"};

// A workstation of its own for each case: no proxy variable, no desktop,
// and the desktop's settings (when a case gives some) in files of its own:
// GNOME's in a key file instead of the session's dconf, KDE's in its
// kioslaverc.
class LinuxProxyResolverTest : public ::testing::Test {
 protected:
  void SetUp() override { newWorkstation(); }

  void newWorkstation() {
    for (const char* name : kProxyVariables) qunsetenv(name);
    config_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(config_->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_->path()));
    qputenv("GSETTINGS_BACKEND", "keyfile");
  }

  void writeSettings(const QString& file, const QByteArray& text) {
    ASSERT_TRUE(QDir(config_->path()).mkpath(QFileInfo(file).path()));
    QFile settings(config_->filePath(file));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(text);
  }

  // A GNOME session whose settings are the key file's text: groups
  // [system/proxy], [system/proxy/https], ...
  void useGnomeSettings(const QByteArray& keyfile) {
    writeSettings(QStringLiteral("glib-2.0/settings/keyfile"), keyfile);
    qputenv("DESKTOP_SESSION", "gnome");
  }

  // A KDE session whose settings are kioslaverc's [Proxy Settings].
  void useKdeSettings(const QByteArray& kioslaverc) {
    writeSettings(QStringLiteral("kioslaverc"), kioslaverc);
    qputenv("KDE_FULL_SESSION", "true");
  }

  std::unique_ptr<QTemporaryDir> config_;
};

// A plain-HTTP server on 127.0.0.1 that hands out one PAC script.
class PacServer {
 public:
  explicit PacServer(std::string script) {
    server_.Get("/proxy.pac", [script = std::move(script)](const httplib::Request&, httplib::Response& response) {
      response.set_content(script, "application/x-ns-proxy-autoconfig");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the PAC server cannot bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running()) {
      if (std::chrono::steady_clock::now() > limit) throw std::runtime_error("the PAC server does not run");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~PacServer() {
    server_.stop();
    thread_.join();
  }
  QByteArray url() const { return "http://127.0.0.1:" + QByteArray::number(port_) + "/proxy.pac"; }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
};

struct EnvironmentCase {
  const char* name;
  std::map<std::string, std::string> variables;
  QList<ProxyRoute> routes;
  ProxySource source;
};

TEST_F(LinuxProxyResolverTest, ReadsTheEnvironmentOutsideADesktopSession) {
  const EnvironmentCase cases[] = {
      {"nothing set", {}, routes({""}), ProxySource::None},
      {"https_proxy",
       {{"https_proxy", "http://127.0.0.1:3128"}},
       routes({"http://127.0.0.1:3128"}),
       ProxySource::Environment},
      {"http_proxy, which libproxy takes for https too",
       {{"http_proxy", "http://127.0.0.1:3128"}},
       routes({"http://127.0.0.1:3128"}),
       ProxySource::Environment},
      {"credentials kept",
       {{"HTTPS_PROXY", "http://agent:s3cret@127.0.0.1:3128"}},
       routes({"http://agent:s3cret@127.0.0.1:3128"}),
       ProxySource::Environment},
      {"no_proxy names the host",
       {{"https_proxy", "http://127.0.0.1:3128"}, {"no_proxy", "localhost,update.example.test"}},
       routes({""}),
       ProxySource::Environment},
      {"no_proxy names another host",
       {{"https_proxy", "http://127.0.0.1:3128"}, {"no_proxy", "localhost,other.example.test"}},
       routes({"http://127.0.0.1:3128"}),
       ProxySource::Environment},
  };
  for (const EnvironmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    newWorkstation();
    for (const auto& [name, value] : c.variables) qputenv(name.c_str(), QByteArray::fromStdString(value));
    const ProxyPlan plan = LinuxProxyResolver().planFor(QString::fromLatin1(kUpdateUrl));
    EXPECT_EQ(plan.routes, c.routes);
    EXPECT_EQ(plan.source, c.source);
  }
}

enum class Desktop { Gnome, Kde };

struct SettingsCase {
  const char* name;
  Desktop desktop;
  QByteArray settings;
  QList<ProxyRoute> routes;
  ProxySource source;
};

// In a desktop session libproxy reads the desktop's settings only: the
// variable set in every case is never taken.
TEST_F(LinuxProxyResolverTest, ReadsTheDesktopSettingsInADesktopSession) {
  const SettingsCase cases[] = {
      {"GNOME, a fixed proxy", Desktop::Gnome,
       "[system/proxy]\nmode='manual'\nignore-hosts=@as []\n"
       "[system/proxy/https]\nhost='127.0.0.1'\nport=8081\n",
       routes({"http://127.0.0.1:8081"}), ProxySource::Settings},
      {"GNOME, a fixed proxy and the host among its exceptions", Desktop::Gnome,
       "[system/proxy]\nmode='manual'\nignore-hosts=['localhost', 'update.example.test']\n"
       "[system/proxy/https]\nhost='127.0.0.1'\nport=8081\n",
       routes({""}), ProxySource::None},
      {"GNOME, a SOCKS host", Desktop::Gnome,
       "[system/proxy]\nmode='manual'\nignore-hosts=@as []\n"
       "[system/proxy/socks]\nhost='127.0.0.1'\nport=1080\n",
       routes({"socks5://127.0.0.1:1080"}), ProxySource::Settings},
      {"GNOME, no proxy", Desktop::Gnome, "[system/proxy]\nmode='none'\n", routes({""}), ProxySource::None},
      {"KDE, a fixed proxy", Desktop::Kde,
       "[Proxy Settings]\nProxyType=1\nhttpsProxy=http://127.0.0.1 8091\nNoProxyFor=\n",
       routes({"http://127.0.0.1:8091"}), ProxySource::Settings},
      {"KDE, a fixed proxy and the host among its exceptions", Desktop::Kde,
       "[Proxy Settings]\nProxyType=1\nhttpsProxy=http://127.0.0.1 8091\nNoProxyFor=localhost,update.example.test\n",
       routes({""}), ProxySource::None},
      {"KDE, no proxy", Desktop::Kde, "[Proxy Settings]\nProxyType=0\n", routes({""}), ProxySource::None},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    newWorkstation();
    if (c.desktop == Desktop::Gnome) {
      useGnomeSettings(c.settings);
    } else {
      useKdeSettings(c.settings);
    }
    qputenv("https_proxy", "http://127.0.0.1:3128");
    const ProxyPlan plan = LinuxProxyResolver().planFor(QString::fromLatin1(kUpdateUrl));
    EXPECT_EQ(plan.routes, c.routes);
    EXPECT_EQ(plan.source, c.source);
  }
}

TEST_F(LinuxProxyResolverTest, FollowsThePacScriptOfTheGnomeSettingsInItsOrder) {
  PacServer pac(
      "function FindProxyForURL(url, host) {\n"
      "  if (host != 'update.example.test') return 'DIRECT';\n"
      "  return 'PROXY 127.0.0.1:8081; PROXY 127.0.0.1:8082; DIRECT';\n"
      "}\n");
  useGnomeSettings("[system/proxy]\nmode='auto'\nautoconfig-url='" + pac.url() + "'\nignore-hosts=@as []\n");
  const ProxyPlan plan = LinuxProxyResolver().planFor(QString::fromLatin1(kUpdateUrl));
  EXPECT_EQ(plan.routes, routes({"http://127.0.0.1:8081", "http://127.0.0.1:8082", ""}));
  EXPECT_EQ(plan.source, ProxySource::Pac);
}

// Each thread of the program may ask at once, each from its own factory.
TEST_F(LinuxProxyResolverTest, AnswersSeveralThreadsAtOnce) {
  PacServer pac("function FindProxyForURL(url, host) { return 'PROXY 127.0.0.1:8081; DIRECT'; }\n");
  useGnomeSettings("[system/proxy]\nmode='auto'\nautoconfig-url='" + pac.url() + "'\nignore-hosts=@as []\n");
  const LinuxProxyResolver resolver;
  std::vector<ProxyPlan> plans(4);
  std::vector<std::thread> threads;
  for (ProxyPlan& plan : plans) {
    threads.emplace_back([&resolver, &plan] { plan = resolver.planFor(QString::fromLatin1(kUpdateUrl)); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const ProxyPlan& plan : plans) {
    EXPECT_EQ(plan.routes, routes({"http://127.0.0.1:8081", ""}));
    EXPECT_EQ(plan.source, ProxySource::Pac);
  }
}

TEST_F(LinuxProxyResolverTest, APacScriptThatNeverComesGivesDirectPastTheLimit) {
  // Connections are queued by the system and never accepted: a fetch of the
  // script waits for an answer for as long as libproxy lets it. The socket
  // stays open for the rest of the process, as the abandoned fetch may still
  // be waiting on it when the case ends.
  const LoopbackListener silent = listenOnLoopback(8);
  useGnomeSettings("[system/proxy]\nmode='auto'\nautoconfig-url='http://127.0.0.1:" + QByteArray::number(silent.port) +
                   "/proxy.pac'\nignore-hosts=@as []\n");
  const ProxyPlan plan = LinuxProxyResolver(std::chrono::milliseconds(500)).planFor(QString::fromLatin1(kUpdateUrl));
  EXPECT_EQ(plan.routes, routes({""}));
}

struct AnswerCase {
  const char* name;
  QStringList answer;
  QList<ProxyRoute> routes;
};

TEST(LinuxProxyAnswer, BecomesRoutesLibcurlUnderstandsInOrderEachOnce) {
  const AnswerCase cases[] = {
      {"no answer", {}, routes({""})},
      {"direct", {"direct://"}, routes({""})},
      {"an HTTP proxy with its credentials",
       {"http://agent:s3cret@proxy.lan:3128"},
       routes({"http://agent:s3cret@proxy.lan:3128"})},
      {"SOCKS proxies",
       {"socks://proxy.lan:1080", "socks4://proxy.lan:1081", "socks5://proxy.lan:1082"},
       routes({"socks5://proxy.lan:1080", "socks4://proxy.lan:1081", "socks5://proxy.lan:1082"})},
      {"repeated routes",
       {"http://a.lan:1", "direct://", "http://b.lan:2", "http://a.lan:1", "direct://"},
       routes({"http://a.lan:1", "", "http://b.lan:2"})},
      {"unusable kinds left out",
       {"https://a.lan:1", "ftp://b.lan:2", "pac+http://c.lan/p.pac", "http://d.lan:4"},
       routes({"http://d.lan:4"})},
      {"nothing usable", {"https://a.lan:1"}, routes({""})},
      {"scheme in capitals", {"HTTP://a.lan:1"}, routes({"http://a.lan:1"})},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinuxProxyResolver::routesFromAnswer(c.answer), c.routes);
  }
}

struct VariablesCase {
  const char* name;
  const char* url;
  std::map<std::string, QByteArray> variables;
  QList<ProxyRoute> routes;
  ProxySource source;
};

// The plan without libproxy: the variables as libcurl reads them.
TEST(LinuxEnvironmentProxy, ReadsTheVariablesAsLibcurlDoes) {
  const char* https = "https://update.example.test/maj";
  const QByteArray proxy = "http://127.0.0.1:3128";
  const VariablesCase cases[] = {
      {"nothing set", https, {}, routes({""}), ProxySource::None},
      {"https_proxy", https, {{"https_proxy", proxy}}, routes({"http://127.0.0.1:3128"}), ProxySource::Environment},
      {"HTTPS_PROXY", https, {{"HTTPS_PROXY", proxy}}, routes({"http://127.0.0.1:3128"}), ProxySource::Environment},
      {"lower case first",
       https,
       {{"https_proxy", proxy}, {"HTTPS_PROXY", "http://127.0.0.2:1"}},
       routes({"http://127.0.0.1:3128"}),
       ProxySource::Environment},
      {"empty is unset",
       https,
       {{"https_proxy", ""}, {"HTTPS_PROXY", proxy}},
       routes({"http://127.0.0.1:3128"}),
       ProxySource::Environment},
      {"http_proxy is not for https", https, {{"http_proxy", proxy}}, routes({""}), ProxySource::None},
      {"http_proxy for http",
       "http://update.example.test/",
       {{"http_proxy", proxy}},
       routes({"http://127.0.0.1:3128"}),
       ProxySource::Environment},
      {"HTTP_PROXY is never read",
       "http://update.example.test/",
       {{"HTTP_PROXY", proxy}},
       routes({""}),
       ProxySource::None},
      {"all_proxy", https, {{"all_proxy", proxy}}, routes({"http://127.0.0.1:3128"}), ProxySource::Environment},
      {"ALL_PROXY", https, {{"ALL_PROXY", proxy}}, routes({"http://127.0.0.1:3128"}), ProxySource::Environment},
      {"https_proxy before all_proxy",
       https,
       {{"all_proxy", "socks5://127.0.0.2:1080"}, {"https_proxy", proxy}},
       routes({"http://127.0.0.1:3128"}),
       ProxySource::Environment},
      {"no scheme is http",
       https,
       {{"https_proxy", "127.0.0.1:3128"}},
       routes({"http://127.0.0.1:3128"}),
       ProxySource::Environment},
      {"socks is SOCKS4 to libcurl",
       https,
       {{"all_proxy", "socks://127.0.0.1:1080"}},
       routes({"socks4://127.0.0.1:1080"}),
       ProxySource::Environment},
      {"socks5h and credentials kept",
       https,
       {{"all_proxy", "socks5h://agent:s3cret@127.0.0.1:1080"}},
       routes({"socks5h://agent:s3cret@127.0.0.1:1080"}),
       ProxySource::Environment},
      {"a kind libcurl refuses",
       https,
       {{"https_proxy", "ftp://127.0.0.1:21"}},
       routes({""}),
       ProxySource::Environment},
      {"no_proxy *", https, {{"https_proxy", proxy}, {"no_proxy", "*"}}, routes({""}), ProxySource::Environment},
      {"no_proxy the host",
       https,
       {{"https_proxy", proxy}, {"no_proxy", "update.example.test"}},
       routes({""}),
       ProxySource::Environment},
      {"no_proxy its domain",
       https,
       {{"https_proxy", proxy}, {"no_proxy", "example.test"}},
       routes({""}),
       ProxySource::Environment},
      {"no_proxy its domain with a dot",
       https,
       {{"https_proxy", proxy}, {"no_proxy", ".example.test"}},
       routes({""}),
       ProxySource::Environment},
      {"no_proxy in capitals, in a list with spaces",
       https,
       {{"https_proxy", proxy}, {"no_proxy", "localhost, UPDATE.EXAMPLE.TEST ,10.0.0.1"}},
       routes({""}),
       ProxySource::Environment},
      {"NO_PROXY",
       https,
       {{"https_proxy", proxy}, {"NO_PROXY", "example.test"}},
       routes({""}),
       ProxySource::Environment},
      {"no_proxy a name ending alike",
       https,
       {{"https_proxy", proxy}, {"no_proxy", "le.test,date.example.test"}},
       routes({"http://127.0.0.1:3128"}),
       ProxySource::Environment},
      {"no_proxy a list without *",
       https,
       {{"https_proxy", proxy}, {"no_proxy", "localhost,*"}},
       routes({"http://127.0.0.1:3128"}),
       ProxySource::Environment},
      {"no_proxy an address",
       "https://192.168.4.10:8443/maj",
       {{"https_proxy", proxy}, {"no_proxy", "localhost,192.168.4.10"}},
       routes({""}),
       ProxySource::Environment},
      {"no_proxy another address",
       "https://192.168.4.10:8443/maj",
       {{"https_proxy", proxy}, {"no_proxy", "192.168.4.1,168.4.10"}},
       routes({"http://127.0.0.1:3128"}),
       ProxySource::Environment},
      {"no_proxy an IPv6 address",
       "https://[::1]:8443/maj",
       {{"https_proxy", proxy}, {"no_proxy", "::1"}},
       routes({""}),
       ProxySource::Environment},
  };
  for (const VariablesCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto variable = [&](const char* name) {
      const auto found = c.variables.find(name);
      return found == c.variables.end() ? QByteArray() : found->second;
    };
    const ProxyPlan plan = environmentProxyPlan(QString::fromLatin1(c.url), variable);
    EXPECT_EQ(plan.routes, c.routes);
    EXPECT_EQ(plan.source, c.source);
  }
}

}  // namespace

#include <gtest/gtest.h>

// Winsock's header, which httplib includes, must come before windows.h.
#include <httplib.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/downloader/CurlDownloader.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/proxy/WindowsProxyResolver.h"
#include "proxy/ProxyPrinting.h"
#include "support/TestCertificate.h"
#include "support/http/DownloadSite.h"
#include "support/http/EventLoop.h"
#include "support/http/LocalHttpsServer.h"
#include "support/http/LoopbackSocket.h"
#include "support/http/TinyProxy.h"

// Each test writes the settings it needs where Windows keeps them, in the
// binary forms the settings dialog and "netsh winhttp set proxy" write, and
// puts back what was there. The proxy tests run in a Wine prefix of their
// own, one at a time (tests/CMakeLists.txt).
namespace {

using namespace std::chrono_literals;

const wchar_t kConnections[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";

// The flags of the user's connection settings (WinINet's PROXY_TYPE_*).
constexpr std::uint32_t kDirect = 0x1;
constexpr std::uint32_t kFixedProxy = 0x2;
constexpr std::uint32_t kPacUrl = 0x4;

class Blob {
 public:
  Blob& number(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<BYTE>(value >> shift));
    return *this;
  }
  Blob& text(const std::string& value) {
    number(static_cast<std::uint32_t>(value.size()));
    bytes_.insert(bytes_.end(), value.begin(), value.end());
    return *this;
  }
  Blob& zeros(int count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
  }
  const std::vector<BYTE>& bytes() const { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
};

// HKCU\...\Connections\DefaultConnectionSettings: the version, a change
// counter, the flags, the fixed proxy, its exceptions, the PAC address, then
// what automatic detection last found (nothing here).
Blob userSettings(std::uint32_t flags, const std::string& proxy, const std::string& bypass, const std::string& pac) {
  return Blob().number(0x46).number(1).number(flags).text(proxy).text(bypass).text(pac).zeros(32);
}
Blob userDirect() { return userSettings(kDirect, "", "", ""); }

// HKLM\...\Connections\WinHttpSettings: the version, a counter, the flags,
// the proxy and its exceptions.
Blob machineSettings(const std::string& proxy, const std::string& bypass) {
  return Blob().number(0x18).number(0).number(kDirect | kFixedProxy).text(proxy).text(bypass);
}
Blob machineDirect() { return Blob().number(0x18).number(0).number(kDirect).text("").text(""); }

// One binary value, set for the length of a test and then put back as it was.
class RegistryValue {
 public:
  RegistryValue(HKEY root, const wchar_t* name) : root_(root), name_(name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root_, kConnections, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
    DWORD size = 0;
    if (RegQueryValueExW(key, name_, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
      std::vector<BYTE> bytes(size);
      if (RegQueryValueExW(key, name_, nullptr, &type_, bytes.data(), &size) == ERROR_SUCCESS) saved_ = bytes;
    }
    RegCloseKey(key);
  }
  ~RegistryValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root_, kConnections, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    if (saved_) {
      RegSetValueExW(key, name_, 0, type_, saved_->data(), static_cast<DWORD>(saved_->size()));
    } else {
      RegDeleteValueW(key, name_);
    }
    RegCloseKey(key);
  }
  RegistryValue(const RegistryValue&) = delete;
  RegistryValue& operator=(const RegistryValue&) = delete;

  void set(const Blob& blob) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root_, kConnections, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const LONG written =
        RegSetValueExW(key, name_, 0, REG_BINARY, blob.bytes().data(), static_cast<DWORD>(blob.bytes().size()));
    RegCloseKey(key);
    ASSERT_EQ(written, ERROR_SUCCESS);
  }

 private:
  HKEY root_;
  const wchar_t* name_;
  DWORD type_ = REG_BINARY;
  std::optional<std::vector<BYTE>> saved_;
};

class WindowsProxyResolverTest : public ::testing::Test {
 public:
  void givenSettings(const Blob& user, const Blob& machine) {
    user_.set(user);
    machine_.set(machine);
  }

 private:
  RegistryValue user_{HKEY_CURRENT_USER, L"DefaultConnectionSettings"};
  RegistryValue machine_{HKEY_LOCAL_MACHINE, L"WinHttpSettings"};
};

const QString kUpdateUrl = QStringLiteral("https://maj.example.org/velnara/check");

ProxyPlan plan(std::initializer_list<const char*> proxies, ProxySource source) {
  ProxyPlan result;
  result.routes.clear();
  for (const char* proxy : proxies) result.routes.append(ProxyRoute{proxy ? QString::fromLatin1(proxy) : QString()});
  result.source = source;
  return result;
}

struct SettingsCase {
  const char* proxy;
  const char* bypass;
  const char* url;
  ProxyPlan expected;
};

TEST_F(WindowsProxyResolverTest, TheUsersFixedProxyServesEveryHostItsExceptionsLeaveOut) {
  const SettingsCase cases[] = {
      {"127.0.0.1:3128", "", "https://maj.example.org/check", plan({"http://127.0.0.1:3128"}, ProxySource::Settings)},
      {"http=127.0.0.1:1;https=127.0.0.1:2", "", "https://maj.example.org/check",
       plan({"http://127.0.0.1:2"}, ProxySource::Settings)},
      {"127.0.0.1:3128 127.0.0.1:3129", "<local>", "https://maj.example.org/check",
       plan({"http://127.0.0.1:3128", "http://127.0.0.1:3129"}, ProxySource::Settings)},
      // The exceptions: a name without a dot under <local>, a listed host.
      {"127.0.0.1:3128", "<local>", "https://intranet/check", plan({nullptr}, ProxySource::Settings)},
      {"127.0.0.1:3128", "*.intra.test;<local>", "https://www.intra.test/check",
       plan({nullptr}, ProxySource::Settings)},
      {"127.0.0.1:3128", "<local>;maj.example.org", "https://maj.example.org/check",
       plan({nullptr}, ProxySource::Settings)},
  };
  for (const SettingsCase& c : cases) {
    // The machine's own proxy is there too: the user's settings come first.
    givenSettings(userSettings(kDirect | kFixedProxy, c.proxy, c.bypass, ""), machineSettings("127.0.0.1:8080", ""));
    EXPECT_EQ(WindowsProxyResolver().planFor(QString::fromLatin1(c.url)), c.expected)
        << c.proxy << " except " << c.bypass << " for " << c.url;
  }
}

TEST_F(WindowsProxyResolverTest, TheMachineWideProxyServesWhenTheUserHasNone) {
  givenSettings(userDirect(), machineSettings("127.0.0.1:8080", "<local>;*.intra.test"));
  EXPECT_EQ(WindowsProxyResolver().planFor(kUpdateUrl), plan({"http://127.0.0.1:8080"}, ProxySource::MachineWide));
  EXPECT_EQ(WindowsProxyResolver().planFor(QStringLiteral("https://www.intra.test/")),
            plan({nullptr}, ProxySource::MachineWide));
  EXPECT_EQ(WindowsProxyResolver().planFor(QStringLiteral("http://intranet/")),
            plan({nullptr}, ProxySource::MachineWide));
}

TEST_F(WindowsProxyResolverTest, NoProxyAnywhereGoesDirect) {
  givenSettings(userDirect(), machineDirect());
  EXPECT_EQ(WindowsProxyResolver().planFor(kUpdateUrl), ProxyPlan{});
}

bool underWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// A plain-HTTP server on 127.0.0.1 handing out one PAC script.
class PacServer {
 public:
  explicit PacServer(const std::string& script) {
    // Idle kept-alive connections hold a server thread, and the server's end
    // waits for its threads.
    server_.set_keep_alive_timeout(1);
    server_.Get("/proxy.pac", [script](const httplib::Request&, httplib::Response& response) {
      response.set_content(script, "application/x-ns-proxy-autoconfig");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the PAC server cannot bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~PacServer() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/proxy.pac"; }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
};

TEST_F(WindowsProxyResolverTest, APacScriptComesBeforeTheFixedProxy) {
  PacServer pac(
      "function FindProxyForURL(url, host) {\n"
      "  if (host == \"www.intra.test\") return \"DIRECT\";\n"
      "  return \"PROXY 127.0.0.1:3128; PROXY 127.0.0.1:3129; DIRECT\";\n"
      "}\n");
  givenSettings(userSettings(kDirect | kFixedProxy | kPacUrl, "127.0.0.1:8888", "", pac.url()),
                machineSettings("127.0.0.1:8080", ""));
  const WindowsProxyResolver resolver;

  // WinHTTP stops the script's list at its DIRECT, and Wine's keeps only the
  // first proxy of the list.
  const ProxyPlan expected = underWine() ? plan({"http://127.0.0.1:3128"}, ProxySource::Pac)
                                         : plan({"http://127.0.0.1:3128", "http://127.0.0.1:3129"}, ProxySource::Pac);
  EXPECT_EQ(resolver.planFor(kUpdateUrl), expected);
  EXPECT_EQ(resolver.planFor(QStringLiteral("https://www.intra.test/")), plan({nullptr}, ProxySource::Pac));
}

struct FailedPacCase {
  const char* what;
  bool serverSilent;  // else nothing listens at the script's address
  bool fixedProxy;
  bool machineWide;
  ProxyPlan expected;
};

TEST_F(WindowsProxyResolverTest, AScriptThatFailsOrNeverComesLeavesTheAddressToTheNextSource) {
  const FailedPacCase cases[] = {
      {"silent, fixed proxy", true, true, true, plan({"http://127.0.0.1:8888"}, ProxySource::Settings)},
      {"silent, machine-wide", true, false, true, plan({"http://127.0.0.1:8080"}, ProxySource::MachineWide)},
      {"silent alone", true, false, false, ProxyPlan{}},
      {"refused, fixed proxy", false, true, false, plan({"http://127.0.0.1:8888"}, ProxySource::Settings)},
      {"refused alone", false, false, false, ProxyPlan{}},
  };
  // Accepts connections into its backlog and never answers.
  const LoopbackListener silent = listenOnLoopback(16);
  for (const FailedPacCase& c : cases) {
    const int port = c.serverSilent ? silent.port : closedPort();
    const std::string pacUrl = "http://127.0.0.1:" + std::to_string(port) + "/proxy.pac";
    const std::uint32_t flags = kDirect | kPacUrl | (c.fixedProxy ? kFixedProxy : 0);
    givenSettings(userSettings(flags, c.fixedProxy ? "127.0.0.1:8888" : "", "", pacUrl),
                  c.machineWide ? machineSettings("127.0.0.1:8080", "") : machineDirect());
    EXPECT_EQ(WindowsProxyResolver(300ms).planFor(kUpdateUrl), c.expected) << c.what;
  }
  closeSocket(silent.socket);
}

// The update site on https://localhost: the check's page answers "update",
// every GET serves the installer in ranged parts.
class UpdateSiteOnLoopback {
 public:
  UpdateSiteOnLoopback() {
    server_.server().Post("/check", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("update", "text/plain");
    });
    installer_.install(server_.server());
    server_.start();
  }
  QString url(const char* path) const { return QString::fromStdString(server_.url(path)); }
  std::string target() const { return "localhost:" + std::to_string(server_.port()); }
  const std::string& installer() const { return installer_.content(); }

 private:
  LocalHttpsServer server_{TestCertificate::make("localhost")};
  DownloadSite installer_{std::string(256 * 1024, 'v')};
};

// Counts how a transfer ended.
struct TransferEnd : DownloaderEvents {
  void onDataItemProceed(const DownloadState&) override {}
  void onError(const QString& error, int) override { errors << error; }
  void onProcessCompleted() override { completed = true; }
  QStringList errors;
  bool completed = false;
};

struct ExchangeCase {
  const char* what;
  std::function<void(WindowsProxyResolverTest&, const TinyProxy&, const std::string& pacUrl)> settings;
  ProxySource source;
  bool throughTheProxy;
};

// The check and the download of a workstation whose settings give the proxy
// (tinyproxy on loopback): they reach the site through it, or directly when
// its exceptions say so, with the same answer and the same file.
TEST_F(WindowsProxyResolverTest, TheCheckAndTheDownloadReachTheSiteTheWayTheSettingsSay) {
  ensureCoreApplication();
  const ExchangeCase cases[] = {
      {"the user's fixed proxy",
       [](WindowsProxyResolverTest& t, const TinyProxy& p, const std::string&) {
         t.givenSettings(userSettings(kDirect | kFixedProxy, p.hostAndPort(), "", ""), machineDirect());
       },
       ProxySource::Settings, true},
      {"its exceptions naming the host",
       [](WindowsProxyResolverTest& t, const TinyProxy& p, const std::string&) {
         t.givenSettings(userSettings(kDirect | kFixedProxy, p.hostAndPort(), "<local>", ""), machineDirect());
       },
       ProxySource::Settings, false},
      {"a PAC script",
       [](WindowsProxyResolverTest& t, const TinyProxy&, const std::string& pacUrl) {
         t.givenSettings(userSettings(kDirect | kPacUrl, "", "", pacUrl), machineDirect());
       },
       ProxySource::Pac, true},
      {"the machine-wide proxy",
       [](WindowsProxyResolverTest& t, const TinyProxy& p, const std::string&) {
         t.givenSettings(userDirect(), machineSettings(p.hostAndPort(), ""));
       },
       ProxySource::MachineWide, true},
  };
  const TinyProxy proxy;
  const PacServer pac("function FindProxyForURL(url, host) { return \"PROXY " + proxy.hostAndPort() + "\"; }\n");
  const UpdateSiteOnLoopback site;
  const WindowsProxyResolver resolver;
  for (const ExchangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.settings(*this, proxy, pac.url());
    const size_t connectsBefore = proxy.connects().size();

    CurlHttpClient http({}, &resolver);
    QByteArray answer;
    http.post(site.url("/check"), answer);
    EXPECT_EQ(answer, "update");
    EXPECT_EQ(http.lastProxyUse(),
              (ProxyUse{c.source, c.throughTheProxy ? QString::fromStdString(proxy.hostAndPort()) : QString(),
                        ProxyUse::Outcome::Reached}));

    QTemporaryDir folder;
    CurlDownloader downloader;
    TransferEnd end;
    downloader.setEvents(&end);
    downloader.setProxyResolver(&resolver);
    downloader.setLocalFolder(folder.path());
    downloader.setFileName(QStringLiteral("velna-last.exe"));
    downloader.setURL(site.url("/velna-last.exe"));
    downloader.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return end.completed || !end.errors.isEmpty(); }));
    downloader.stop();
    EXPECT_TRUE(end.errors.isEmpty()) << end.errors.join(u'\n').toStdString();
    QFile file(QDir(folder.path()).filePath(QStringLiteral("velna-last.exe")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), site.installer());

    // The post, the question about the file and the ranged parts, each a
    // tunnel to the site; none when the exchange went direct.
    const std::vector<std::string> connects = proxy.connects();
    const std::vector<std::string> added(connects.begin() + std::ptrdiff_t(connectsBefore), connects.end());
    if (c.throughTheProxy) {
      EXPECT_GE(added.size(), 3u) << proxy.log();
      for (const std::string& target : added) EXPECT_EQ(target, site.target());
    } else {
      EXPECT_TRUE(added.empty()) << proxy.log();
    }
  }
}

}  // namespace

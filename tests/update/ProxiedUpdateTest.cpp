// The update check and the download through a real proxy on loopback
// (tinyproxy): whichever way the resolver gives (direct, a proxy, a list
// whose first proxy is down), the check finds the update, the installer
// comes whole and starts, and the log says which way it went. A proxy that
// wants an identification we do not have, or none that answers, ends as a
// network error that says so.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <QUrl>

#include "RealUpdatePage.h"
#include "support/SigningMaterial.h"
#include "support/http/EventLoop.h"
#include "support/http/LoopbackSocket.h"
#include "support/http/TinyProxy.h"

namespace {

const QByteArray kProxiedVersion =
    QByteArray::fromStdString("#!/bin/sh\necho 'Velnara, nouvelle version'\n" + testBytes(64 * 1024));

// The plan the test chose, whatever the address.
class FixedPlan : public ProxyResolver {
 public:
  ProxyPlan plan;
  ProxyPlan planFor(const QString&) const override { return plan; }
};

ProxyRoute through(const std::string& url) { return {QString::fromStdString(url)}; }
ProxyRoute deadProxy() { return through("http://127.0.0.1:" + std::to_string(closedPort())); }

// The installer the site serves, and the plan both exchanges are given,
// made before the page that uses them.
struct ServedThroughAPlan {
  const signing::SignedUpdate update = signing::signedUpdate(kProxiedVersion, signing::Signer::Publisher);
  FixedPlan proxies;
};

// The update page, the client and the downloader taking the test's plan.
class ProxiedUpdate : public ::testing::Test, protected ServedThroughAPlan, protected RealUpdatePage {
 protected:
  ProxiedUpdate() : RealUpdatePage(update.downloaded.toStdString(), &proxies) {}

  // The log's line on the way the check went, the last of the check.
  TextRun connectionLine() const { return ppal->debugLog().runs().back(); }
  QString log() const { return ppal->debugLog().plainText(); }
  // "localhost:<port>", the update site as a tunnel's target.
  std::string siteTarget() const {
    const QUrl page(QString::fromStdString(site.pageUrl()));
    return page.host().toStdString() + ':' + std::to_string(page.port());
  }

  void downloadAndWait() {
    ppal->btn_update_goClick();
    ASSERT_TRUE(runEventLoopUntil([&] { return !ppal->downloadInProgress(); })) << "the transfer did not end";
  }
};

struct Way {
  const char* name;
  std::function<ProxyPlan(const TinyProxy&)> plan;
  const char* line;  // %1: the proxy's host and port
  bool throughTheProxy;
};
void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

const Way kWays[] = {
    {"direct", [](const TinyProxy&) { return ProxyPlan{}; }, "directe (aucun proxy réglé)", false},
    {"a_proxy",
     [](const TinyProxy& p) {
       return ProxyPlan{{through(p.url())}, ProxySource::Settings};
     },
     "par le proxy %1 (réglages du poste)", true},
    {"first_proxy_down_then_the_next",
     [](const TinyProxy& p) {
       return ProxyPlan{{deadProxy(), through(p.url())}, ProxySource::Pac};
     },
     "par le proxy %1 (script PAC)", true},
    {"first_proxy_down_then_direct",
     [](const TinyProxy&) {
       return ProxyPlan{{deadProxy(), ProxyRoute{}}, ProxySource::Pac};
     },
     "directe (script PAC)", false},
};

class ProxiedWay : public ProxiedUpdate, public ::testing::WithParamInterface<Way> {};

TEST_P(ProxiedWay, FindsTheUpdateAndStartsTheWholeInstaller) {
  const Way& way = GetParam();
  TinyProxy proxy;
  proxies.plan = way.plan(proxy);

  ppal->btn_updateClick();
  ASSERT_TRUE(t.view.isButtonVisible(View::Button::btn_update_go)) << log().toStdString();
  EXPECT_EQ(connectionLine(),
            (TextRun{QStringLiteral("Connexion au serveur : ") +
                         QString::fromUtf8(way.line).arg(QString::fromStdString(proxy.hostAndPort())) +
                         QStringLiteral("\r\n"),
                     fsNone, colors::black}))
      << log().toStdString();
  downloadAndWait();

  EXPECT_TRUE(t.view.messages.empty()) << t.view.messages[0].text.toStdString();
  EXPECT_EQ(t.shell.started, QList<QByteArray>{update.started});
  // Through the proxy: the check, the question about the file and each
  // ranged part, every one a tunnel to the update site; direct: none.
  const std::vector<std::string> connects = proxy.connects();
  if (way.throughTheProxy) {
    EXPECT_GE(connects.size(), 3u) << proxy.log();
    for (const std::string& target : connects) EXPECT_EQ(target, siteTarget());
  } else {
    EXPECT_TRUE(connects.empty()) << proxy.log();
  }
  EXPECT_GE(site.requests("GET").size(), 2u);  // ranged parts reached the site
}

INSTANTIATE_TEST_SUITE_P(Ways, ProxiedWay, ::testing::ValuesIn(kWays),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ProxiedUpdate, CredentialsInTheProxyAddressAnswerItsBasicIdentification) {
  TinyProxy proxy("alice", "s3cret");
  proxies.plan = ProxyPlan{{through(proxy.url("alice", "s3cret"))}, ProxySource::Environment};

  ppal->btn_updateClick();
  ASSERT_TRUE(t.view.isButtonVisible(View::Button::btn_update_go)) << log().toStdString();
  // The line names the proxy, never its credentials.
  EXPECT_EQ(connectionLine().text,
            QStringLiteral("Connexion au serveur : par le proxy %1 (variables d'environnement)\r\n")
                .arg(QString::fromStdString(proxy.hostAndPort())));
  EXPECT_FALSE(log().contains(QStringLiteral("s3cret")));
  downloadAndWait();
  EXPECT_EQ(t.shell.started, QList<QByteArray>{update.started});
}

TEST_F(ProxiedUpdate, AProxyAskingForAnIdentificationWeLackIsANetworkErrorThatSaysSo) {
  TinyProxy proxy("alice", "s3cret");
  proxies.plan = ProxyPlan{{through(proxy.url())}, ProxySource::Settings};
  const QString proxyName = QString::fromStdString(proxy.hostAndPort());

  ppal->btn_updateClick();
  EXPECT_EQ(t.view.labelText[View::Label::label_update2], QStringLiteral("Le serveur est injoignable"));
  EXPECT_TRUE(log().endsWith(QStringLiteral("Le serveur est injoignable\r\n") +
                             QStringLiteral("Connexion au serveur : le proxy %1 demande une identification "
                                            "(réglages du poste)\r\n")
                                 .arg(proxyName)))
      << log().toStdString();
  EXPECT_EQ(connectionLine().color, colors::red);
  EXPECT_EQ(ppal->updateState().appli_maj_date, signing::now().toString(QStringLiteral("yyyyMMdd")).toInt());

  // The download, asked for all the same, is refused at once, saying why.
  downloader.setURL(QString::fromStdString(site.pageUrl()));
  downloadAndWait();
  ASSERT_FALSE(t.view.messages.empty());
  EXPECT_EQ(t.view.messages[0].caption, QStringLiteral("Erreur durant le téléchargement..."));
  EXPECT_TRUE(t.view.messages[0].text.contains(
      QStringLiteral("Le proxy %1 demande une identification que le poste n'a pas pu donner").arg(proxyName)))
      << t.view.messages[0].text.toStdString();
  EXPECT_TRUE(t.shell.started.isEmpty());
}

TEST_F(ProxiedUpdate, NoProxyLeftThatAnswersEndsAsTheServerUnreachable) {
  const ProxyRoute dead = deadProxy();
  proxies.plan = ProxyPlan{{deadProxy(), dead}, ProxySource::Pac};

  ppal->btn_updateClick();
  EXPECT_EQ(t.view.labelText[View::Label::label_update2], QStringLiteral("Le serveur est injoignable"));
  EXPECT_EQ(
      connectionLine(),
      (TextRun{
          QStringLiteral("Connexion au serveur : le proxy %1 ne répond pas (script PAC)\r\n").arg(dead.hostAndPort()),
          fsNone, colors::red}));
  EXPECT_EQ(ppal->updateState().appli_maj_date, signing::now().toString(QStringLiteral("yyyyMMdd")).toInt());
  EXPECT_FALSE(t.view.isButtonVisible(View::Button::btn_update_go));
  EXPECT_TRUE(site.requests().empty());
}

}  // namespace

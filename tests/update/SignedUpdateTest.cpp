// A hijacked update: whoever answers in the update server's place (the
// program accepts any certificate authority) can say "update" and serve any
// file under the installer's name. Through the real HTTP client and
// downloader, against a local HTTPS server playing that part, only our
// publisher's intact installer, its certificate valid, is started; anything
// else is deleted, nothing is started, the log says why, and every other file
// of the data folder stays as it was.
#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "RealUpdatePage.h"
#include "support/FolderContents.h"
#include "support/SigningMaterial.h"
#include "support/http/EventLoop.h"

using signing::Signer;

namespace {

const QByteArray kNewVersion =
    QByteArray::fromStdString("#!/bin/sh\necho 'Velnara, nouvelle version'\n" + testBytes(20 * 1024));

// What the hijacked site serves; for our own installer, also what the
// program must start (signing twice gives different bytes on Windows, whose
// signatures carry their time).
using signing::SignedUpdate;

struct Hijack {
  const char* name;
  SignedUpdate (*served)();
  QString reason;  // empty: the installer is ours and starts
};
void PrintTo(const Hijack& h, std::ostream* out) { *out << h.name; }

SignedUpdate ours() { return signing::signedUpdate(kNewVersion, Signer::Publisher); }
SignedUpdate servedAlone(const QByteArray& file) { return {file, {}}; }
SignedUpdate signedBy(Signer signer) { return servedAlone(signing::signedUpdate(kNewVersion, signer).downloaded); }

const Hijack kHijacks[] = {
    {"valid", ours, QString()},
    {"unsigned", [] { return servedAlone(kNewVersion); }, QStringLiteral("le fichier téléchargé n'est pas signé")},
    {"another_publisher", [] { return signedBy(Signer::OtherPublisher); },
     QStringLiteral("le fichier téléchargé est signé par un autre éditeur (") + signing::kOtherSubject +
         QLatin1Char(')')},
    {"one_byte_changed_after_signing",
     [] {
       QByteArray file = ours().downloaded;
       file[file.indexOf(kNewVersion) + 7] ^= 0x01;
       return servedAlone(file);
     },
     QStringLiteral("le fichier téléchargé a été modifié après sa signature")},
    {"expired_certificate", [] { return signedBy(Signer::Expired); },
     QStringLiteral("le certificat de l'éditeur est expiré ou pas encore valide")},
    {"certificate_not_yet_valid", [] { return signedBy(Signer::NotYetValid); },
     QStringLiteral("le certificat de l'éditeur est expiré ou pas encore valide")},
    {"signature_cut_short",
     [] {
       const QByteArray file = ours().downloaded;
       return servedAlone(file.left(file.size() - 64));
     },
     QStringLiteral("la signature du fichier téléchargé est illisible")},
};

// What the hijacked site serves, made before the page that serves it.
struct Served {
  const SignedUpdate served = ::testing::WithParamInterface<Hijack>::GetParam().served();
};

// The update page offering an update from the hijacked site.
class SignedUpdateTest : public ::testing::TestWithParam<Hijack>, protected Served, protected RealUpdatePage {
 protected:
  SignedUpdateTest() : RealUpdatePage(served.downloaded.toStdString()) {}
};

TEST_P(SignedUpdateTest, OnlyOurPublishersIntactInstallerStarts) {
  const Hijack& hijack = GetParam();
  ppal->btn_updateClick();
  ASSERT_TRUE(t.view.isButtonVisible(View::Button::btn_update_go)) << ppal->debugLog().plainText().toStdString();
  const QString folder = ppal->identity().appli_dossier_commun;
  const std::map<QString, QByteArray> before = filesOf(folder);  // the check has recorded its date

  ppal->btn_update_goClick();
  ASSERT_TRUE(runEventLoopUntil([&] { return !ppal->downloadInProgress(); })) << "the transfer did not end";

  if (hijack.reason.isEmpty()) {
    EXPECT_TRUE(t.view.messages.empty()) << t.view.messages[0].text.toStdString();
    EXPECT_EQ(t.shell.started, QList<QByteArray>{served.started});
    EXPECT_TRUE(ppal->terminateRequested());
    return;
  }
  EXPECT_TRUE(t.shell.elevated.isEmpty()) << t.shell.elevated.join(u' ').toStdString();
  EXPECT_FALSE(ppal->terminateRequested());
  EXPECT_EQ(ppal->debugLog().runs().back(),
            (TextRun{QStringLiteral("Mise à jour refusée : ") + hijack.reason + QStringLiteral("\r\n"), fsBold,
                     colors::red}));
  ASSERT_EQ(t.view.messages.size(), 1u);
  EXPECT_EQ(t.view.messages[0].caption, QStringLiteral("Erreur Lancement Mise à Jour..."));
  EXPECT_EQ(t.view.messages[0].text,
            QStringLiteral("Impossible de lancer la mise à jour ! \rVeuillez relancer la procédure"));
  // The refused file is gone, and nothing else changed: not the database,
  // not the certificate, no file added.
  EXPECT_EQ(filesOf(folder), before);
  EXPECT_TRUE(t.view.isButtonVisible(View::Button::btn_vitale));
}

INSTANTIATE_TEST_SUITE_P(Hijacked, SignedUpdateTest, ::testing::ValuesIn(kHijacks),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace

// The daily update decision, the update check and the download handlers.
#include <gtest/gtest.h>

#include <clocale>

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "support/TestPlatform.h"

using Icon = View::Icon;
using Label = View::Label;
using Button = View::Button;

namespace {

// This is the base update address. Tests append the query fields to it when they build the
// download address.
const QString kUrl = QStringLiteral("https://maj.example.test/obtenir-derniere-version.php");

struct Updating {
  // The SQL passed to TestPlatform seeds the date_maj row. The default NULL stands for no check
  // recorded yet.
  explicit Updating(const QString& dateValue = QStringLiteral("NULL"))
      : t(QStringLiteral("INSERT INTO configuration VALUES ('date_maj', %1);").arg(dateValue)) {
    ppal.FormCreate();
  }
  // storedDate queries the platform database and returns the first field, or "(null)" when the
  // field is null. This lets tests tell a missing date from a stored one.
  QString storedDate() {
    // clearSql runs before setSql so no earlier statement text stays in the query.
    t.db.clearSql();
    t.db.setSql(QStringLiteral("SELECT valeur FROM configuration WHERE id=\"date_maj\""));
    t.db.open();
    const QString value = t.db.field(0).value_or(QStringLiteral("(null)"));
    t.db.close();
    return value;
  }
  QString log() const { return ppal.debugLog().plainText(); }
  // t is declared before ppal so the database and services exist when ppal is constructed.
  TestPlatform t;
  Tppal ppal{t.services()};
};

}  // namespace

// A NULL date or the day before today is due. Today or any later day is not, and a future date
// still gets the "ce jour" wording.
TEST(DailyUpdate, ChecksOnlyWhenTheLastCheckIsBeforeToday) {
  // The fixed clock says 9 December 2026.
  const struct {
    QString stored;
    bool due;
    QString line;
  } cases[] = {
      {QStringLiteral("NULL"), true, QStringLiteral("Dernier contrôle dépassé (56/48/-567)\r\n")},
      {QStringLiteral("'20261208'"), true, QStringLiteral("Dernier contrôle dépassé (08/12/2026)\r\n")},
      {QStringLiteral("'20261209'"), false, QStringLiteral("Dernier contrôle ce jour (09/12/2026)\r\n")},
      {QStringLiteral("'20270101'"), false, QStringLiteral("Dernier contrôle ce jour (01/01/2027)\r\n")},
  };
  for (const auto& c : cases) {
    // Each case builds a fresh Updating, so no stored date or log carries over between cases.
    Updating u(c.stored);
    u.ppal.dailyUpdateDecision();
    EXPECT_TRUE(u.log().startsWith(QStringLiteral("\r\nPréparation Mise à Jour\r\n") + c.line))
        << u.log().toStdString();
    // A due check posts one request and ends the update row ok. A check that is not due posts
    // nothing and marks the row skipped.
    EXPECT_EQ(u.t.http.posts.size(), c.due ? 1 : 0) << c.stored.toStdString();
    EXPECT_EQ(u.t.view.icon(View::StepRow::Image_etat2b), c.due ? Icon::etat_ok : Icon::etat_saute);
    if (c.due) {
      // After a due check, the stored date becomes today in the same eight-digit form as the
      // seeds.
      EXPECT_EQ(u.storedDate(), QStringLiteral("20261209"));
    }
  }
}

TEST(UpdateCheck, AnswersOtherThanExactlyUpdateMeanUpToDate) {
  // Only the exact bytes "update" mean an update. A trailing CR LF, a capital letter, an empty
  // answer, or a prefix before the word all count as up to date.
  for (const QByteArray& answer :
       {QByteArray("update\r\n"), QByteArray("Update"), QByteArray(""), QByteArray("\xEF\xBB\xBFupdate")}) {
    Updating u;
    u.t.http.answer = answer;
    u.ppal.check_maj();
    // The request posts the software name and the current version as two form fields to the base
    // address alone.
    EXPECT_EQ(u.t.http.fields,
              QStringList({QStringLiteral("logiciel=velna"), QStringLiteral("version=" VELNARA_PROJECT_VERSION)}));
    EXPECT_EQ(u.t.http.posts, QStringList{kUrl});
    EXPECT_EQ(u.log(),
              QStringLiteral("\r\nContrôle Mise à Jour\r\nEnvoi de la demande\r\nVotre version est à jour\r\n"))
        << answer.toStdString();
    EXPECT_EQ(u.t.view.labelText[Label::label_update2], QStringLiteral("Votre version est à jour"));
    EXPECT_EQ(u.t.view.icon(View::StepRow::Image_etat2b), Icon::etat_ok);
    // appli_maj_date holds today as a number, and the database gets the same day. closes shows the
    // exchange closed its connection once.
    EXPECT_EQ(u.ppal.updateState().appli_maj_date, 20261209);
    EXPECT_EQ(u.storedDate(), QStringLiteral("20261209"));
    EXPECT_EQ(u.t.http.closes, 1);
  }
}

TEST(UpdateCheck, UpdateFoundFailsTheRunAndOffersTheDownload) {
  Updating u;
  u.t.http.answer = "update";
  u.ppal.action_vitale2Click();

  // The download address adds the software name, the version and a fixed k field to the base
  // address.
  const QString url = kUrl + QStringLiteral("?l=velna&v=" VELNARA_PROJECT_VERSION "&k=force");
  // The check follows right after the daily decision. The section ends with the address line and a
  // blank line before the next heading.
  EXPECT_TRUE(u.log().contains(QStringLiteral("\r\n### Mise à Jour\r\nPréparation Mise à Jour\r\n"
                                              "Dernier contrôle dépassé (56/48/-567)\r\n\r\nContrôle Mise à Jour\r\n"
                                              "Envoi de la demande\r\nMise à jour disponible\r\n") +
                               url + QStringLiteral("\r\n\r\n### Liste Lecteurs")))
      << u.log().toStdString();
  const auto& runs = u.ppal.debugLog().runs();
  // The address line is its own plain red run.
  const auto line = std::find_if(runs.begin(), runs.end(), [&](const TextRun& r) { return r.text.startsWith(url); });
  ASSERT_NE(line, runs.end());
  EXPECT_EQ(line->style, unsigned(fsNone));
  EXPECT_EQ(line->color, colors::red);

  // The run shows the update page with the download button and gives the address to the
  // downloader. It fails the run with a maroon label and marks the update row and rows 3 and 6 as
  // failed.
  EXPECT_EQ(u.t.view.currentPage(), View::Page::tab_update);
  EXPECT_TRUE(u.t.view.isButtonVisible(Button::btn_update_go));
  EXPECT_EQ(u.t.downloader.url, url);
  EXPECT_EQ(u.t.view.labelText[Label::label_suivi], QStringLiteral("Mise à Jour disponible"));
  EXPECT_EQ(u.t.view.labelColor[Label::label_suivi], colors::maroon);
  EXPECT_EQ(u.t.view.labelText[Label::label_update2], QStringLiteral("Une mise à jour est disponible"));
  for (auto row : {View::StepRow::Image_etat2b, View::StepRow::Image_etat3, View::StepRow::Image_etat6})
    EXPECT_EQ(u.t.view.icon(row), Icon::etat_nok);
  // The date is stored even when an update is found, so the same day's next run treats the check
  // as done.
  EXPECT_EQ(u.storedDate(), QStringLiteral("20261209"));

  // The next run of the day skips the check.
  u.t.http.posts.clear();
  u.ppal.action_vitale2Click();
  EXPECT_TRUE(u.t.http.posts.isEmpty());
  EXPECT_EQ(u.t.view.icon(View::StepRow::Image_etat2b), Icon::etat_saute);
}

TEST(UpdateCheck, UnreachableServerCountsAsACheckDone) {
  Updating u;
  // A failed request still counts as today's check. It is logged in green, leaves the update row
  // ok, sets the update data to "error" and stores the date.
  u.t.http.fail = true;
  u.ppal.check_maj();
  EXPECT_TRUE(u.log().endsWith(QStringLiteral("Envoi de la demande\r\nLe serveur est injoignable\r\n")));
  EXPECT_EQ(u.ppal.debugLog().runs().back().color, colors::green);
  EXPECT_EQ(u.t.view.labelText[Label::label_update2], QStringLiteral("Le serveur est injoignable"));
  EXPECT_EQ(u.t.view.icon(View::StepRow::Image_etat2b), Icon::etat_ok);
  EXPECT_EQ(u.ppal.updateState().appli_update_data, QStringLiteral("error"));
  EXPECT_EQ(u.storedDate(), QStringLiteral("20261209"));
}

TEST(UpdateCheck, AnswerErrorWritesNothingMore) {
  Updating u;
  // The answer "error" writes nothing after the request line and leaves the update label at its
  // starting text. The date is still stored and the row ends ok.
  u.t.http.answer = "error";
  u.ppal.btn_updateClick();
  EXPECT_TRUE(u.log().endsWith(QStringLiteral("\r\nContrôle Mise à Jour\r\nEnvoi de la demande\r\n")));
  EXPECT_EQ(u.t.view.labelText[Label::label_update2], QStringLiteral("Contrôle en cours..."));
  EXPECT_EQ(u.t.view.icon(View::StepRow::Image_etat2b), Icon::etat_ok);
  EXPECT_EQ(u.storedDate(), QStringLiteral("20261209"));
}

TEST(UpdateCheck, NothingIsAskedAfterAnEarlierFailureOrWhileAnExchangeIsOpen) {
  Updating failed;
  // An earlier step failed the run and said so.
  failed.ppal.failRun();
  failed.ppal.check_fichiers();
  failed.ppal.check_maj();
  EXPECT_TRUE(failed.t.http.posts.isEmpty());
  EXPECT_EQ(failed.storedDate(), QStringLiteral("(null)"));
  EXPECT_EQ(failed.t.view.icon(View::StepRow::Image_etat2b), Icon::etat_nok);

  Updating busy;
  // While an exchange is open, the check writes only its sub-heading. It leaves the row in
  // progress and stores nothing.
  busy.t.http.connected = true;
  busy.ppal.check_maj();
  EXPECT_TRUE(busy.t.http.posts.isEmpty());
  EXPECT_EQ(busy.log(), QStringLiteral("\r\nContrôle Mise à Jour\r\n"));
  EXPECT_EQ(busy.t.view.icon(View::StepRow::Image_etat2b), Icon::etat_en_cours);
  EXPECT_EQ(busy.storedDate(), QStringLiteral("(null)"));
}

TEST(Download, DownloaderIsSetUpAtStart) {
  Updating u;
  // FormCreate configures the downloader, including its settings and user agent, and registers the
  // program itself as the receiver of its events.
  EXPECT_EQ(u.t.downloader.batch, 1096);
  EXPECT_EQ(u.t.downloader.threads, 2);
  EXPECT_EQ(u.t.downloader.agent, QStringLiteral("Mozilla/4.0 (compatible; Morvek)"));
  EXPECT_EQ(u.t.downloader.events, &u.ppal);
}

TEST(Download, ProgressTextUsesRegionalSeparatorsAndTheBarRounds) {
  const QLocale previous;
  // previous holds the default locale taken before the switch to French, so the last line can
  // restore it for other tests.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  Updating u;
  const struct {
    qint64 done, total;
    double seconds;
    QString text;
    int bar;
  } cases[] = {
      {1572864, 10485760, 15, QStringLiteral("1 536,00 sur 10 240,00 Kb fait, temps restant 0,25 min"), 15},
      {10485760, 10485760, 0, QStringLiteral("10 240,00 sur 10 240,00 Kb fait, temps restant 0,00 min"), 100},
      {512, 3072, 0, QStringLiteral("0,50 sur 3,00 Kb fait, temps restant 0,00 min"), 0},  // 0.5 rounds to even: 0
      {1536, 3072, 0, QStringLiteral("1,50 sur 3,00 Kb fait, temps restant 0,00 min"), 67},
  };
  for (const auto& c : cases) {
    u.ppal.onDataItemProceed({c.done, c.total, c.seconds});
    QString text = u.t.view.editText(View::Edit::txt_suivi_download);
    // The French group separator may be a narrow or a normal no-break space, so both are turned
    // into plain spaces before comparing.
    text.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(u.t.view.progress, c.bar) << c.text.toStdString();
  }
  u.t.view.progress = 42;
  // With a total of 0 the bar keeps its previous value.
  u.ppal.onDataItemProceed({100, 0, 0});  // unknown size: the bar stays
  EXPECT_EQ(u.t.view.progress, 42);
  QLocale::setDefault(previous);
}

TEST(Download, StartHidesTheToolbarAndARefusalBringsItBack) {
  Updating u;
  // Starting the download calls the downloader once and hides every toolbar button except config.
  // It shows the progress bar and the download text.
  u.ppal.btn_update_goClick();
  EXPECT_EQ(u.t.downloader.starts, 1);
  for (Button b : {Button::btn_vitale, Button::btn_diagnostique, Button::btn_about, Button::btn_update,
                   Button::btn_quit, Button::btn_update_go})
    EXPECT_FALSE(u.t.view.isButtonVisible(b));
  EXPECT_TRUE(u.t.view.isButtonVisible(Button::btn_config));
  EXPECT_TRUE(u.t.view.progressVisible);
  EXPECT_TRUE(u.t.view.downloadTextVisible);

  Updating refused;
  // A busy downloader refuses to start. Its error list is shown with CR LF after each entry, the
  // toolbar comes back, and no download counts as in progress.
  refused.t.downloader.busy = true;
  refused.t.downloader.errorList = {QStringLiteral("connexion coupée")};
  refused.ppal.btn_update_goClick();
  ASSERT_EQ(refused.t.view.messages.size(), 1u);
  EXPECT_EQ(refused.t.view.messages[0].caption, QStringLiteral("Erreur durant le téléchargement..."));
  EXPECT_EQ(refused.t.view.messages[0].text, QStringLiteral("connexion coupée\r\n"));
  EXPECT_TRUE(refused.t.view.isButtonVisible(Button::btn_update_go));
  EXPECT_TRUE(refused.t.view.isButtonVisible(Button::btn_quit));
  EXPECT_FALSE(refused.t.view.progressVisible);
  EXPECT_FALSE(refused.ppal.downloadInProgress());
}

// The installer the downloader left at appli_maj_name.
void downloaded(const Updating& u, const QByteArray& bytes) {
  // Truncate removes any earlier content. The file closes when QFile goes out of scope, before the
  // program reads it.
  QFile file(u.ppal.identity().appli_maj_name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// The installer content is a short shell script.
const QByteArray kPayload = QByteArrayLiteral("#!/bin/sh\necho 'Velnara 1.10'\n");

TEST(Download, CompletedTransferLaunchesTheSignedInstallerAndEndsTheProgram) {
  // signedUpdate gives the bytes as downloaded, signed by the Publisher signer, and the bytes
  // expected to be started.
  const signing::SignedUpdate update = signing::signedUpdate(kPayload, signing::Signer::Publisher);
  Updating u;
  downloaded(u, update.downloaded);
  u.ppal.btn_update_goClick();
  // On completion the checked installer is copied out of the shared folder and started elevated.
  // The copy remains, and the program asks to end.
  u.ppal.onProcessCompleted();
  // What starts is the checked installer, from a copy out of the shared data
  // folder, which stays for the installer to run from.
  ASSERT_EQ(u.t.shell.elevated.size(), 1);
  EXPECT_EQ(u.t.shell.started, QList<QByteArray>{update.started});
  EXPECT_EQ(QFileInfo(u.t.shell.elevated[0]).fileName(), QStringLiteral("velna-last.exe"));
  EXPECT_NE(QFileInfo(u.t.shell.elevated[0]).absolutePath(),
            QFileInfo(u.ppal.identity().appli_maj_name).absolutePath());
  EXPECT_TRUE(QFileInfo::exists(u.t.shell.elevated[0]));
  EXPECT_TRUE(u.ppal.terminateRequested());
  EXPECT_FALSE(u.t.view.isButtonVisible(Button::btn_update_go));
  EXPECT_TRUE(u.t.view.isButtonVisible(Button::btn_config));

  Updating declined;
  downloaded(declined, update.downloaded);
  // elevate false makes the shell refuse the elevated start. The copy is then deleted, an error
  // message is shown, the program keeps running and the toolbar returns.
  declined.t.shell.elevate = false;
  declined.ppal.btn_update_goClick();
  declined.ppal.onProcessCompleted();
  // Nothing is left of the copy that did not start.
  ASSERT_EQ(declined.t.shell.elevated.size(), 1);
  EXPECT_FALSE(QFileInfo::exists(declined.t.shell.elevated[0]));
  ASSERT_EQ(declined.t.view.messages.size(), 1u);
  EXPECT_EQ(declined.t.view.messages[0].caption, QStringLiteral("Erreur Lancement Mise à Jour..."));
  EXPECT_EQ(declined.t.view.messages[0].text,
            QStringLiteral("Impossible de lancer la mise à jour ! \rVeuillez relancer la procédure"));
  EXPECT_FALSE(declined.ppal.terminateRequested());
  EXPECT_TRUE(declined.t.view.isButtonVisible(Button::btn_vitale));
}

TEST(Download, FailedTransferNeverLaunchesWhatItLeft) {
  Updating u;
  u.ppal.btn_update_goClick();
  u.t.downloader.errorList = {QStringLiteral("délai dépassé"), QStringLiteral("connexion refusée")};
  // onError shows the downloader's full error list once, not only the error passed in. It brings
  // back the update-go and config buttons.
  u.ppal.onError(QStringLiteral("connexion refusée"), 7);
  ASSERT_EQ(u.t.view.messages.size(), 1u);
  EXPECT_EQ(u.t.view.messages[0].text, QStringLiteral("délai dépassé\r\nconnexion refusée\r\n"));
  EXPECT_TRUE(u.t.view.isButtonVisible(Button::btn_update_go));
  EXPECT_TRUE(u.t.view.isButtonVisible(Button::btn_config));
  // A completion after a failed transfer launches nothing and shows the launch error as a second
  // message.
  u.ppal.onProcessCompleted();
  EXPECT_TRUE(u.t.shell.elevated.isEmpty());
  ASSERT_EQ(u.t.view.messages.size(), 2u);
  EXPECT_EQ(u.t.view.messages[1].caption, QStringLiteral("Erreur Lancement Mise à Jour..."));
  EXPECT_FALSE(u.ppal.terminateRequested());
}

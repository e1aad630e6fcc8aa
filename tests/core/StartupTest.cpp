// Start-up sequence, toolbar and the About text.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/SystemPaths.h"
#include "support/TestPlatform.h"

using Button = View::Button;
using Page = View::Page;

// FormCreate fills the identity, the card library's reader name, the status bar and the
// downloader's local folder from the test platform's install.
TEST(Startup, FixesIdentityFoldersAndStatusBar) {
  TestPlatform t;
  Tppal ppal(t.services());
  ppal.FormCreate();

  // Each pair holds an actual value and its expected value. The paths are built from the install's
  // cad and apilec folders. appli_dossier_apilec_force is a byte string and is read as UTF-8.
  const std::pair<QString, QString> fields[] = {
      {ppal.identity().appli_nom, QStringLiteral("Velnara")},
      {ppal.identity().appli_logiciel, QStringLiteral("velna")},
      {ppal.identity().appli_societe, QStringLiteral("Trelvo")},
      {ppal.identity().appli_version, QStringLiteral(VELNARA_PROJECT_VERSION)},
      {ppal.identity().appli_ini_file, t.install.cad() + QStringLiteral("/santesocial/api_lec/api_lec.ini")},
      {ppal.identity().appli_dossier_commun, t.install.cad() + QStringLiteral("/Trelvo/velna")},
      {ppal.identity().appli_dossier_apilec, t.install.apilec()},
      {QString::fromUtf8(ppal.identity().appli_dossier_apilec_force), t.install.apilec()},
      {ppal.identity().appli_maj_name, t.install.cad() + QStringLiteral("/Trelvo/velna/velna-last.exe")},
      {ppal.identity().appli_url_update, QStringLiteral("https://maj.example.test/obtenir-derniere-version.php")},
      {ppal.cardLibrary().appli_reader_lec, QStringLiteral("N/A")},
      {ppal.identity().appli_apilec_version, QStringLiteral("1.0.0.1")},
      {t.view.status, QStringLiteral("Version " VELNARA_PROJECT_VERSION " (1.0.0.1)")},
      {t.downloader.localFolder(), t.install.cad() + QStringLiteral("/Trelvo/velna")},
  };
  // The program writes its paths with the system's separator.
  for (const auto& [actual, expected] : fields) EXPECT_EQ(QDir::fromNativeSeparators(actual), expected);

  // After start-up the home page shows with four toolbar buttons. The diagnostic and update-go
  // buttons stay hidden until a check or an update shows them.
  EXPECT_EQ(t.view.currentPage(), Page::tab_carte);
  for (Button b : {Button::btn_vitale, Button::btn_config, Button::btn_update, Button::btn_about})
    EXPECT_TRUE(t.view.isButtonVisible(b));
  EXPECT_FALSE(t.view.isButtonVisible(Button::btn_diagnostique));
  EXPECT_FALSE(t.view.isButtonVisible(Button::btn_update_go));
}

TEST(Startup, LibraryWithoutVersionGivesEmptyParentheses) {
  TestPlatform t;
  // The card library file is looked for in the program folder. Without it the library version is
  // empty, so the status bar shows empty parentheses and the About text an empty value.
  QFile::remove(t.install.program() + QLatin1Char('/') + kCardLibraryFile);
  Tppal ppal(t.services());
  ppal.FormCreate();
  EXPECT_EQ(t.view.status, QStringLiteral("Version " VELNARA_PROJECT_VERSION " ()"));
  EXPECT_TRUE(ppal.aboutText().plainText().contains(QStringLiteral("Version APILEC : \r\n")));
}

TEST(Startup, EachToolbarButtonShowsItsPageAndDiagnosticFollowsItsRules) {
  TestPlatform t;
  Tppal ppal(t.services());
  ppal.FormCreate();

  ppal.btn_configClick();
  EXPECT_EQ(t.view.currentPage(), Page::tab_config);
  ppal.btn_aboutClick();
  EXPECT_EQ(t.view.currentPage(), Page::tab_about);

  // btn_updateClick shows the update page and runs the update check on demand, which makes the
  // diagnostic button visible.
  ppal.btn_updateClick();
  EXPECT_EQ(t.view.currentPage(), Page::tab_update);
  EXPECT_TRUE(t.view.isButtonVisible(Button::btn_diagnostique));
  // The on-demand check writes the header and the check's lines only.
  const QString log = ppal.debugLog().plainText();
  // The on-demand check starts a fresh log with the header. No section heading appears, since no
  // full run took place.
  EXPECT_TRUE(log.startsWith(QStringLiteral("Diagnostic pour Velnara\r\n\r\n")));
  EXPECT_FALSE(log.contains(QStringLiteral("###")));

  ppal.btn_diagnostiqueClick();
  EXPECT_EQ(t.view.currentPage(), Page::tab_debug);
  // Opening the diagnostic scrolls the log view exactly once.
  EXPECT_EQ(t.view.scrolls, 1);

  // Returning to the card page hides the diagnostic button, and showing About afterwards does not
  // bring it back.
  ppal.btn_vitaleClick();
  EXPECT_EQ(t.view.currentPage(), Page::tab_carte);
  EXPECT_FALSE(t.view.isButtonVisible(Button::btn_diagnostique));
  ppal.btn_aboutClick();
  EXPECT_FALSE(t.view.isButtonVisible(Button::btn_diagnostique));

  // Quit sets both the view's terminate flag and the program's own request.
  ppal.btn_quitClick();
  EXPECT_TRUE(t.view.terminate);
  EXPECT_TRUE(ppal.terminateRequested());
}

TEST(About, TextIsWrittenOnceWithItsHeadingsAndLinksOpenInTheBrowser) {
  TestPlatform t;
  Tppal ppal(t.services());
  ppal.FormCreate();
  // The About text is built during FormCreate. The two clicks below must leave it unchanged, not
  // add to it.
  const QString text = ppal.aboutText().plainText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Qui sommes nous ?\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\nTéléphone : ")));
  EXPECT_TRUE(
      text.contains(QStringLiteral("\r\nInformations de l'application\r\nVersion : " VELNARA_PROJECT_VERSION "\r\n"
                                   "Version APILEC : 1.0.0.1\r\nHomologué par le GIE Vitale Sesame\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nEquipe de développement\r\nDéveloppeur Application: ")));
  // Every About run is black, and the first run is the bold underlined title.
  for (const TextRun& run : ppal.aboutText().runs()) EXPECT_EQ(run.color, colors::black);
  EXPECT_EQ(ppal.aboutText().runs().front().style, unsigned(fsBold | fsUnderline));

  ppal.btn_aboutClick();
  ppal.btn_aboutClick();
  EXPECT_EQ(ppal.aboutText().plainText(), text);

  // The link labels open their addresses through the shell service in click order, and the page
  // does not change.
  ppal.lbl_link3Click();
  ppal.lbl_link2Click();
  ASSERT_EQ(t.shell.opened.size(), 2);
  EXPECT_EQ(t.shell.opened[0], QStringLiteral("https://www.example.test/"));
  EXPECT_TRUE(t.shell.opened[1].startsWith(QStringLiteral("https://")));
  EXPECT_EQ(t.view.currentPage(), Page::tab_about);
}

// The version the program shows and sends is the one its build was given,
// never one written in its code: given another, it uses that one everywhere.
TEST(Version, StatusBarAboutLogAndUpdateRequestCarryTheGivenVersion) {
  TestPlatform t;  // no update check recorded: the run asks
  // The version is set on a copy of the services before Tppal is built, because Tppal reads it
  // from the services it is given.
  Platform services = t.services();
  services.version = QStringLiteral("7.42");
  Tppal ppal(services);
  ppal.FormCreate();
  EXPECT_EQ(t.view.status, QStringLiteral("Version 7.42 (1.0.0.1)"));
  EXPECT_TRUE(ppal.aboutText().plainText().contains(QStringLiteral("\r\nVersion : 7.42\r\n")));

  // The answer "update" makes the check send the version as a form field and put it into the
  // download address.
  t.http.answer = "update";
  ppal.action_vitale2Click();
  EXPECT_EQ(t.http.fields, QStringList({QStringLiteral("logiciel=velna"), QStringLiteral("version=7.42")}));
  EXPECT_EQ(t.downloader.url,
            QStringLiteral("https://maj.example.test/obtenir-derniere-version.php?l=velna&v=7.42&k=force"));
  EXPECT_TRUE(ppal.debugLog().plainText().contains(QStringLiteral("Version Logiciel : 7.42\r\n")));
}

// What the build gives is the project's version (CMakeLists.txt, project()).
TEST(Version, TheBuildGivesTheProjectsVersion) {
  // kVersion and a default-constructed Platform both carry the build-defined macro.
  EXPECT_EQ(product::kVersion, QStringLiteral(VELNARA_PROJECT_VERSION));
  EXPECT_EQ(Platform().version, QStringLiteral(VELNARA_PROJECT_VERSION));
}

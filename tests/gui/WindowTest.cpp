// The main window as the user meets it: its frame, toolbar and pages, and
// what each toolbar button shows.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include "GuiFixture.h"

namespace {

// The size is pinned three ways: current, minimum and maximum all equal 617 by 476. The user
// therefore cannot resize the window even though the minimise box is kept.
TEST_F(GuiTest, WindowIsFixedAtItsSizeWithoutMaximiseBox) {
  EXPECT_EQ(window.size(), QSize(617, 476));
  EXPECT_EQ(window.minimumSize(), QSize(617, 476));
  EXPECT_EQ(window.maximumSize(), QSize(617, 476));
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  // The expected title keeps its leading space, so a title without it fails.
  EXPECT_EQ(window.windowTitle(), QStringLiteral(" Velnara"));
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(GuiTest, StartsOnTheHomePageWithTheStartToolbar) {
  // The page is checked twice, by the object name of the shown page and by the window's own enum,
  // so the two must agree.
  EXPECT_EQ(pageShown(), QStringLiteral("tab_carte"));
  EXPECT_EQ(window.currentPage(), View::Page::tab_carte);
  // Streaming the name into each expectation tells which widget failed inside the loop.
  for (const char* shown : {"btn_vitale", "btn_config", "btn_update", "btn_about", "btn_quit"})
    EXPECT_TRUE(widget(QString::fromLatin1(shown))->isVisible()) << shown;
  for (const char* hidden : {"btn_diagnostique", "btn_update_go", "clProgressBarDC1", "txt_suivi_download"})
    EXPECT_TRUE(widget(QString::fromLatin1(hidden))->isHidden()) << hidden;
  // The message after << is only built when the expectation fails, that is when boxes holds at
  // least one entry. front() is therefore never reached on an empty list, and on failure the
  // message shows the first box's text.
  EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
  // Only the start of the status text is fixed: the build's version and an opening parenthesis.
  // Anything after the parenthesis is not checked.
  EXPECT_TRUE(widget<QLabel>(QStringLiteral("StatusBar1_panel0"))
                  ->text()
                  .startsWith(QStringLiteral("Version " VELNARA_PROJECT_VERSION " (")));
}

TEST_F(GuiTest, NoTabHeaderCanEverShow) {
  // The page set is a stack of pages: it has no headers to show or click.
  EXPECT_NE(window.findChild<QStackedWidget*>(QStringLiteral("tab_master")), nullptr);
  // Any QTabWidget or QTabBar anywhere under the window fails the test, not just one named
  // tab_master.
  EXPECT_TRUE(window.findChildren<QTabWidget*>().isEmpty());
  EXPECT_TRUE(window.findChildren<QTabBar*>().isEmpty());
}

// One toolbar case: the object name of a button and the object name of the page it must bring up.
struct ToolbarCase {
  const char* button;
  const char* page;
};

// Joining the fixture with the parameter makes gtest build a new GuiTest fixture for each case.
class ToolbarPageTest : public GuiTest, public ::testing::WithParamInterface<ToolbarCase> {};

TEST_P(ToolbarPageTest, ShowsExactlyItsPage) {
  const ToolbarCase c = GetParam();
  // Start from a page none of the buttons leads to.
  window.showPage(View::Page::tab_launch);
  // The diagnostic button starts hidden, so it is shown first; its case then clicks a visible
  // button like the others.
  window.setButtonVisible(View::Button::btn_diagnostique, true);
  click(QString::fromLatin1(c.button));
  EXPECT_EQ(pageShown(), QString::fromLatin1(c.page));
  const auto* pages = window.findChild<QStackedWidget*>(QStringLiteral("tab_master"));
  int visiblePages = 0;
  // QStackedWidget shows only its current page. Counting every visible page also catches any other
  // page made visible beside it, so the total must be exactly 1.
  for (int i = 0; i < pages->count(); ++i) visiblePages += pages->widget(i)->isVisible() ? 1 : 0;
  EXPECT_EQ(visiblePages, 1);
}

// The name generator turns each case into its button name, so a failure reads as
// EachButton/ToolbarPageTest.ShowsExactlyItsPage/btn_config. The names use only letters and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    EachButton, ToolbarPageTest,
    ::testing::Values(ToolbarCase{"btn_vitale", "tab_carte"}, ToolbarCase{"btn_diagnostique", "tab_debug"},
                      ToolbarCase{"btn_config", "tab_config"}, ToolbarCase{"btn_update", "tab_update"},
                      ToolbarCase{"btn_about", "tab_about"}),
    [](const ::testing::TestParamInfo<ToolbarCase>& instance) { return std::string(instance.param.button); });

// The diagnostic button follows the pages: hidden on the home page, shown after a run and on the
// update page, and hidden again on each return home.
TEST_F(GuiTest, DiagnosticButtonFollowsRunsUpdatesAndHome) {
  QWidget* diagnostic = widget(QStringLiteral("btn_diagnostique"));
  EXPECT_TRUE(diagnostic->isHidden());
  runOnce();
  EXPECT_TRUE(diagnostic->isVisible());
  // After a run the window has moved off the home page.
  EXPECT_NE(pageShown(), QStringLiteral("tab_carte"));
  click(QStringLiteral("btn_vitale"));
  EXPECT_TRUE(diagnostic->isHidden());
  EXPECT_EQ(pageShown(), QStringLiteral("tab_carte"));
  // Going to the update page brings the button back without a run in between.
  click(QStringLiteral("btn_update"));
  EXPECT_TRUE(diagnostic->isVisible());
  click(QStringLiteral("btn_vitale"));
  EXPECT_TRUE(diagnostic->isHidden());
}

TEST_F(GuiTest, RunWritesTheLogThatTheDiagnosticPageShows) {
  runOnce();
  click(QStringLiteral("btn_diagnostique"));
  EXPECT_EQ(pageShown(), QStringLiteral("tab_debug"));
  // The log must hold both its fixed first line and the heading of the PDF step written during the
  // run.
  auto* log = widget<QTextEdit>(QStringLiteral("debug_texte"));
  EXPECT_TRUE(log->toPlainText().startsWith(QStringLiteral("Diagnostic pour Velnara\n")));
  EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("### Génération PDF")));
  // Shown scrolled to its end, caret last.
  EXPECT_EQ(log->textCursor().position(), log->document()->characterCount() - 1);
  // The caret's rectangle lying inside the viewport shows the view was scrolled to it, not just
  // that the cursor moved.
  EXPECT_TRUE(log->viewport()->rect().contains(log->cursorRect()));
}

// One expected widget: its object name, its geometry relative to its parent and the text it must
// show.
struct Place {
  const char* name;
  QRect geometry;
  const char* text;  // nullptr: not a text widget
};

// Positions are in pixels from the window's client area (toolbar) or from
// the page's corner (everything on a page).
const Place places[] = {
    {"btn_vitale", {12, 8, 95, 30}, " Accueil"},
    {"btn_diagnostique", {113, 8, 94, 30}, " Diagnostic"},
    {"btn_config", {213, 8, 94, 30}, " Gestion"},
    {"btn_update", {312, 8, 95, 30}, " Mise à Jour"},
    {"btn_about", {413, 8, 95, 30}, " A Propos"},
    {"btn_quit", {514, 8, 95, 30}, " Quitter"},
    {"frame_master", {8, 58, 601, 396}, nullptr},
    {"tab_master", {15, 66, 585, 380}, nullptr},
    {"StatusBar1", {0, 457, 617, 19}, nullptr},
    {"lbl_carte1", {108, 22, 361, 29}, "Génération d'une attestation"},
    {"lbl_carte2", {72, 54, 433, 29}, "Insérez la carte Vitale puis cliquez sur l'icône ci-dessous"},
    {"action_vitale2", {207, 85, 163, 103}, nullptr},
    {"label_suivi", {48, 22, 481, 29}, "Attente du lancement..."},
    {"label_suivi2", {72, 54, 433, 29}, "Attente du lancement..."},
    {"Image_etat1", {74, 102, 24, 24}, nullptr},
    {"Image_etat2b", {74, 182, 24, 24}, nullptr},
    {"Image_etat3", {339, 102, 24, 24}, nullptr},
    {"Image_etat4", {339, 142, 24, 24}, nullptr},
    {"Image_etat5", {339, 182, 24, 24}, nullptr},
    {"Image_etat6", {217, 222, 24, 24}, nullptr},
    {"label_etat1", {114, 102, 200, 24}, "Contrôle des fichiers"},
    {"label_etat2b", {114, 182, 200, 24}, "Contrôle Mise à Jour"},
    {"label_etat3", {379, 102, 200, 24}, "Initialisation du lecteur"},
    {"label_etat4", {379, 142, 200, 24}, "Contrôle carte Vitale"},
    {"label_etat5", {379, 182, 200, 24}, "Récupération informations"},
    {"label_etat6", {257, 222, 200, 24}, "Génération du PDF"},
    {"legende_0_texte", {33, 320, 96, 14}, "En attente"},
    {"legende_1_texte", {142, 320, 96, 14}, "En cours"},
    {"legende_4_texte", {242, 320, 96, 14}, "Etape non testée"},
    {"legende_2_texte", {376, 320, 96, 14}, "Etape validée"},
    {"legende_3_texte", {488, 320, 96, 14}, "Etape en échec"},
    {"debug_texte", {0, 0, 577, 305}, nullptr},
    {"btn_sauve_fichier", {218, 311, 141, 35}, " Sauver Fichier"},
    {"label_update1", {108, 22, 361, 29}, "Mise à jour de l'application"},
    {"label_update2", {72, 54, 433, 29}, "Contrôle en cours..."},
    {"btn_update_go", {142, 100, 299, 37}, " Cliquez ici pour télécharger la mise à jour"},
    {"clProgressBarDC1", {40, 170, 497, 16}, nullptr},
    {"txt_suivi_download", {40, 192, 497, 21}, nullptr},
    {"Memo1", {40, 240, 497, 41}, nullptr},
    {"Label_pdf1", {116, 22, 361, 29}, "Génération d'une attestation"},
    {"Label_pdf2", {80, 54, 433, 29}, "Obtenez l'attestation en cliquant sur l'icône ci-dessous"},
    {"image_pdf", {224, 111, 128, 128}, nullptr},
    {"lbl_about1", {108, 22, 361, 29}, "A Propos"},
    {"lbl_about2", {72, 54, 433, 29}, "Retrouvez ci-dessous les informations de cette application"},
    {"about_texte", {3, 89, 571, 201}, nullptr},
    {"lbl_link3", {40, 327, 119, 19}, "Logiciel lecture Vitale"},
    {"lbl_link2", {416, 327, 108, 19}, "Support à Distance"},
    {"lbl_gestion1", {108, 22, 361, 29}, "Gestion du lecteur"},
    {"lbl_gestion2",
     {72, 54, 433, 43},
     "Cet espace permet de modifier le lecteur vitale à utiliser, ne faites une modification que sur "
     "demande du support technique"},
    {"lbl_gestion_1", {16, 104, 433, 28}, "Lecteur actuellement configuré :"},
    {"Edit_gestion_1", {16, 122, 561, 21}, nullptr},
    {"lbl_gestion_2", {16, 152, 433, 28}, "Lecteur à forcer :"},
    {"edit_gestion_2", {16, 170, 561, 21}, nullptr},
    {"lbl_gestion_3", {16, 200, 433, 28}, "Lecteurs habituellements utilisés :"},
    {"memo_gestion_3", {16, 215, 561, 79}, nullptr},
    {"btn_gestion_4", {228, 309, 137, 35}, " Modifier le lecteur"},
};

// Reads the shown text of labels and buttons, the only kinds the table gives text for. Any other
// widget yields an empty string.
QString textOf(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return QString();
}

TEST_F(GuiTest, EveryWidgetSitsAtItsPlaceWithItsText) {
  for (const Place& place : places) {
    const QString name = QString::fromLatin1(place.name);
    const QWidget* w = widget(name);
    if (w == nullptr) continue;
    // QRect equality compares x, y, width and height, so a widget one pixel off in any of them
    // fails. For instance, btn_diagnostique must sit at 113, 8 and measure 94 by 30.
    EXPECT_EQ(w->geometry(), place.geometry) << place.name;
    if (place.text != nullptr) {
      // The table's texts are UTF-8 literals with accents, hence fromUtf8, while the object names
      // are plain ASCII and go through fromLatin1.
      EXPECT_EQ(textOf(w), QString::fromUtf8(place.text)) << place.name;
    }
  }
}

// The six toolbar buttons plus btn_sauve_fichier and btn_gestion_4 share one look: flat, with a 24
// by 24 icon and a pointing-hand cursor.
TEST_F(GuiTest, ButtonsAreFlatWithPicturesAndHandCursor) {
  for (const char* name : {"btn_vitale", "btn_diagnostique", "btn_config", "btn_update", "btn_about", "btn_quit",
                           "btn_sauve_fichier", "btn_gestion_4"}) {
    const auto* button = widget<QPushButton>(QString::fromLatin1(name));
    EXPECT_TRUE(button->isFlat()) << name;
    EXPECT_FALSE(button->icon().isNull()) << name;
    EXPECT_EQ(button->iconSize(), QSize(24, 24)) << name;
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor) << name;
  }
  // The download button is the exception: raised rather than flat, but still carrying an icon.
  const auto* download = widget<QPushButton>(QStringLiteral("btn_update_go"));
  EXPECT_FALSE(download->isFlat());
  EXPECT_FALSE(download->icon().isNull());
  // These widgets are not push buttons but are clicked too, so they must also show the hand
  // cursor.
  for (const char* clickable : {"action_vitale2", "image_pdf", "lbl_link3", "lbl_link2"})
    EXPECT_EQ(widget(QString::fromLatin1(clickable))->cursor().shape(), Qt::PointingHandCursor) << clickable;
}

// Expected font for one widget: its size in pixels as resolved by QFontInfo, and whether it is
// bold.
struct FontCase {
  const char* widget;
  int pixelSize;
  bool bold;
};

TEST_F(GuiTest, TextsAreInTahomaAtTheirSizes) {
  // 8 pt is 11 pixels, 11 pt 15 pixels and 18 pt 24 pixels at 96 dpi.
  const FontCase cases[] = {
      {"btn_vitale", 11, false},        {"lbl_carte1", 24, true},      {"lbl_carte2", 15, false},
      {"label_suivi", 24, true},        {"label_suivi2", 15, false},   {"label_etat1", 11, false},
      {"legende_0_texte", 11, false},   {"debug_texte", 11, false},    {"Label_pdf1", 24, true},
      {"Label_pdf2", 15, false},        {"lbl_link3", 12, false},      {"lbl_gestion_1", 13, false},
      {"Edit_gestion_1", 11, false},    {"memo_gestion_3", 11, false}, {"Memo1", 11, false},
      {"StatusBar1_panel0", 11, false},
  };
  // Sizes follow pixels = points × 96 / 72, rounded: 8 pt gives 10.67, so 11. The 12 and 13 pixel
  // cases match 9 pt and 10 pt by the same rule, since 13.33 rounds to 13.
  for (const FontCase& c : cases) {
    const QWidget* w = widget(QString::fromLatin1(c.widget));
    if (w == nullptr) continue;
    // QFontInfo reports the font actually matched, not the one asked for, so a missing Tahoma
    // shows up as another family and fails.
    const QFontInfo info(w->font());
    EXPECT_EQ(info.family(), QStringLiteral("Tahoma")) << c.widget;
    EXPECT_EQ(info.pixelSize(), c.pixelSize) << c.widget;
    EXPECT_EQ(info.bold(), c.bold) << c.widget;
  }
  // Memo1 alone is also checked for italics.
  EXPECT_TRUE(QFontInfo(widget(QStringLiteral("Memo1"))->font()).italic());
}

TEST_F(GuiTest, KnownReadersAndEditBoxes) {
  const auto* memo = widget<QPlainTextEdit>(QStringLiteral("memo_gestion_3"));
  EXPECT_TRUE(memo->isReadOnly());
  // The memo holds exactly six readers, one per line. A trailing newline would add an empty
  // seventh item to the split and fail.
  EXPECT_EQ(
      memo->toPlainText().split(QLatin1Char('\n')),
      QStringList(
          {QStringLiteral("SCM Microsystems Inc. SCR35xx v2.0 USB SC Reader 0"),
           QStringLiteral("SCM Microsystems Inc. SCR35xx USB Smart Card Reader 0"),
           QStringLiteral("Generic EMV Smartcard Reader 0"), QStringLiteral("OMNIKEY AG Smart Card Reader USB 0"),
           QStringLiteral("Generic Usb Smart Card Reader 0"), QStringLiteral("Ingenico 25024371 TL TELIUM 2 0")}));
  // A new reader goes after the last one on a line of its own, with no blank line between them.
  window.appendKnownReader(QStringLiteral("PASSE"));
  EXPECT_TRUE(memo->toPlainText().endsWith(QStringLiteral("TELIUM 2 0\nPASSE")));

  const auto* configured = widget<QLineEdit>(QStringLiteral("Edit_gestion_1"));
  // The configured reader is shown but cannot be touched: it is disabled and read-only, while the
  // reader to force stays editable.
  EXPECT_FALSE(configured->isEnabled());
  EXPECT_TRUE(configured->isReadOnly());
  EXPECT_FALSE(widget<QLineEdit>(QStringLiteral("edit_gestion_2"))->isReadOnly());
  EXPECT_TRUE(widget<QLineEdit>(QStringLiteral("txt_suivi_download"))->isReadOnly());

  // Writing and then reading back each field, with an accented letter, shows the text passes
  // through intact. This holds even for the disabled and read-only fields, since those states
  // block only the user.
  for (View::Edit e : {View::Edit::Edit_gestion_1, View::Edit::edit_gestion_2, View::Edit::txt_suivi_download}) {
    window.setEditText(e, QStringLiteral("Lecteur é 0"));
    EXPECT_EQ(window.editText(e), QStringLiteral("Lecteur é 0"));
  }

  const auto* note = widget<QPlainTextEdit>(QStringLiteral("Memo1"));
  EXPECT_TRUE(note->isReadOnly());
  // The note's explicit \n splits it into two paragraphs, which the layout test below relies on.
  EXPECT_EQ(note->toPlainText(),
            QStringLiteral("A l'issue du téléchargement, l'installateur se lancera et le programme actuel "
                           "sera fermé pour permettre \nla mise à jour de l'application."));
}

// The note of the update page, laid out in its own font, stands inside its
// box: no line runs past the right edge, and every line is within its height.
TEST_F(GuiTest, TheUpdatePagesNoteFitsItsBox) {
  // The page must be shown so that the note is laid out at its real viewport size.
  window.showPage(View::Page::tab_update);
  auto* note = widget<QPlainTextEdit>(QStringLiteral("Memo1"));
  // Pending events are handled first so that the show and the text layout take effect before lines
  // are read.
  QApplication::processEvents();
  const QFontMetricsF metrics(note->font());
  qreal height = 0;
  for (QTextBlock block = note->document()->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    ASSERT_NE(layout, nullptr);
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      // Each line covers the slice of its block's text given by textStart and textLength.
      const QString text = block.text().mid(line.textStart(), line.textLength());
      // Spaces at a wrap point hang past the edge without being painted, so each line is trimmed
      // before its width is measured in the note's own font.
      EXPECT_LE(metrics.horizontalAdvance(text.trimmed()), note->viewport()->width()) << text.toStdString();
      // Heights add up across every line of every block, giving the height the whole note needs.
      height += line.height();
    }
  }
  EXPECT_LE(height, note->viewport()->height());
  // At least two blocks show that the hard line break in the text survived.
  EXPECT_GE(note->document()->blockCount(), 2);
}

TEST_F(GuiTest, DownloadWidgetsShowHideAndClampTheBar) {
  auto* bar = widget<QProgressBar>(QStringLiteral("clProgressBarDC1"));
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  // The page is shown first because isVisible is only true when every ancestor is visible too.
  window.showPage(View::Page::tab_update);
  window.setButtonVisible(View::Button::btn_update_go, true);
  window.setProgressVisible(true);
  window.setDownloadTextVisible(true);
  EXPECT_TRUE(window.isButtonVisible(View::Button::btn_update_go));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(widget(QStringLiteral("txt_suivi_download"))->isVisible());
  window.setProgressPosition(40);
  EXPECT_EQ(bar->value(), 40);
  // QProgressBar leaves its value unchanged when given one outside its range. Reading 100 after
  // 250, and then 0 after -3, therefore shows that setProgressPosition clamps to 0..100 itself.
  window.setProgressPosition(250);
  EXPECT_EQ(bar->value(), 100);
  window.setProgressPosition(-3);
  EXPECT_EQ(bar->value(), 0);
  window.setProgressVisible(false);
  window.setDownloadTextVisible(false);
  window.setButtonVisible(View::Button::btn_update_go, false);
  // isHidden reflects the widget's own hide, whether or not its page is shown.
  EXPECT_TRUE(bar->isHidden());
  EXPECT_FALSE(window.isButtonVisible(View::Button::btn_update_go));
}

TEST_F(GuiTest, ProgressLabelsKeepTheirColourAcrossTextChanges) {
  const auto* suivi = widget<QLabel>(QStringLiteral("label_suivi"));
  // The colour is set before the text, and the later setLabelText must keep it; maroon is 128, 0,
  // 0.
  window.setLabelColor(View::Label::label_suivi, colors::maroon);
  window.setLabelText(View::Label::label_suivi, QStringLiteral("Fichier(s) manquant(s) !"));
  EXPECT_EQ(suivi->text(), QStringLiteral("Fichier(s) manquant(s) !"));
  EXPECT_EQ(suivi->palette().color(QPalette::WindowText), QColor(128, 0, 0));
  // Switching back to black shows the colour can be reset, here to 0, 0, 0.
  window.setLabelColor(View::Label::label_suivi, colors::black);
  EXPECT_EQ(suivi->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  // label_update2 on the update page goes through the same setter.
  window.setLabelText(View::Label::label_update2, QStringLiteral("Votre version est à jour"));
  EXPECT_EQ(widget<QLabel>(QStringLiteral("label_update2"))->text(), QStringLiteral("Votre version est à jour"));
}

TEST_F(GuiTest, StatusBarHasOneCentredPanelWithoutGrip) {
  auto* bar = widget<QStatusBar>(QStringLiteral("StatusBar1"));
  EXPECT_FALSE(bar->isSizeGripEnabled());
  auto* panel = widget<QLabel>(QStringLiteral("StatusBar1_panel0"));
  // The single panel has a fixed width of 200 and centred text.
  EXPECT_EQ(panel->width(), 200);
  EXPECT_TRUE(panel->alignment() & Qt::AlignHCenter);
  window.setStatusText(QStringLiteral("Version " VELNARA_PROJECT_VERSION " ()"));
  EXPECT_EQ(panel->text(), QStringLiteral("Version " VELNARA_PROJECT_VERSION " ()"));
}

TEST_F(GuiTest, LinksOpenTheirPagesAndStayOnAbout) {
  click(QStringLiteral("btn_about"));
  click(QStringLiteral("lbl_link3"));
  click(QStringLiteral("lbl_link2"));
  // Each link click adds one entry to shell->opened, in click order: lbl_link3 gives the fixed
  // address and lbl_link2 a different https one.
  ASSERT_EQ(shell->opened.size(), 2);
  EXPECT_EQ(shell->opened[0], QStringLiteral("https://www.example.test/"));
  EXPECT_TRUE(shell->opened[1].startsWith(QStringLiteral("https://")));
  EXPECT_NE(shell->opened[1], shell->opened[0]);
  // Opening links leaves the window on the about page.
  EXPECT_EQ(pageShown(), QStringLiteral("tab_about"));
}

TEST_F(GuiTest, AboutTextIsWrittenOnceAndReadOnly) {
  auto* about = widget<QTextEdit>(QStringLiteral("about_texte"));
  const QString text = about->toPlainText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Qui sommes nous ?\n")));
  // The text carries VELNARA_PROJECT_VERSION on a line of its own.
  EXPECT_TRUE(text.contains(QStringLiteral("Version : " VELNARA_PROJECT_VERSION "\n")));
  EXPECT_TRUE(about->isReadOnly());
  click(QStringLiteral("btn_about"));
  // The page opens on the beginning of the text.
  EXPECT_EQ(about->verticalScrollBar()->value(), 0);
  click(QStringLiteral("btn_vitale"));
  click(QStringLiteral("btn_about"));
  // Leaving the page and coming back leaves the text identical, so opening the page does not write
  // it again.
  EXPECT_EQ(about->toPlainText(), text);
}

TEST_F(GuiTest, ClosingTheWindowStopsTheDownloader) {
  // close() returns true only when the close is accepted, and the downloader must then have been
  // stopped exactly once.
  EXPECT_TRUE(window.close());
  EXPECT_EQ(downloader.stops, 1);
}

TEST_F(GuiTest, QuitStopsTheDownloaderAndAsksToEnd) {
  // The quit button stops the downloader once and sets termination on both the window and ppal.
  click(QStringLiteral("btn_quit"));
  EXPECT_EQ(downloader.stops, 1);
  EXPECT_TRUE(window.terminationRequested());
  EXPECT_TRUE(ppal->terminateRequested());
  // Let the pending end of the loop pass while no loop runs, so that it
  // cannot end a later test's loop.
  QCoreApplication::processEvents();
}

}  // namespace

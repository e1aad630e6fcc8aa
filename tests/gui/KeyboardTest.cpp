// The window with the keyboard alone: key events only, each sent where the
// system sends it, to the widget that has the focus. Tab reaches every
// control in a fixed order, Enter and Space press what has the focus, the
// toolbar's keys and F5 do what a click does and nothing while the control
// is hidden, the message box closes with Escape as with OK, and the focus
// mark shows only once the keyboard moved the focus.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include "GuiFixture.h"
#include "gui/ClickableLabel.h"

namespace {

class KeyboardTest : public GuiTest {
 protected:
  // The widget that receives a key now: the focused one, or the window.
  QWidget* keyReceiver() const {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused : const_cast<MainWindow*>(&window);
  }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(keyReceiver(), key, modifiers);
  }
  // The control that has the focus, by the name the tests know it by: a
  // clickable label's focus is held by a child of its own.
  static QString focusedName() {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) return QStringLiteral("(none)");
    if (auto* label = qobject_cast<ClickableLabel*>(focused->parentWidget()); label && label->focusTarget() == focused)
      return label->objectName();
    return focused->objectName();
  }
  // Presses Tab until the named control has the focus; false, with the
  // controls visited, if a whole round of the window did not reach it.
  ::testing::AssertionResult tabTo(const QString& name) {
    QStringList visited;
    for (int presses = 0; presses < 40; ++presses) {
      visited << focusedName();
      if (visited.last() == name) return ::testing::AssertionSuccess();
      press(Qt::Key_Tab);
    }
    return ::testing::AssertionFailure() << "Tab went through " << visited.join(QStringLiteral(" ")).toStdString();
  }
  // The names the focus goes through with `presses` presses of the key,
  // starting from the first toolbar button.
  QStringList focusWalk(Qt::Key key, Qt::KeyboardModifiers modifiers, int presses) {
    widget(QStringLiteral("btn_vitale"))->setFocus(Qt::OtherFocusReason);
    QStringList names{focusedName()};
    for (int i = 0; i < presses; ++i) {
      press(key, modifiers);
      names << focusedName();
    }
    return names;
  }
};

TEST_F(KeyboardTest, AWholeRunFromTheKeyboardEndsWithTheCertificateOpened) {
  ASSERT_EQ(pageShown(), QStringLiteral("tab_carte"));
  ASSERT_FALSE(QFile::exists(install.certificate()));

  ASSERT_TRUE(tabTo(QStringLiteral("action_vitale2"))) << "Tab never reached the card picture";
  press(Qt::Key_Return);

  ASSERT_EQ(pageShown(), QStringLiteral("tab_pdf"));
  EXPECT_TRUE(QFile::exists(install.certificate()));
  EXPECT_TRUE(shell->opened.isEmpty());
  ASSERT_TRUE(tabTo(QStringLiteral("image_pdf"))) << "Tab never reached the certificate picture";
  press(Qt::Key_Enter, Qt::KeypadModifier);

  ASSERT_EQ(shell->opened.size(), 1);
  EXPECT_EQ(QDir::fromNativeSeparators(shell->opened.front()), install.certificate());
  EXPECT_EQ(pageShown(), QStringLiteral("tab_pdf"));
  EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

enum class Reach { Shortcut, TabThenEnter, TabThenSpace };

struct KeyCase {
  const char* button;
  QKeyCombination key;
  const char* toolTip;
  const char* page;  // nullptr: the program ends
};

const KeyCase toolbarKeys[] = {
    {"btn_vitale", Qt::ALT | Qt::Key_A, "Accueil (Alt+A)", "tab_carte"},
    {"btn_diagnostique", Qt::ALT | Qt::Key_D, "Diagnostic (Alt+D)", "tab_debug"},
    {"btn_config", Qt::ALT | Qt::Key_G, "Gestion (Alt+G)", "tab_config"},
    {"btn_update", Qt::ALT | Qt::Key_M, "Mise à Jour (Alt+M)", "tab_update"},
    {"btn_about", Qt::ALT | Qt::Key_P, "A Propos (Alt+P)", "tab_about"},
    {"btn_quit", Qt::ALT | Qt::Key_Q, "Quitter (Alt+Q)", nullptr},
};

class ToolbarKeyTest : public KeyboardTest, public ::testing::WithParamInterface<std::tuple<KeyCase, Reach>> {};

TEST_P(ToolbarKeyTest, ReachesWhatTheClickReaches) {
  const auto [c, reach] = GetParam();
  const QString name = QString::fromLatin1(c.button);
  // From a page none of the buttons leads to, with every button shown.
  window.showPage(View::Page::tab_launch);
  window.setButtonVisible(View::Button::btn_diagnostique, true);
  EXPECT_EQ(widget(name)->toolTip(), QString::fromUtf8(c.toolTip));

  switch (reach) {
    case Reach::Shortcut:
      press(c.key.key(), c.key.keyboardModifiers());
      break;
    case Reach::TabThenEnter:
    case Reach::TabThenSpace:
      ASSERT_TRUE(tabTo(name));
      press(reach == Reach::TabThenEnter ? Qt::Key_Return : Qt::Key_Space);
      break;
  }

  if (c.page == nullptr) {
    EXPECT_TRUE(window.terminationRequested());
    EXPECT_EQ(downloader.stops, 1);
    QCoreApplication::processEvents();  // the end of the loop, while no loop runs
  } else {
    EXPECT_EQ(pageShown(), QString::fromLatin1(c.page));
    EXPECT_FALSE(window.terminationRequested());
  }
}

std::string toolbarKeyName(const ::testing::TestParamInfo<std::tuple<KeyCase, Reach>>& info) {
  static const char* const ways[] = {"Shortcut", "TabThenEnter", "TabThenSpace"};
  return std::string(std::get<0>(info.param).button) + "_" + ways[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EachButtonEachWay, ToolbarKeyTest,
                         ::testing::Combine(::testing::ValuesIn(toolbarKeys),
                                            ::testing::Values(Reach::Shortcut, Reach::TabThenEnter,
                                                              Reach::TabThenSpace)),
                         toolbarKeyName);

TEST_F(KeyboardTest, F5ReadsTheCardAsTheClickOnItsPictureDoes) {
  EXPECT_EQ(widget(QStringLiteral("action_vitale2"))->toolTip(), QStringLiteral("Lire la carte Vitale (F5)"));
  press(Qt::Key_F5);
  EXPECT_EQ(pageShown(), QStringLiteral("tab_pdf"));
  EXPECT_TRUE(QFile::exists(install.certificate()));
  EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

// A key does nothing while its control cannot be clicked: hidden by the
// program (the diagnostic button at start, the toolbar during a download,
// the card picture on another page) or disabled.
struct DeadKeyCase {
  const char* name;
  std::function<void(MainWindow&, GuiTest&)> setUp;
  QKeyCombination key;
};

class DeadKeyTest : public KeyboardTest, public ::testing::WithParamInterface<DeadKeyCase> {};

TEST_P(DeadKeyTest, DoesNothing) {
  const DeadKeyCase& c = GetParam();
  c.setUp(window, *this);
  const QString page = pageShown();
  const QString log = ppal->debugLog().plainText();

  press(c.key.key(), c.key.keyboardModifiers());

  EXPECT_EQ(pageShown(), page);
  EXPECT_EQ(ppal->debugLog().plainText(), log) << "a handler ran";
  EXPECT_FALSE(QFile::exists(install.certificate()));
  EXPECT_FALSE(window.terminationRequested());
  EXPECT_EQ(downloader.stops, 0);
}

void duringADownload(MainWindow& window, GuiTest&) {
  // What the download leaves shown: the update page and " Gestion".
  window.showPage(View::Page::tab_update);
  for (View::Button b : {View::Button::btn_vitale, View::Button::btn_diagnostique, View::Button::btn_update,
                         View::Button::btn_about, View::Button::btn_quit})
    window.setButtonVisible(b, false);
}

const DeadKeyCase deadKeys[] = {
    {"DiagnosticHiddenAtStart", [](MainWindow&, GuiTest&) {}, Qt::ALT | Qt::Key_D},
    {"HomeDuringADownload", duringADownload, Qt::ALT | Qt::Key_A},
    {"AboutDuringADownload", duringADownload, Qt::ALT | Qt::Key_P},
    {"QuitDuringADownload", duringADownload, Qt::ALT | Qt::Key_Q},
    {"UpdateDuringADownload", duringADownload, Qt::ALT | Qt::Key_M},
    {"CardKeyOnTheAboutPage", [](MainWindow& w, GuiTest&) { w.showPage(View::Page::tab_about); }, Qt::Key_F5},
    {"CardKeyOnTheUpdatePage", [](MainWindow& w, GuiTest&) { w.showPage(View::Page::tab_update); }, Qt::Key_F5},
    {"CardPictureDisabled",
     [](MainWindow& w, GuiTest&) { w.findChild<QWidget*>(QStringLiteral("action_vitale2"))->setEnabled(false); },
     Qt::Key_F5},
    {"AboutDisabled",
     [](MainWindow& w, GuiTest&) {
       w.showPage(View::Page::tab_config);
       w.findChild<QWidget*>(QStringLiteral("btn_about"))->setEnabled(false);
     },
     Qt::ALT | Qt::Key_P},
};

std::string deadKeyName(const ::testing::TestParamInfo<DeadKeyCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(HiddenOrDisabled, DeadKeyTest, ::testing::ValuesIn(deadKeys), deadKeyName);

struct TabOrderCase {
  const char* name;
  QKeyCombination toPage;
  QStringList forward;  // from the first toolbar button, once round the window
};

class TabOrderTest : public KeyboardTest, public ::testing::WithParamInterface<TabOrderCase> {};

TEST_P(TabOrderTest, ToolbarLeftToRightThenThePageTopToBottom) {
  const TabOrderCase& c = GetParam();
  press(c.toPage.key(), c.toPage.keyboardModifiers());
  const int presses = static_cast<int>(c.forward.size()) - 1;
  EXPECT_EQ(focusWalk(Qt::Key_Tab, Qt::NoModifier, presses).join(u' ').toStdString(),
            c.forward.join(u' ').toStdString());
  // Shift+Tab goes the same way back.
  QStringList backward = c.forward;
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(focusWalk(Qt::Key_Backtab, Qt::ShiftModifier, presses).join(u' ').toStdString(),
            backward.join(u' ').toStdString());
}

const TabOrderCase tabOrders[] = {
    {"Home",
     Qt::ALT | Qt::Key_A,
     {"btn_vitale", "btn_config", "btn_update", "btn_about", "btn_quit", "action_vitale2", "btn_vitale"}},
    {"About",
     Qt::ALT | Qt::Key_P,
     {"btn_vitale", "btn_config", "btn_update", "btn_about", "btn_quit", "about_texte", "lbl_link3", "lbl_link2",
      "btn_vitale"}},
};

std::string tabOrderName(const ::testing::TestParamInfo<TabOrderCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Pages, TabOrderTest, ::testing::ValuesIn(tabOrders), tabOrderName);

TEST_F(KeyboardTest, LinksOpenWithTheKeyboardAsWithTheMouse) {
  press(Qt::Key_P, Qt::AltModifier);
  ASSERT_TRUE(tabTo(QStringLiteral("lbl_link3")));
  press(Qt::Key_Space);
  ASSERT_TRUE(tabTo(QStringLiteral("lbl_link2")));
  press(Qt::Key_Return);
  ASSERT_EQ(shell->opened.size(), 2);
  EXPECT_EQ(shell->opened[0], QStringLiteral("https://www.example.test/"));
  EXPECT_TRUE(shell->opened[1].startsWith(QStringLiteral("https://")));
  EXPECT_EQ(pageShown(), QStringLiteral("tab_about"));
}

TEST_F(KeyboardTest, PageButtonsTakeEnter) {
  // The save button of the diagnostic page opens the save dialog; the
  // download button of the update page starts the download.
  press(Qt::Key_F5);
  press(Qt::Key_D, Qt::AltModifier);
  ASSERT_EQ(pageShown(), QStringLiteral("tab_debug"));
  bool dialogShown = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
        dialogShown = true;
        dialog->reject();
      }
  });
  ASSERT_TRUE(tabTo(QStringLiteral("btn_sauve_fichier")));
  press(Qt::Key_Return);
  EXPECT_TRUE(dialogShown);
  // Offscreen, no window manager gives the window back its activation.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  press(Qt::Key_M, Qt::AltModifier);
  window.setButtonVisible(View::Button::btn_update_go, true);
  ASSERT_TRUE(tabTo(QStringLiteral("btn_update_go")));
  press(Qt::Key_Return);
  EXPECT_TRUE(ppal->downloadInProgress());
}

// ---- The focus mark ----

// The window's pixels under a widget and a margin around it.
QImage pixelsAround(MainWindow& window, const QString& name) {
  QCoreApplication::processEvents();
  const QWidget* w = window.findChild<QWidget*>(name);
  if (w == nullptr) return QImage();
  const QRect place(w->mapTo(&window, QPoint(0, 0)), w->size());
  return window.grab(place.adjusted(-2, -2, 2, 2)).toImage();
}

struct MarkCase {
  const char* name;
  QKeyCombination toPage;
};

class FocusMarkTest : public KeyboardTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(FocusMarkTest, ShowsWhileTabHoldsTheFocusThereAndLeavesNoTrace) {
  const MarkCase& c = GetParam();
  const QString name = QString::fromLatin1(c.name);
  press(c.toPage.key(), c.toPage.keyboardModifiers());
  window.setButtonVisible(View::Button::btn_update_go, true);
  // The first toolbar button has the focus at start, unmarked.
  if (focusedName() == name) press(Qt::Key_Tab);
  const QImage unfocused = pixelsAround(window, name);
  ASSERT_FALSE(unfocused.isNull());

  ASSERT_TRUE(tabTo(name));
  const QImage focused = pixelsAround(window, name);
  press(Qt::Key_Tab);
  ASSERT_NE(focusedName(), name);
  const QImage left = pixelsAround(window, name);

  EXPECT_NE(focused, unfocused) << c.name << " shows no focus mark";
  EXPECT_EQ(left, unfocused) << c.name << " keeps a trace of the focus";
}

const MarkCase markedControls[] = {
    {"btn_vitale", Qt::ALT | Qt::Key_A},    {"btn_quit", Qt::ALT | Qt::Key_A},  {"action_vitale2", Qt::ALT | Qt::Key_A},
    {"lbl_link3", Qt::ALT | Qt::Key_P},     {"lbl_link2", Qt::ALT | Qt::Key_P}, {"btn_update_go", Qt::ALT | Qt::Key_M},
    {"btn_gestion_4", Qt::ALT | Qt::Key_G},
};

std::string markName(const ::testing::TestParamInfo<MarkCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Controls, FocusMarkTest, ::testing::ValuesIn(markedControls), markName);

// Every widget's focus taken away: the window as it looked before any
// control could take the focus.
QImage withoutAnyFocus(MainWindow& window) {
  for (QWidget* w : window.findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  QCoreApplication::processEvents();
  return window.grab().toImage();
}

TEST_F(KeyboardTest, NoMarkBeforeAKeyMovesTheFocus) {
  // The window as it opens, and after mouse clicks on the toolbar and the
  // card: the focus is somewhere, yet nothing shows it.
  QCoreApplication::processEvents();
  ASSERT_TRUE(window.isActiveWindow());
  ASSERT_NE(QApplication::focusWidget(), nullptr) << "nothing to show a mark on";
  const QImage atStart = window.grab().toImage();
  click(QStringLiteral("action_vitale2"));
  click(QStringLiteral("btn_vitale"));
  QCoreApplication::processEvents();
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  const QImage afterClicks = window.grab().toImage();

  const QImage reference = withoutAnyFocus(window);
  EXPECT_EQ(atStart, reference);
  EXPECT_EQ(afterClicks, reference);
}

// ---- The message box ----

class KeyboardMessageBox : public ::testing::Test, public ::testing::WithParamInterface<Qt::Key> {
 protected:
  KeyboardMessageBox() {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  MainWindow window;
};

TEST_P(KeyboardMessageBox, KeyClosesTheBoxAsOk) {
  for (View::MessageIcon icon : {View::MessageIcon::Information, View::MessageIcon::Error}) {
    int result = -1;
    QMessageBox::StandardButton answered = QMessageBox::NoButton;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      QObject::connect(box, &QMessageBox::buttonClicked,
                       [&, box](QAbstractButton* b) { answered = box->standardButton(b); });
      QObject::connect(box, &QDialog::finished, [&](int r) { result = r; });
      // The key goes where the system sends it: to the box once it is the
      // active window, to the control that has its focus. Offscreen, no
      // window manager activates the new box: the test does.
      box->activateWindow();
      EXPECT_TRUE(QTest::qWaitFor([box] {
        const QWidget* focused = QApplication::focusWidget();
        return focused != nullptr && focused->window() == box;
      })) << "the box never got the focus";
      QWidget* focused = QApplication::focusWidget();
      QTest::keyClick(focused != nullptr ? focused : box, GetParam());
      // A box the key left open would hang the test: close it after all.
      if (QApplication::activeModalWidget() == box) box->done(-2);
    });
    window.messageBox(QStringLiteral("Velnara"), QStringLiteral("Le fichier est introuvable"), icon, true);
    EXPECT_EQ(answered, QMessageBox::Ok);
    EXPECT_EQ(result, QMessageBox::Ok);
  }
}

std::string boxKeyName(const ::testing::TestParamInfo<Qt::Key>& info) {
  return QKeySequence(info.param).toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardMessageBox, ::testing::Values(Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space),
                         boxKeyName);

}  // namespace

// What assistive technology reads of the window, through Qt's own
// accessibility interface (what Windows' UI Automation and Linux's AT-SPI
// bridges hand on): the roles and French names of the shared table, the
// press action of the clickable pictures and links, the step pictures'
// names as a run goes, and the events that tell of each change.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QStatusBar>

#include "GuiFixture.h"
#include "gui/Accessibility.h"
#include "gui/ClickableLabel.h"
#include "platform/SystemPaths.h"
#include "support/TreePaths.h"

namespace {

struct NameRow {
  QString object, role, name;
};

// tests/gui/accessible-names.tsv, which the AT-SPI test reads too.
std::vector<NameRow> nameTable() {
  QFile file(sourceDir() + QStringLiteral("/tests/gui/accessible-names.tsv"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
  std::vector<NameRow> rows;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList columns = line.split(u'\t');
    EXPECT_EQ(columns.size(), 3) << line.toStdString();
    if (columns.size() == 3) rows.push_back({columns[0], columns[1], columns[2]});
  }
  return rows;
}

const QString kStatePlaceholder = QStringLiteral("{état}");

// Roles as AT-SPI names them (the table's words); nullptr for the roles of
// what is no control nor picture: texts, panes, scroll bars and the like.
const char* controlRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
      return "push button";
    case QAccessible::Link:
      return "link";
    case QAccessible::EditableText:
      return "text";
    case QAccessible::Graphic:
      return "image";
    case QAccessible::ProgressBar:
      return "progress bar";
    case QAccessible::StatusBar:
      return "status bar";
    case QAccessible::CheckBox:
      return "check box";
    case QAccessible::RadioButton:
      return "radio button";
    case QAccessible::ComboBox:
      return "combo box";
    case QAccessible::List:
      return "list";
    case QAccessible::SpinBox:
      return "spin button";
    case QAccessible::Slider:
      return "slider";
    case QAccessible::PageTab:
      return "page tab";
    default:
      return nullptr;
  }
}

QAccessibleInterface* accessibleOf(const MainWindow& window, const QString& name) {
  auto* widget = window.findChild<QWidget*>(name);
  return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

void collectControls(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& controls) {
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    if (child == nullptr) continue;
    if (controlRole(child->role()) != nullptr) controls.push_back(child);
    collectControls(child, controls);
  }
}

TEST_F(GuiTest, EveryControlAndPictureReadsWithTheRoleAndNameOfTheTable) {
  const std::vector<NameRow> table = nameTable();
  ASSERT_FALSE(table.empty());
  for (const NameRow& row : table) {
    QAccessibleInterface* iface = accessibleOf(window, row.object);
    ASSERT_NE(iface, nullptr) << row.object.toStdString();
    const char* role = controlRole(iface->role());
    EXPECT_EQ(QString::fromLatin1(role ? role : "not a control"), row.role) << row.object.toStdString();
    // No run yet: start-up shows every step waiting.
    QString expected = row.name;
    expected.replace(kStatePlaceholder, stepStateWords(View::Icon::etat_attente));
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), expected.toStdString()) << row.object.toStdString();
  }

  // Whatever the window holds that reads as a control or a picture, hidden
  // ones and those of other pages included, is in the table: a new control
  // without a name cannot slip in.
  std::vector<QAccessibleInterface*> controls;
  collectControls(QAccessible::queryAccessibleInterface(&window), controls);
  EXPECT_GE(controls.size(), table.size());
  for (QAccessibleInterface* control : controls) {
    const QString object = control->object() ? control->object()->objectName() : QString();
    const QString name = control->text(QAccessible::Name);
    EXPECT_FALSE(name.trimmed().isEmpty()) << object.toStdString() << " has no name";
    const bool listed = std::any_of(table.begin(), table.end(), [&](const NameRow& row) {
      return row.object == object && row.role == QString::fromLatin1(controlRole(control->role()));
    });
    EXPECT_TRUE(listed) << object.toStdString() << " (" << controlRole(control->role()) << " \"" << name.toStdString()
                        << "\") is not in accessible-names.tsv";
  }

  // The status bar's panel, the program's version, is read as its text.
  QAccessibleInterface* bar = accessibleOf(window, QStringLiteral("StatusBar1"));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->childCount(), 1);
  EXPECT_EQ(bar->child(0)->role(), QAccessible::StaticText);
  EXPECT_TRUE(bar->child(0)->text(QAccessible::Name).startsWith(QStringLiteral("Version " VELNARA_PROJECT_VERSION)))
      << bar->child(0)->text(QAccessible::Name).toStdString();
}

// The press action does what a click does, and returns before it is done:
// a screen reader that presses the card picture must not wait for the run.
TEST_F(GuiTest, PressActionOfPicturesAndLinksDoesWhatAClickDoes) {
  const auto press = [this](const char* object) {
    QAccessibleInterface* iface = accessibleOf(window, QString::fromLatin1(object));
    ASSERT_NE(iface, nullptr) << object;
    ASSERT_NE(iface->actionInterface(), nullptr) << object;
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction())) << object;
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  };

  press("action_vitale2");
  EXPECT_EQ(pageShown(), QStringLiteral("tab_carte"));
  QCoreApplication::processEvents();
  EXPECT_EQ(pageShown(), QStringLiteral("tab_pdf"));
  EXPECT_TRUE(QFile::exists(install.certificate()));

  // Each one pressed, then clicked: the desktop is handed the same target.
  for (const char* object : {"image_pdf", "lbl_link3", "lbl_link2"}) {
    if (std::string(object) != "image_pdf") click(QStringLiteral("btn_about"));
    shell->opened.clear();
    press(object);
    QCoreApplication::processEvents();
    click(QString::fromLatin1(object));
    ASSERT_EQ(shell->opened.size(), 2) << object;
    EXPECT_FALSE(shell->opened[0].isEmpty()) << object;
    EXPECT_EQ(shell->opened[0], shell->opened[1]) << object;
  }
  EXPECT_TRUE(boxes.empty());
}

// The events Qt hands on to the system's accessibility, as they come. Qt
// delivers them only while accessibility is active, which on the test's
// offscreen display nothing else turns on.
struct RecordedEvent {
  QString object;
  QAccessible::Event type;
  QString name;
  QVariant value;
};
std::vector<RecordedEvent>* recording = nullptr;

void recordEvent(QAccessibleEvent* event) {
  if (recording == nullptr) return;
  QAccessibleInterface* iface = event->accessibleInterface();
  RecordedEvent e{event->object() ? event->object()->objectName() : QString(),
                  event->type(),
                  iface ? iface->text(QAccessible::Name) : QString(),
                  {}};
  if (event->type() == QAccessible::ValueChanged) e.value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
  recording->push_back(e);
}

class AccessibleEvents : public GuiTest {
 protected:
  AccessibleEvents() {
    recording = &events;
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    previous_ = QAccessible::installUpdateHandler(recordEvent);
  }
  ~AccessibleEvents() override {
    QAccessible::installUpdateHandler(previous_);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    recording = nullptr;
  }

  // The names a picture or label had, one per change.
  QStringList namesOf(const QString& object) const {
    QStringList names;
    for (const RecordedEvent& e : events) {
      if (e.object == object && e.type == QAccessible::NameChanged && (names.isEmpty() || names.last() != e.name))
        names << e.name;
    }
    return names;
  }

  std::vector<RecordedEvent> events;

 private:
  QAccessible::UpdateHandler previous_ = nullptr;
};

struct RunCase {
  const char* title;
  bool withoutLogo;  // the program folder lacks a file the file check wants
  std::array<View::Icon, 6> finalIcons;
  const char* outcome;  // the progress page's first line at the end
};

class StepNamesDuringARun : public AccessibleEvents, public ::testing::WithParamInterface<RunCase> {};

TEST_P(StepNamesDuringARun, EachPictureNamesItsStateAndSaysWhenItChanges) {
  const RunCase& c = GetParam();
  if (c.withoutLogo) {
    ASSERT_TRUE(QFile::remove(install.program() + QStringLiteral("/velna.mvi")));
  }
  const QStringList pictures = {QStringLiteral("Image_etat1"), QStringLiteral("Image_etat2b"),
                                QStringLiteral("Image_etat3"), QStringLiteral("Image_etat4"),
                                QStringLiteral("Image_etat5"), QStringLiteral("Image_etat6")};
  std::map<QString, QString> captions;
  for (const NameRow& row : nameTable()) {
    if (row.name.contains(kStatePlaceholder)) captions[row.object] = row.name;
  }
  const auto named = [&](const QString& picture, View::Icon icon) {
    return QString(captions[picture]).replace(kStatePlaceholder, stepStateWords(icon));
  };

  std::map<QString, QString> before;
  for (const QString& picture : pictures) before[picture] = accessibleOf(window, picture)->text(QAccessible::Name);

  runOnce();

  for (qsizetype i = 0; i < pictures.size(); ++i) {
    const QString& picture = pictures[i];
    const View::Icon last = c.finalIcons[size_t(i)];
    EXPECT_EQ(accessibleOf(window, picture)->text(QAccessible::Name).toStdString(), named(picture, last).toStdString());
    // As the run went from the waiting state start-up left: the state it
    // ended in last and, for a row whose work was done, running before.
    // The blank a picture shows for no time between two states is never
    // announced.
    const QStringList names = QStringList(before[picture]) + namesOf(picture);
    ASSERT_GE(names.size(), 2) << picture.toStdString() << " told no change";
    EXPECT_EQ(names.first().toStdString(), named(picture, View::Icon::etat_attente).toStdString());
    EXPECT_EQ(names.last().toStdString(), named(picture, last).toStdString());
    if (last == View::Icon::etat_ok || last == View::Icon::etat_nok) {
      EXPECT_TRUE(names.contains(named(picture, View::Icon::etat_en_cours))) << names.join(u'|').toStdString();
    }
    EXPECT_FALSE(names.contains(named(picture, View::Icon::None))) << names.join(u'|').toStdString();
  }

  // The outcome line said what it came to, and reads so.
  const auto* outcome = widget<QLabel>(QStringLiteral("label_suivi"));
  EXPECT_EQ(outcome->text().toStdString(), c.outcome);
  EXPECT_EQ(accessibleOf(window, QStringLiteral("label_suivi"))->text(QAccessible::Name).toStdString(),
            outcome->text().toStdString());
  const QStringList said = namesOf(QStringLiteral("label_suivi"));
  ASSERT_FALSE(said.isEmpty());
  EXPECT_EQ(said.last().toStdString(), outcome->text().toStdString());
}

using Icon = View::Icon;
INSTANTIATE_TEST_SUITE_P(Runs, StepNamesDuringARun,
                         ::testing::Values(RunCase{"DemoCard",
                                                   false,
                                                   {Icon::etat_ok, Icon::etat_saute, Icon::etat_ok, Icon::etat_ok,
                                                    Icon::etat_ok, Icon::etat_ok},
                                                   "Génération du PDF"},
                                           RunCase{"FileMissing",
                                                   true,
                                                   {Icon::etat_nok, Icon::etat_saute, Icon::etat_nok, Icon::etat_nok,
                                                    Icon::etat_nok, Icon::etat_nok},
                                                   "Fichier(s) manquant(s) !"}),
                         [](const ::testing::TestParamInfo<RunCase>& instance) {
                           return std::string(instance.param.title);
                         });

// The download's progress reaches assistive technology once per whole
// percent the bar moves, never for a position that changes nothing.
TEST_F(AccessibleEvents, DownloadProgressIsToldOncePerWholePercent) {
  window.showPage(View::Page::tab_update);
  window.setProgressVisible(true);
  QCoreApplication::processEvents();
  events.clear();

  for (int position : {0, 0, 1, 1, 1, 2, 2, 2, 50, 50, 100, 100, 150, -5}) window.setProgressPosition(position);

  std::vector<int> told;
  for (const RecordedEvent& e : events) {
    if (e.object == QStringLiteral("clProgressBarDC1") && e.type == QAccessible::ValueChanged)
      told.push_back(e.value.toInt());
  }
  EXPECT_EQ(told, (std::vector<int>{1, 2, 50, 100, 0}));
  QAccessibleInterface* bar = accessibleOf(window, QStringLiteral("clProgressBarDC1"));
  ASSERT_NE(bar->valueInterface(), nullptr);
  EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 0);
}

// Tab gives the focus to the child that draws a picture's or link's focus
// mark; assistive technology hears that the picture or link itself has it,
// and reads it as the button or link it is.
TEST_F(AccessibleEvents, FocusOnAPictureOrLinkIsToldAsTheirs) {
  const struct {
    View::Page page;
    const char* object;
    QAccessible::Role role;
  } cases[] = {{View::Page::tab_carte, "action_vitale2", QAccessible::Button},
               {View::Page::tab_about, "lbl_link3", QAccessible::Link}};
  window.show();
  for (const auto& c : cases) {
    window.showPage(c.page);
    auto* label = window.findChild<ClickableLabel*>(QString::fromLatin1(c.object));
    ASSERT_NE(label, nullptr) << c.object;
    events.clear();
    label->focusTarget()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QAccessibleInterface* iface = accessibleOf(window, QString::fromLatin1(c.object));
    bool told = false;
    for (const RecordedEvent& e : events)
      told |= e.object == QLatin1String(c.object) && e.type == QAccessible::Focus &&
              e.name == iface->text(QAccessible::Name);
    EXPECT_TRUE(told) << c.object;
    EXPECT_EQ(iface->role(), c.role) << c.object;
    EXPECT_TRUE(iface->state().focused) << c.object;
    EXPECT_TRUE(iface->state().focusable) << c.object;
  }
}

}  // namespace

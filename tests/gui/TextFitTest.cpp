// The window's texts fit the boxes they are drawn in, at the window's fixed
// sizes and fonts: every text widget of every page, found by walking the
// window, in the states a run and an update check leave it in. And the check
// is exact: a box one pixel short of what Qt itself says its text needs is
// caught, and a box of just that size passes.
#include <cmath>

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "GuiFixture.h"
#include "TextFit.h"
#include "platform/SystemPaths.h"

namespace {

std::string misfitList(const std::vector<TextMisfit>& misfits) {
  std::string list;
  for (const TextMisfit& misfit : misfits) list += "\n  " + describe(misfit);
  return list;
}

enum class WindowState { AtStart, AfterARun, AfterAFailedRun, AfterTheUpdateCheck };

struct StateCase {
  WindowState state;
  const char* name;
  // A text the state shows, to be sure the state was reached.
  const char* label;
  const char* shows;
};

const StateCase windowStates[] = {
    {WindowState::AtStart, "AtStart", "label_suivi", "Attente du lancement..."},
    {WindowState::AfterARun, "AfterARun", "label_suivi2", "Traitement en cours"},
    {WindowState::AfterAFailedRun, "AfterAFailedRun", "label_suivi", "Fichier(s) manquant(s) !"},
    {WindowState::AfterTheUpdateCheck, "AfterTheUpdateCheck", "label_update2", "Le serveur est injoignable"},
};

class TextFitOfTheWindow : public GuiTest, public ::testing::WithParamInterface<StateCase> {
 protected:
  void reach(WindowState state) {
    switch (state) {
      case WindowState::AtStart:
        break;
      case WindowState::AfterARun:
        runOnce();
        break;
      case WindowState::AfterAFailedRun:
        // A file of the installation missing stops the run at its first row.
        ASSERT_TRUE(QFile::remove(install.program() + QLatin1Char('/') + kCardLibraryFile));
        runOnce();
        break;
      case WindowState::AfterTheUpdateCheck:
        click(QStringLiteral("btn_update"));
        break;
    }
  }

  // The window around the pages (toolbar, status bar), then each page in
  // turn on show, laid out as the user sees it.
  TextFitReport measureEveryPage() {
    auto* pages = window.findChild<QStackedWidget*>(QStringLiteral("tab_master"));
    if (pages == nullptr) {
      ADD_FAILURE() << "no page set";
      return {};
    }
    TextFitReport all = measureTextFitOfTree(window, pages);
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      QApplication::processEvents();
      const TextFitReport page = measureTextFitOfTree(*pages->widget(i));
      all.measured += page.measured;
      all.misfits.insert(all.misfits.end(), page.misfits.begin(), page.misfits.end());
    }
    return all;
  }
};

TEST_P(TextFitOfTheWindow, EveryTextFitsItsBox) {
  const StateCase c = GetParam();
  reach(c.state);
  const auto* shown = widget<QLabel>(QString::fromLatin1(c.label));
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->text(), QString::fromUtf8(c.shows)) << "the state was not reached";

  const TextFitReport report = measureEveryPage();

  // The walk reaches the toolbar, the status bar, each page, and the
  // widgets hidden in this state.
  for (const char* name :
       {"btn_vitale", "btn_diagnostique", "btn_quit", "StatusBar1_panel0", "lbl_carte2", "label_suivi", "label_etat6",
        "legende_3_texte", "btn_sauve_fichier", "label_update2", "btn_update_go", "Memo1", "Label_pdf2", "lbl_about1",
        "lbl_link3", "lbl_link2", "lbl_gestion2", "lbl_gestion_3", "btn_gestion_4"})
    EXPECT_TRUE(report.measured.contains(QString::fromLatin1(name))) << name << " was not measured";
  EXPECT_TRUE(report.misfits.empty()) << report.misfits.size() << " text(s) do not fit:" << misfitList(report.misfits);
}

INSTANTIATE_TEST_SUITE_P(States, TextFitOfTheWindow, ::testing::ValuesIn(windowStates),
                         [](const ::testing::TestParamInfo<StateCase>& instance) {
                           return std::string(instance.param.name);
                         });

// The size a widget of the table needs for its text, as Qt itself reckons
// it for layouts, apart from the check: a single-line label's and a
// button's size hint; a word-wrapped label's height for its width, and the
// narrowest width that keeps its text within its height.
QSize qtsNeededSize(QWidget& widget) {
  if (auto* label = qobject_cast<QLabel*>(&widget); label != nullptr && label->wordWrap()) {
    const int height = label->heightForWidth(label->width());
    int width = label->width();
    if (height <= label->height()) {
      while (width > 1 && label->heightForWidth(width - 1) <= label->height()) --width;
    } else {
      while (width < 4 * label->width() && label->heightForWidth(width) > label->height()) ++width;
    }
    return {width, height};
  }
  return widget.sizeHint();
}

// Gives the widget that size whatever its constraints.
void resizeTo(QWidget& widget, const QSize& size) {
  widget.setMinimumSize(0, 0);
  widget.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  widget.resize(size);
  ASSERT_EQ(widget.size(), size);
}

class TextFitCheck : public GuiTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::vector<TextMisfit> misfitsAt(QWidget& w, const QSize& size) {
    resizeTo(w, size);
    const TextFitReport report = measureTextFit(w);
    EXPECT_EQ(report.measured, QStringList(w.objectName())) << size.width() << " x " << size.height();
    return report.misfits;
  }
};

TEST_P(TextFitCheck, CatchesABoxOnePixelShortAndPassesTheExactSize) {
  QWidget* w = widget(QString::fromLatin1(GetParam()));
  ASSERT_NE(w, nullptr);
  const QSize original = w->size();
  const QSize needed = qtsNeededSize(*w);
  ASSERT_TRUE(needed.isValid());

  // Exactly what it needs, with its height or its width as the window has it.
  for (const QSize& exact : {QSize(needed.width(), original.height()), QSize(original.width(), needed.height())})
    EXPECT_EQ(misfitList(misfitsAt(*w, exact)), "") << exact.width() << " x " << exact.height();

  // One pixel less either way.
  for (const QSize& shortBox :
       {QSize(needed.width() - 1, original.height()), QSize(original.width(), needed.height() - 1)}) {
    const std::vector<TextMisfit> misfits = misfitsAt(*w, shortBox);
    ASSERT_EQ(misfits.size(), 1u) << shortBox.width() << " x " << shortBox.height();
    EXPECT_EQ(misfits.front().widget, w->objectName());
    EXPECT_EQ(misfits.front().problem, QStringLiteral("its text box")) << describe(misfits.front());
    EXPECT_FALSE(misfits.front().box.contains(misfits.front().needed)) << describe(misfits.front());
  }
}

// Titles in points and in pixels, a step caption centred on its picture's
// height, a legend caption in its low box, a link, the word-wrapped notice,
// a flat toolbar button and the download button with its padding.
INSTANTIATE_TEST_SUITE_P(WindowWidgets, TextFitCheck,
                         ::testing::Values("lbl_carte1", "Label_pdf2", "label_etat5", "legende_4_texte", "lbl_link2",
                                           "lbl_gestion2", "btn_quit", "btn_update_go"),
                         [](const ::testing::TestParamInfo<const char*>& instance) {
                           return std::string(instance.param);
                         });

// The update page's note cannot scroll: its lines, as many as it wraps its
// text into, one line spacing each, must be within its height.
class TextFitOfTheInstallerNote : public GuiTest {};

TEST_F(TextFitOfTheInstallerNote, IsCaughtOnePixelShortOfItsLines) {
  window.showPage(View::Page::tab_update);
  QApplication::processEvents();
  auto* note = widget<QPlainTextEdit>(QStringLiteral("Memo1"));
  ASSERT_NE(note, nullptr);
  const QFontMetricsF metrics(note->font(), note);
  // Without a negative leading, lines follow each other by their spacing.
  ASSERT_GE(metrics.leading(), 0);
  const int lines = note->document()->lineCount();
  ASSERT_GE(lines, 2);
  const int frame = note->height() - note->viewport()->height();
  const int needed =
      frame + static_cast<int>(std::ceil(note->document()->documentMargin() + lines * metrics.lineSpacing()));

  note->resize(note->width(), needed);
  EXPECT_EQ(misfitList(measureTextFit(*note).misfits), "");
  note->resize(note->width(), needed - 1);
  const TextFitReport report = measureTextFit(*note);
  ASSERT_EQ(report.misfits.size(), 1u);
  EXPECT_EQ(report.misfits.front().problem, QStringLiteral("its text box")) << describe(report.misfits.front());
  EXPECT_EQ(note->document()->lineCount(), lines) << "the note was laid out again";
}

// A text that runs past the page it is on is cut by the page, even when its
// own box holds it.
class TextFitOfAMovedLink : public GuiTest {};

TEST_F(TextFitOfAMovedLink, IsCutByItsPageOnePixelPastItsEdge) {
  auto* link = widget<QLabel>(QStringLiteral("lbl_link2"));
  ASSERT_NE(link, nullptr);
  const int pageWidth = link->parentWidget()->width();
  const int textWidth = link->sizeHint().width();
  ASSERT_LT(textWidth, link->width()) << "the link's box must be wider than its text for this case";

  link->move(pageWidth - textWidth, link->y());
  EXPECT_EQ(misfitList(measureTextFit(*link).misfits), "");

  link->move(pageWidth - textWidth + 1, link->y());
  const TextFitReport report = measureTextFit(*link);
  ASSERT_EQ(report.misfits.size(), 1u);
  EXPECT_EQ(report.misfits.front().problem, QStringLiteral("cut by tab_about")) << describe(report.misfits.front());
}

}  // namespace

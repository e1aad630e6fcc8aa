#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "app/StyledText.h"
#include "platform/View.h"

// A view without a window: it keeps in memory what a window would show and
// records what the program asked of it, for the terminal runner (which
// prints it), the fuzz targets and the tests (which read it).
class MemoryView : public View {
 public:
  ~MemoryView() override;

  struct Box {
    QString caption, text;
    MessageIcon icon;
    bool wait;
  };

  void showPage(Page page) override;
  Page currentPage() const override { return page_; }
  void setButtonVisible(Button b, bool v) override { buttons[b] = v; }
  bool isButtonVisible(Button b) const override;
  void setLabelText(Label l, const QString& t) override { labelText[l] = t; }
  void setLabelColor(Label l, Colorref c) override { labelColor[l] = c; }
  void setStepIcon(StepRow r, Icon i) override;
  void clearRichText(RichBox b) override { boxes[b].clear(); }
  void appendRichText(RichBox b, const TextRun& run) override { boxes[b].append(run); }
  void scrollLogToEnd() override { ++scrolls; }
  void setStatusText(const QString& t) override { status = t; }
  void setEditText(Edit e, const QString& t) override { edits[e] = t; }
  QString editText(Edit e) const override;
  void appendKnownReader(const QString& line) override { knownReaders << line; }
  void setProgressVisible(bool v) override { progressVisible = v; }
  void setProgressPosition(int p) override { progress = p; }
  void setDownloadTextVisible(bool v) override { downloadTextVisible = v; }
  // Answered at once (there is nobody to click OK); onMessage sees it first.
  void messageBox(const QString& caption, const QString& text, MessageIcon icon, bool wait) override;
  // Gives saveAnswer, as a user who chose that file (or cancelled).
  std::optional<QString> askSaveFileName(const QString& title, const QString& filterLabel, const QString& filterPattern,
                                         const QString& defaultExtension, const QString& fileName) override;
  void pump() override;
  void requestTerminate() override { terminate = true; }

  Icon icon(StepRow r) const;
  Colorref labelColorOf(Label l) const;
  QString labelTextOf(Label l) const;
  // The diagnostic log as plain text.
  QString log() const;

  Page page_ = Page::tab_carte;
  std::vector<Page> pages;  // every page shown, in order
  std::map<Button, bool> buttons;
  std::map<Label, QString> labelText;
  std::map<Label, Colorref> labelColor;
  std::map<StepRow, Icon> icons;
  std::vector<std::pair<StepRow, Icon>> iconCalls;  // every change of a row's picture, in order
  std::map<RichBox, StyledText> boxes;
  std::map<Edit, QString> edits;
  QStringList knownReaders;
  QString status;
  bool progressVisible = false, downloadTextVisible = false, terminate = false;
  int progress = 0, pumps = 0, scrolls = 0;
  std::vector<Box> messages;
  std::optional<QString> saveAnswer;
  QString saveDialogTitle, offeredName;
  // What happens while the program pumps window messages (the runner lets
  // Qt deliver its events; a test plays the user).
  std::function<void()> onPump;
  // Each message box as it is shown (the runner prints it).
  std::function<void(const Box&)> onMessage;
};

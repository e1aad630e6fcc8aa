/*
 * Records every view call in memory instead of drawing anything. Pages, step icons and message
 * boxes are kept in call order, and the lookups return a default (empty text, black, no icon) for
 * entries never set.
 */
#include "app/MemoryView.h"

MemoryView::~MemoryView() = default;

void MemoryView::showPage(Page page) {
  page_ = page;
  // page_ is the current page, while pages keeps each one shown.
  pages.push_back(page);
}

bool MemoryView::isButtonVisible(Button b) const {
  const auto it = buttons.find(b);
  return it != buttons.end() && it->second;
}

void MemoryView::setStepIcon(StepRow r, Icon i) {
  // icons keeps each row's latest icon, and iconCalls keeps every call.
  icons[r] = i;
  iconCalls.push_back({r, i});
}

QString MemoryView::editText(Edit e) const {
  const auto it = edits.find(e);
  return it == edits.end() ? QString() : it->second;
}

void MemoryView::messageBox(const QString& caption, const QString& text, MessageIcon icon, bool wait) {
  messages.push_back({caption, text, icon, wait});
  // The hook runs after recording, so it sees this message at the back of messages.
  if (onMessage) onMessage(messages.back());
}

std::optional<QString> MemoryView::askSaveFileName(const QString& title, const QString&, const QString&, const QString&,
                                                   const QString& fileName) {
  saveDialogTitle = title;
  offeredName = fileName;
  // Gives back whatever saveAnswer was set to beforehand; nullopt acts as a cancelled dialog.
  return saveAnswer;
}

void MemoryView::pump() {
  ++pumps;
  if (onPump) onPump();
}

View::Icon MemoryView::icon(StepRow r) const {
  const auto it = icons.find(r);
  return it == icons.end() ? Icon::None : it->second;
}

Colorref MemoryView::labelColorOf(Label l) const {
  const auto it = labelColor.find(l);
  return it == labelColor.end() ? colors::black : it->second;
}

QString MemoryView::labelTextOf(Label l) const {
  const auto it = labelText.find(l);
  return it == labelText.end() ? QString() : it->second;
}

QString MemoryView::log() const {
  const auto it = boxes.find(RichBox::debug_texte);
  // The log is the plain text of the diagnostic box, or empty if nothing was written to it.
  return it == boxes.end() ? QString() : it->second.plainText();
}

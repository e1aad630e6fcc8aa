/*
 * Builds the borderless, read-only rich-text box used for the log and the About text, set in the
 * window's 8-point Tahoma with a 2-pixel document margin.
 */
#include <QTextDocument>
#include <QTextEdit>

#include "gui/Fonts.h"
#include "gui/Pages.h"

QTextEdit* makeReadOnlyRichText(QWidget* parent, const QString& name, const QRect& geometry) {
  auto* box = new QTextEdit(parent);
  box->setObjectName(name);
  box->setGeometry(geometry);
  box->setFrameShape(QFrame::NoFrame);
  box->setReadOnly(true);
  // Read-only, yet the user can select, copy and move the caret.
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Rich text pasted or dropped is refused; styled runs still arrive through cursor inserts.
  box->setAcceptRichText(false);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  box->setFont(tahomaPoints(8));
  // New text takes the document's default font wherever a run's format sets no family or size.
  box->document()->setDefaultFont(tahomaPoints(8));
  box->document()->setDocumentMargin(2);
  return box;
}

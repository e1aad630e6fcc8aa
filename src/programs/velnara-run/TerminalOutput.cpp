/*
 * Writes the memory view's state as UTF-8 text: the log, the page, the two progress labels and the
 * step icons go to stdout, and message boxes go to stderr. The log's runs optionally get ANSI
 * escapes for style and colour. Carriage returns are turned into plain newlines. Each function
 * flushes its stream so output stays in order when both streams go to one terminal.
 */
#include "programs/velnara-run/TerminalOutput.h"

#include <cstdio>

#include "platform/ViewNames.h"

namespace {
void out(FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

QString unixLines(QString text) {
  // CRLF is replaced first; otherwise each "\r\n" would become two newlines.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// ANSI escape for a run's look: bold, underline and the nearest terminal colour.
QString ansiFor(const TextRun& run) {
  // Each escape starts with a reset, so a run never inherits the previous run's look. A bold red
  // run gives "\x1b[0;1;31m". Colours other than red, green and blue add no colour code.
  QString codes = QStringLiteral("0");
  if (run.style & fsBold) codes += QStringLiteral(";1");
  if (run.style & fsUnderline) codes += QStringLiteral(";4");
  switch (run.color) {
    case colors::red:
      codes += QStringLiteral(";31");
      break;
    case colors::green:
      codes += QStringLiteral(";32");
      break;
    case colors::blue:
      codes += QStringLiteral(";34");
      break;
    default:
      break;
  }
  return QStringLiteral("\x1b[") + codes + QLatin1Char('m');
}

QString colorName(Colorref color) {
  // Any colour other than maroon is printed as black.
  return color == colors::maroon ? QStringLiteral("maroon") : QStringLiteral("black");
}
}  // namespace

void printMessage(const MemoryView::Box& box) {
  out(stderr, QLatin1Char('[') + box.caption + QStringLiteral("] ") + unixLines(box.text) + QLatin1Char('\n'));
  // Flushed at once so the box appears before any later state printed on stdout.
  std::fflush(stderr);
}

void printState(const MemoryView& view, bool ansi) {
  const auto log = view.boxes.find(View::RichBox::debug_texte);
  if (log != view.boxes.end()) {
    for (const TextRun& run : log->second.runs()) {
      if (ansi) out(stdout, ansiFor(run));
      out(stdout, unixLines(run.text));
    }
    // Resets the terminal look after the last run; a newline follows only when the log has runs.
    if (ansi) out(stdout, QStringLiteral("\x1b[0m"));
    if (!log->second.runs().empty()) out(stdout, QStringLiteral("\n"));
  }
  out(stdout, QStringLiteral("page: ") + pageName(view.currentPage()) + QLatin1Char('\n'));
  // Prints each label's text with its colour name, one line per label.
  for (View::Label label : {View::Label::label_suivi, View::Label::label_suivi2}) {
    out(stdout,
        (label == View::Label::label_suivi ? QStringLiteral("label_suivi: ") : QStringLiteral("label_suivi2: ")) +
            view.labelTextOf(label) + QStringLiteral(" [") + colorName(view.labelColorOf(label)) +
            QStringLiteral("]\n"));
  }
  QString icons = QStringLiteral("icons:");
  for (View::StepRow row : {View::StepRow::Image_etat1, View::StepRow::Image_etat2b, View::StepRow::Image_etat3,
                            View::StepRow::Image_etat4, View::StepRow::Image_etat5, View::StepRow::Image_etat6})
    icons += QLatin1Char(' ') + iconName(view.icon(row));
  out(stdout, icons + QLatin1Char('\n'));
  std::fflush(stdout);
}

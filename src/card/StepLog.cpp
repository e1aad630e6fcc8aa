/*
 * Writes the run's log lines onto Tppal's debug text in three styles: plain black, bold red for
 * failures and bold green for successes. It also turns a card-library status into log lines.
 * reportCall logs a nonzero status with its error code, then asks the configuration database
 * through isBlockingCode whether that code blocks. If it does, the failure lines are printed and
 * the run is failed. The returned boolean tells callers whether the step still counts as passed.
 */
#include "card/StepLog.h"

#include "app/Tppal.h"

namespace steplog {

void plain(Tppal& ppal, const QString& text) { ppal.AddDebugText(text, fsNone, colors::black); }

void failure(Tppal& ppal, const QString& text) { ppal.AddDebugText(text, fsBold, colors::red); }

void success(Tppal& ppal, const QString& text) { ppal.AddDebugText(text, fsBold, colors::green); }

// Returns true only when the database marks the code as blocking, and in that case the run is
// failed too. A non-blocking code adds just one plain line.
bool reportBlockingCode(Tppal& ppal, uint16_t code, Stage stage, const QStringList& failureLines) {
  if (!ppal.isBlockingCode(code)) {
    plain(ppal, QStringLiteral("Erreur sans impact sur le fonctionnement\r\n"));
    return false;
  }
  plain(ppal, stage == Stage::Reader ? QStringLiteral("Cette erreur est bloquante pour le lecteur\r\n")
                                     : QStringLiteral("Cette erreur est bloquante pour la lecture\r\n"));
  // Every line but the last prints plain and the last prints red, so a one-line list such as
  // {kReaderNotPlugged} is all red. An empty list prints nothing here.
  for (qsizetype i = 0; i < failureLines.size(); ++i) {
    if (i + 1 < failureLines.size()) {
      plain(ppal, failureLines[i]);
    } else {
      failure(ppal, failureLines[i]);
    }
  }
  ppal.failRun();
  return true;
}

bool reportCall(Tppal& ppal, const CallReport& report) {
  if (report.status != 0) {
    plain(ppal, QStringLiteral("Retour en erreur : %1 (code : %2)\r\n").arg(report.status).arg(report.error));
    if (!report.detailLine.isEmpty()) plain(ppal, report.detailLine);
    // A nonzero but non-blocking status falls through to the success line, so the call still
    // counts as passed.
    if (reportBlockingCode(ppal, report.classifiedCode, report.stage, report.failureLines)) return false;
  }
  success(ppal, report.successLine);
  return true;
}

}  // namespace steplog

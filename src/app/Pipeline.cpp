// The run: its rows, section headings, run flags and status icons.
#include <QScopeGuard>

#include "app/Tppal.h"

namespace {
const QString kWaiting = QStringLiteral("Attente du lancement...");
const QString kAdvice = QStringLiteral("Consulter le diagnostic pour plus d'informations");

constexpr View::StepRow kRows[] = {
    View::StepRow::Image_etat1, View::StepRow::Image_etat2b, View::StepRow::Image_etat3,
    View::StepRow::Image_etat4, View::StepRow::Image_etat5,  View::StepRow::Image_etat6,
};
}  // namespace

void Tppal::raz_etat() {
  // Back to RunFlags' defaults, so flags a previous run left, such as a failure, do not carry into
  // this one.
  run_ = RunFlags{};
  setLabel(View::Label::label_suivi, kWaiting, colors::black);
  setLabel(View::Label::label_suivi2, kWaiting, colors::black);
  view.setLabelText(View::Label::label_update2, QStringLiteral("Contrôle en cours..."));
  showPage(View::Page::tab_carte);
  // Each row is cleared to None first and then given the waiting picture, the same clear-then-draw
  // order Tppal::setStepIcon keeps for one row.
  for (View::StepRow row : kRows) view.setStepIcon(row, View::Icon::None);
  for (View::StepRow row : kRows) view.setStepIcon(row, View::Icon::etat_attente);
}

void Tppal::asTheOnlyActivity(const std::function<void()>& handler) {
  // A click that a pump delivers while an activity is under way returns here without running its
  // handler.
  if (activity_running) return;
  activity_running = true;
  // The guard clears the flag however handler ends, including by an exception.
  const auto done = qScopeGuard([this] { activity_running = false; });
  handler();
}

void Tppal::action_vitale2Click() {
  asTheOnlyActivity([this] {
    guarded([this] {
      raz_etat();
      pump();
      showPage(View::Page::tab_launch);
      view.setLabelText(View::Label::label_suivi2, QStringLiteral("Traitement en cours"));
      view.setButtonVisible(View::Button::btn_diagnostique, true);
      debug_mode();
      pump();

      const struct {
        const char16_t* heading;
        void (Tppal::*step)();
      } rows[] = {
          {u"\r\n### Fichiers", &Tppal::check_fichiers},
          {u"\r\n### Mise à Jour", &Tppal::dailyUpdateDecision},
          {u"\r\n### Liste Lecteurs", &Tppal::check_Listelecteurs},
          {u"\r\n### Initialisation Lecteurs", &Tppal::check_initlecteurs},
          {u"\r\n### Lecteur Vitale", &Tppal::check_lecteur},
          {u"\r\n### Gestion Vitale", &Tppal::check_vitale},
          {u"\r\n### Traitement des Données", &Tppal::check_donnees},
          {u"\r\n### Génération PDF", &Tppal::check_pdf},
      };
      // Every step is called even after a failure; a step that goes through runStep then skips its
      // work.
      for (const auto& row : rows) {
        AddDebugText(QString::fromUtf16(row.heading), fsBold, colors::blue);
        (this->*row.step)();
        pump();
      }

      // Only a run in which no step failed moves on to the certificate page.
      if (run_.appli_check_continue == 0) showPage(View::Page::tab_pdf);
    });
  });
}

void Tppal::failRun() { run_.appli_check_continue = 1; }

bool Tppal::runStep(const StepDef& step, const std::function<void()>& work) {
  setStepIcon(step.row, View::Icon::etat_en_cours);
  // appli_check_continue2 records that the first failure has been shown; later steps no longer log
  // their sub-heading or replace label_suivi, so the failing step's text stays.
  if (run_.appli_check_continue2 == 0) {
    AddDebugText(step.subHeading, fsBold | fsUnderline, colors::black);
    view.setLabelText(View::Label::label_suivi, step.runningText);
  }
  if (step.pumpBeforeWork) pump();
  if (run_.appli_check_continue == 0) {
    // Returns before any icon change, which leaves the row at etat_en_cours for the earlier call
    // to set.
    if (step.givesWay && step.givesWay()) return false;
    work();
  }
  if (run_.appli_check_continue == 1) {
    // If the third step fails, it sets both labels and runs onFirstFailure; a later step run
    // through runStep only turns its own row to etat_nok.
    if (run_.appli_check_continue2 == 0) {
      run_.appli_check_continue2 = 1;
      setLabel(View::Label::label_suivi, step.failureText, colors::maroon);
      setLabel(View::Label::label_suivi2, kAdvice, colors::maroon);
      if (step.onFirstFailure) step.onFirstFailure();
    }
    setStepIcon(step.row, View::Icon::etat_nok);
    return false;
  }
  setStepIcon(step.row, View::Icon::etat_ok);
  return true;
}

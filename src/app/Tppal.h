#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

#include "app/AppState.h"
#include "app/Platform.h"
#include "app/StyledText.h"
#include "platform/Downloader.h"
#include "platform/View.h"

class TOperatingSystemInfo;
class TBiosInfo;
class TProcessorInfo;
class XmlDocument;
class XmlNode;

// The application object behind the main window: the application state, the
// run and its steps, the diagnostic log, and the handlers of the window's
// events. Each operation is defined in the folder of its subsystem, and each
// group of the state (app/AppState.h) is written by its subsystem's
// operations only; the rest of the program reads it through the const views
// below.
class Tppal : public DownloaderEvents {
 public:
  explicit Tppal(const Platform& platform);
  ~Tppal() override;
  Tppal(const Tppal&) = delete;
  Tppal& operator=(const Tppal&) = delete;

  // ---- start-up and toolbar (app/) ----
  void FormCreate();
  void FormCloseQuery();
  void raz_tab();
  void btn_vitaleClick();
  void btn_diagnostiqueClick();
  void btn_configClick();
  void btn_updateClick();
  void btn_aboutClick();
  void btn_quitClick();
  // Shows a page and runs its show handler, as the page set does.
  void showPage(View::Page page);
  bool terminateRequested() const { return appli_terminate; }

  // ---- run (app/) ----
  void action_vitale2Click();
  void raz_etat();
  // Marks the run as failed: every later step skips its work. The one way a
  // step sets the run flag.
  void failRun();

  // ---- diagnostic log (app/) ----
  void AddDebugText(const QString& AText, FontStyles AStyle, Colorref AColor);
  // The line-list append of the log: the text as a paragraph of its own.
  void AddDebugLine(const QString& text);
  void debug_mode();
  void tab_debugShow();
  void btn_sauve_fichierClick();
  const StyledText& debugLog() const { return debug_texte; }

  // ---- About (app/) ----
  void About_box();
  void AddAboutText(const QString& AText, FontStyles AStyle, Colorref AColor);
  void lbl_link3Click();
  void lbl_link2Click();
  const StyledText& aboutText() const { return about_texte; }

  // ---- steps ----
  void check_fichiers();
  void dailyUpdateDecision();
  void check_maj();
  void check_Listelecteurs();
  void check_initlecteurs();
  void check_lecteur();
  void check_vitale();
  void check_donnees();
  void check_pdf();

  // ---- configuration (config/) ----
  void Creationfiche();
  // True when the code is blocking according to the erreur table.
  bool isBlockingCode(uint16_t code);

  // ---- reader, reader page and dictionary (card/) ----
  // Forgets the reader found so far ("N/A"): the next run lists the readers.
  void forgetReader();
  void tab_configShow();
  void btn_gestion_4Click();
  // Looks the code up in the card library's dictionary table; the label
  // comes back in app_dico_texte_retour.
  void lookUpDictionary(int16_t table, const QByteArray& code);
  void dictionnaire_lec();

  // ---- certificate (certificate/) ----
  void creation_pdf();
  void image_pdfClick();

  // ---- update download (update/) ----
  void btn_update_goClick();
  void update_admin();
  void onDataItemProceed(const DownloadState& state) override;
  void onError(const QString& error, int errorCode) override;
  void onProcessCompleted() override;
  // True from a download's start until its end handler has run.
  bool downloadInProgress() const { return update_.download_running; }

  // Runs a handler and shows an error it does not handle in the error box
  // captioned with the application title.
  void guarded(const std::function<void()>& handler);

  // The message of the last error that ended a handler, if any (cleared at
  // the start of every guarded handler).
  const std::optional<QString>& lastUnhandledError() const { return last_unhandled_error; }

  // ---- the application state, read-only ----
  const AppIdentity& identity() const { return identity_; }
  const RunFlags& runFlags() const { return run_; }
  const CardLibraryState& cardLibrary() const { return library_; }
  const CardData& cardData() const { return card_; }
  const UpdateState& updateState() const { return update_; }

  // Card data the card steps could not leave (too few rows for the count, a
  // row without its slots), for the tests of what the certificate makes of it.
  void setCardDataForTesting(CardData data) { card_ = std::move(data); }

 protected:
  // The work of a step, run under the step contract.
  struct StepDef {
    View::StepRow row;
    QString subHeading;
    QString runningText;
    QString failureText;
    bool pumpBeforeWork = true;
    // True when an earlier call of the same step is still at work (its
    // pumping let this one start): this one then does nothing more and
    // leaves the row for that one to set.
    std::function<bool()> givesWay{};
    // What the step shows besides the labels when it is the run's first failure.
    std::function<void()> onFirstFailure{};
  };
  // Runs one step under the contract; true when the row ended at etat_ok.
  bool runStep(const StepDef& step, const std::function<void()>& work);

 private:
  void setStepIcon(View::StepRow row, View::Icon icon);
  void setLabel(View::Label label, const QString& text, Colorref color);
  void messageBox(const QString& caption, const QString& text, View::MessageIcon icon);
  void requestTerminate();
  void pump();
  QString statusBarText() const;
  // Runs the handler unless an activity is already under way.
  void asTheOnlyActivity(const std::function<void()>& handler);

  // card reading
  QString firstReaderName() const;
  void listReaders();
  void initReaders();
  void openCardSession();
  void accessCard();
  void readCardData();
  void endCardSession();
  void extractCardData(const QByteArray& xml);
  void extractSchemeData(XmlNode& amo);

  // update check and download
  int32_t todayAsNumber() const;
  QString downloadUrl() const;
  void askUpdateServer();
  void recordUpdateCheckDate();
  void setToolbarVisible(bool visible, bool withConfig);
  void showLaunchError();
  // The download's error box, then the download button and the toolbar back.
  void offerDownloadAgain(bool withConfig);
  // diagnostic log
  QString firstDiagnosticFile() const;

  Platform p;
  View& view;

  AppIdentity identity_;
  RunFlags run_;
  CardLibraryState library_;
  CardData card_;
  UpdateState update_;

  StyledText debug_texte;
  StyledText about_texte;
  std::optional<QString> last_unhandled_error;
  std::optional<QString> save_dialog_file;
  bool appli_terminate = false;
  // A run or an on-demand update check is under way: it pumps window
  // messages, and a click on the card picture or on " Mise à Jour" that
  // comes through them is ignored rather than started inside it.
  bool activity_running = false;
  std::unique_ptr<TOperatingSystemInfo> os_info;
  std::unique_ptr<TBiosInfo> bios_info;
  std::unique_ptr<TProcessorInfo> processor_info;
  // Shared so that an extraction keeps its document alive even if a nested
  // run (started from a pump) replaces it meanwhile.
  std::shared_ptr<XmlDocument> contenu_xml;
};

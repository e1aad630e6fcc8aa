#pragma once

// The application state of Tppal, in groups owned by the subsystem whose
// operations write them. Tppal keeps each group private and lets everyone
// else (the other subsystems, the window, the terminal runner, the tests)
// read it through a const view.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/api_lec.h"

// Identity, folders, URLs and versions, fixed once at start-up by FormCreate.
struct AppIdentity {
  QString appli_nom, appli_logiciel, appli_societe, appli_version;
  QString appli_ini_file;                 // the card library's settings file
  QString appli_dossier_commun;           // CAD/Trelvo/velna
  QString appli_dossier_apilec;           // CAD/santesocial/api_lec/, separator included
  QByteArray appli_dossier_apilec_force;  // the same as bytes, as the card library takes it
  QString appli_maj_name;                 // the downloaded installer
  QString appli_url_update, appli_url_logiciel;
  QString appli_apilec_version;  // the card library's file version, or empty
};

// The run flags, written by the run's reset and its step contract; a step
// fails the run through Tppal::failRun only.
struct RunFlags {
  int32_t appli_check_continue = 0;   // 1 once a step failed: later steps skip their work
  int32_t appli_check_continue2 = 0;  // 1 once that failure has been shown
};

// The card reader and the card library's calls, written by the card steps
// and the reader page.
struct CardLibraryState {
  // The reader found since start; "N/A" until a listing gave one.
  QString appli_reader_lec = QStringLiteral("N/A");
  std::vector<T_infosLecteur> appli_reader_list;
  int32_t appli_reader_nbre = 0;  // the reader count of the last listing
  QString appli_nom_lecteur, appli_nom_lecteur_ini;
  QByteArray appli_reader_use;  // the configured reader, as the initialisation got it
  int32_t appli_api_return = 0;
  uint16_t appli_api_error = 0;
  uint16_t appli_api_session = 0;
  // The session opening is handed the address of this pointer.
  const uint16_t* appli_api_char = nullptr;
  // The last dictionary lookup: what was asked and what it gave.
  int16_t app_dico_table = 0;
  QByteArray app_dico_code;
  int32_t app_dico_retour = 0;
  uint16_t app_dico_error = 0;
  QByteArray app_dico_texte_retour;
};

// The card data the extraction leaves: one row of texts per beneficiary, the
// first also holding the scheme data and its two labels. The certificate
// prints it.
struct CardData {
  std::vector<std::vector<QString>> appli_xml_ext;
  int32_t appli_xml_cnt1 = 0;  // the row being extracted; appli_xml_cnt2 once complete
  int32_t appli_xml_cnt2 = 0;  // the number of beneficiaries on the card
  QString carte_numserie;
};

// The update check and the installer download, written by their operations;
// start-up reads the stored date of the last check into it.
struct UpdateState {
  int32_t appli_maj_date = 0;  // yyyymmdd of the last check
  QString appli_update_data;   // the server's last answer, "error" when the exchange failed
  bool download_failed = false;
  bool download_running = false;  // from a download's start until its end handler has run
};

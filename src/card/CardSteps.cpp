// Rows 5 to 7 of the run: card session, card access and card data, and the
// dictionary lookup.
#include "app/Tppal.h"
#include "card/AnsiText.h"
#include "card/StepLog.h"
#include "platform/CardLibrary.h"

namespace {
// The program's short name, as the session opening wants it: UTF-16.
constexpr uint16_t kApplicationName[] = {u'v', u'e', u'l', u'n', u'a', 0};
constexpr uint32_t kCardDataSize = 102400;
constexpr uint16_t kLabelSize = 128;
constexpr char kDictionaryZeros[] = "00000000";

const QStringList kCardNotReadable = {QStringLiteral("Assurez-vous que le carte est bien insérée\r\n"),
                                      QStringLiteral("La carte ne peut pas être lue\r\n")};
}  // namespace

void Tppal::check_lecteur() {
  runStep({View::StepRow::Image_etat3, QStringLiteral("\r\nConnexion au lecteur\r\n"),
           QStringLiteral("Connexion au lecteur"), QStringLiteral("Lecteur ne répond pas !")},
          [this] { openCardSession(); });
}

void Tppal::openCardSession() {
  CardLibraryState& lib = library_;
  lib.appli_api_session = 0;
  lib.appli_api_error = 0;
  lib.appli_api_char = kApplicationName;
  // The session call gives no reader count; the failure line shows this one,
  // which nothing changes.
  const uint16_t readerCount = 0;
  lib.appli_api_return =
      p.card->Lec_OuvertureSessionVitale(identity_.appli_dossier_apilec_force.constData(), &lib.appli_api_char,
                                         &lib.appli_api_session, &lib.appli_api_error);
  steplog::reportCall(
      *this, {.status = lib.appli_api_return,
              .error = lib.appli_api_error,
              .detailLine =
                  QStringLiteral("Nombre lecteurs : %1 (session : %2)\r\n").arg(readerCount).arg(lib.appli_api_session),
              .classifiedCode = uint16_t(lib.appli_api_return),
              .stage = steplog::Stage::Reader,
              .failureLines = {QStringLiteral("Lecteur non joignable\r\n")},
              .successLine = QStringLiteral("Lecteur disponible\r\n")});
}

void Tppal::check_vitale() {
  runStep({View::StepRow::Image_etat4, QStringLiteral("\r\nAccès carte Vitale\r\n"),
           QStringLiteral("Lecture de la carte"), QStringLiteral("Carte pas/mal insérée !")},
          [this] { accessCard(); });
}

void Tppal::accessCard() {
  CardLibraryState& lib = library_;
  lib.appli_api_error = 0;
  uint16_t appli_api_word2 = 0;  // the card state the call writes
  lib.appli_api_return =
      p.card->Lec_IntroductionMstVitale(lib.appli_api_session, 0, &appli_api_word2, &lib.appli_api_error);
  // This call tells what went wrong through its error code, not its status.
  steplog::reportCall(
      *this, {.status = lib.appli_api_return,
              .error = lib.appli_api_error,
              .detailLine =
                  QStringLiteral("Etat carte : %1 (session : %2)\r\n").arg(appli_api_word2).arg(lib.appli_api_session),
              .classifiedCode = lib.appli_api_error,
              .stage = steplog::Stage::Reading,
              .failureLines = kCardNotReadable,
              .successLine = QStringLiteral("La carte est accessible\r\n")});
}

void Tppal::check_donnees() {
  runStep({View::StepRow::Image_etat5, QStringLiteral("\r\nExtraction des informations\r\n"),
           QStringLiteral("Extraction des données"), QStringLiteral("Données illisibles !")},
          [this] { readCardData(); });
  // The card is released and the session closed in every run that gets here,
  // failed or not; an error that left the step above skips this.
  endCardSession();
}

void Tppal::readCardData() {
  CardLibraryState& lib = library_;
  // The card data buffer lives for this step only, released however it ends.
  std::vector<char> appli_api_xml(kCardDataSize, 0);
  uint32_t appli_api_size = kCardDataSize;
  lib.appli_api_return =
      p.card->Lec_LectureVitale(lib.appli_api_session, 0, appli_api_xml.data(), &appli_api_size, &lib.appli_api_error);
  const bool read = steplog::reportCall(
      *this,
      {.status = lib.appli_api_return,
       .error = lib.appli_api_error,
       .detailLine =
           QStringLiteral("Taille retour : %1 (session : %2)\r\n").arg(appli_api_size).arg(lib.appli_api_session),
       .classifiedCode = uint16_t(lib.appli_api_return),
       .stage = steplog::Stage::Reading,
       .failureLines = kCardNotReadable,
       .successLine = QStringLiteral("La données ont été récupérées\r\n")});
  // The size the library reports is not trusted: the data ends at its first
  // NUL byte, and never beyond the buffer.
  if (read) extractCardData(bytesUpToNul(appli_api_xml.data(), appli_api_xml.size()));
}

void Tppal::endCardSession() {
  CardLibraryState& lib = library_;
  lib.appli_api_error = 0;
  lib.appli_api_return = p.card->Lec_RetraitMhtVitale(lib.appli_api_session, 0, &lib.appli_api_error);
  lib.appli_api_return = p.card->Lec_FermetureSessionVitale(lib.appli_api_session, &lib.appli_api_error);
}

void Tppal::lookUpDictionary(int16_t table, const QByteArray& code) {
  library_.app_dico_table = table;
  library_.app_dico_code = code;
  dictionnaire_lec();
}

void Tppal::dictionnaire_lec() {
  CardLibraryState& lib = library_;
  // The label buffer lives for this lookup only.
  std::vector<char> app_dico_texte(kLabelSize, 0);
  uint16_t app_dico_texte_taille = kLabelSize;
  lib.app_dico_retour = p.card->Lec_Dictionnaire(identity_.appli_dossier_apilec_force.constData(), lib.app_dico_table,
                                                 lib.app_dico_code.constData(), kDictionaryZeros, app_dico_texte.data(),
                                                 &app_dico_texte_taille, &lib.app_dico_error);
  AddDebugLine(QStringLiteral("Dictionnaire %1: %2(%3)")
                   .arg(lib.app_dico_table)
                   .arg(lib.app_dico_retour)
                   .arg(lib.app_dico_error));
  // Whatever the status, the caller gets what the buffer holds.
  lib.app_dico_texte_retour = bytesUpToNul(app_dico_texte.data(), app_dico_texte.size());
}

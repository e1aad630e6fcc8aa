#include "gui/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QMetaObject>
#include <QStatusBar>

#include "gui/ClickableLabel.h"

namespace {

// A clickable picture reads as a button, a clickable text as a link; both
// offer the press action, so that a screen reader or a test tool can use
// them as a mouse click does.
class AccessibleClickable : public QAccessibleWidget {
 public:
  explicit AccessibleClickable(ClickableLabel* label)
      : QAccessibleWidget(label, label->pixmap().isNull() ? QAccessible::Link : QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty()) text = clickable()->text();
    return text;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (role() == QAccessible::Link) state.linked = true;
    // Tab reaches it through the child that holds its focus.
    if (widget()->focusProxy() != nullptr) state.focusable = true;
    return state;
  }

  QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }

  void doAction(const QString& action) override {
    if (action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    if (!widget()->isEnabled()) return;
    // Later, from the event loop, as a button's own press action does: the
    // handler may run for seconds (a whole run), and the caller, often
    // another process, must get its answer at once.
    QMetaObject::invokeMethod(
        clickable(), [label = clickable()] { emit label->clicked(); }, Qt::QueuedConnection);
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  ClickableLabel* clickable() const { return static_cast<ClickableLabel*>(widget()); }
};

QAccessibleInterface* programInterfaces(const QString& className, QObject* object) {
  if (className == QLatin1String("ClickableLabel"))
    return new AccessibleClickable(static_cast<ClickableLabel*>(object));
  // A step picture is blank before the first run: Qt would take it for a
  // text then, and the row's picture would change kind as it fills.
  if (className == QLatin1String("QLabel") && object->property(kPictureSlotProperty).toBool())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
  return nullptr;
}

struct Description {
  const char* object;
  const char* name;
  const char* description;  // nullptr: none
};

// The toolbar's captions have a leading space and the picture's room before
// them; the names are the captions' words as they are written in French.
const Description descriptions[] = {
    {"btn_vitale", "Accueil", "Revenir à la page d'accueil pour lire une carte Vitale"},
    {"btn_diagnostique", "Diagnostic", "Afficher le journal de diagnostic de la dernière lecture"},
    {"btn_config", "Gestion", "Choisir le lecteur de carte Vitale à utiliser"},
    {"btn_update", "Mise à jour", "Rechercher une mise à jour du logiciel"},
    {"btn_about", "À propos", "Afficher les informations sur le logiciel"},
    {"btn_quit", "Quitter", "Fermer le logiciel"},
    {"action_vitale2", "Lire la carte Vitale",
     "Lit la carte insérée dans le lecteur et génère l'attestation de droits"},
    {"debug_texte", "Journal de diagnostic", "Détail de la dernière lecture, pour le support technique"},
    {"btn_sauve_fichier", "Sauver fichier", "Enregistrer le journal de diagnostic dans un fichier RTF"},
    {"btn_update_go", "Télécharger la mise à jour",
     "À la fin du téléchargement, l'installateur se lance et le logiciel se ferme"},
    {"clProgressBarDC1", "Progression du téléchargement", nullptr},
    {"txt_suivi_download", "Suivi du téléchargement", nullptr},
    {"Memo1", "Remarque sur la mise à jour", nullptr},
    {"image_pdf", "Ouvrir l'attestation", "Ouvre l'attestation de droits au format PDF"},
    {"about_texte", "Informations sur le logiciel", nullptr},
    {"lbl_link3", "Ouvrir le site du logiciel de lecture Vitale", "S'ouvre dans le navigateur"},
    {"lbl_link2", "Ouvrir la page du support à distance", "S'ouvre dans le navigateur"},
    {"Edit_gestion_1", "Lecteur actuellement configuré", nullptr},
    {"edit_gestion_2", "Lecteur à forcer", "Ne modifier que sur demande du support technique"},
    {"memo_gestion_3", "Lecteurs habituellement utilisés", "Noms de lecteurs à recopier dans le lecteur à forcer"},
    {"btn_gestion_4", "Modifier le lecteur", "Enregistrer le lecteur à forcer"},
    {"StatusBar1", "Barre d'état", nullptr},
    // The legend under the steps: each picture as its caption says it.
    {"legende_0_image", "Symbole en attente", nullptr},
    {"legende_1_image", "Symbole en cours", nullptr},
    {"legende_4_image", "Symbole étape non testée", nullptr},
    {"legende_2_image", "Symbole étape validée", nullptr},
    {"legende_3_image", "Symbole étape en échec", nullptr},
};

// The caption of a step picture's row: Image_etat2b is captioned by
// label_etat2b.
QString captionOf(const QLabel& picture) {
  QString name = picture.objectName();
  name.replace(QLatin1String("Image_"), QLatin1String("label_"));
  const QLabel* caption = picture.parentWidget() ? picture.parentWidget()->findChild<QLabel*>(name) : nullptr;
  return caption ? caption->text() : QString();
}

}  // namespace

void installAccessibleInterfaces() { QAccessible::installFactory(programInterfaces); }

QString stepStateWords(View::Icon icon) {
  switch (icon) {
    case View::Icon::etat_attente:
      return QStringLiteral("en attente");
    case View::Icon::etat_en_cours:
      return QStringLiteral("en cours");
    case View::Icon::etat_ok:
      return QStringLiteral("réussi");
    case View::Icon::etat_nok:
      return QStringLiteral("en échec");
    case View::Icon::etat_saute:
      return QStringLiteral("non testé");
    case View::Icon::None:
      break;
  }
  // A blank picture: no run has reached the row yet.
  return QStringLiteral("non lancé");
}

void describeStepState(QLabel& picture, View::Icon icon) {
  // The application clears a picture just before it draws the next one: that
  // blank is never on screen, and announcing it would only be noise.
  if (icon == View::Icon::None && !picture.accessibleName().isEmpty()) return;
  const QString name = captionOf(picture) + QStringLiteral(", ") + stepStateWords(icon);
  // Qt announces every setting of a name, even to the same text.
  if (picture.accessibleName() != name) picture.setAccessibleName(name);
}

void describeForAssistiveTechnology(QWidget& window) {
  for (const Description& d : descriptions) {
    auto* widget = window.findChild<QWidget*>(QString::fromLatin1(d.object));
    if (widget == nullptr) continue;
    widget->setAccessibleName(QString::fromUtf8(d.name));
    if (d.description != nullptr) widget->setAccessibleDescription(QString::fromUtf8(d.description));
  }
  for (QLabel* picture : window.findChildren<QLabel*>()) {
    if (picture->objectName().startsWith(QLatin1String("Image_etat"))) describeStepState(*picture, View::Icon::None);
  }
}

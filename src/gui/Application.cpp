#include "gui/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "gui/Accessibility.h"
#include "gui/AccessibleUpdates.h"
#include "gui/Fonts.h"
#include "gui/Resources.h"
#include "gui/Theme.h"
#include "product/Product.h"

namespace {

// Qt's standard dialogs (the save dialog) and buttons speak French, as the
// rest of the program, whatever the session's language.
void loadQtsFrenchTexts(QApplication& app) {
  auto* translator = new QTranslator(&app);
  const QLocale french(QLocale::French, QLocale::France);
  // Qt's own folder where Qt is installed system-wide (Linux), else the
  // translations/ folder next to the program, where the Windows
  // installation puts them.
  const auto loadFrom = [&](const QString& folder) {
    return translator->load(french, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
  };
  if (loadFrom(QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      loadFrom(QCoreApplication::applicationDirPath() + QStringLiteral("/translations"))) {
    QApplication::installTranslator(translator);
  } else {
    qWarning("Qt's French translations (qtbase_fr.qm) were not found; standard dialogs stay in English");
    delete translator;
  }
}

}  // namespace

bool configureApplication(QApplication& app, const QString& desktopId) {
  // No display name: Qt would append it to every window title, and the
  // boxes' captions must read exactly as they are written.
  QApplication::setApplicationName(product::kName);
  QGuiApplication::setDesktopFileName(desktopId);
  loadQtsFrenchTexts(app);
  const bool font = makeTahomaAvailable();
  QApplication::setFont(tahomaPoints(8));
  const bool theme = applyTheme(app);
  QApplication::setWindowIcon(svgIcon(picturePath(QStringLiteral("velnara.svg"))));
  installAccessibleInterfaces();
  installAccessibleUpdateThrottle();
  return font && theme;
}

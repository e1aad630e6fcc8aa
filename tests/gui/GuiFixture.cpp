#include "GuiFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include "platform/SystemPaths.h"
#include "platform/db/SqlCipherDatabase.h"
#include "product/Product.h"
#include "programs/velnara-setup/Installation.h"
#include "support/TreePaths.h"

GuiInstall::GuiInstall(bool updateCheckDoneToday) {
  // The demo installation velnara-setup --demo lays out: a run on it reads
  // the stand-in's demo card and writes the certificate.
  QDir().mkpath(program());
  QDir().mkpath(documents());
  // The folder is new, so the copies have no existing file to collide with.
  for (const QString& file : {kCardLibraryFile, QStringLiteral("velna.mvi")})
    QFile::copy(binDir() + QStringLiteral("/") + file, program() + QLatin1Char('/') + file);
  ::install({cad(), program(), true, true});
  // Without the date written here, the first run asks the update server.
  if (!updateCheckDoneToday) return;
  SqlCipherDatabase db;
  db.connect(cad() + QStringLiteral("/Trelvo/velna/velna.mvd"), product::kDatabasePassword);
  // The date is written as eight digits in year, month, day order.
  db.setSql(QStringLiteral("UPDATE configuration SET valeur =\"%1\" WHERE id=\"date_maj\"")
                .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
  db.execSql();
}

GuiTest::GuiTest(bool updateCheckDoneToday, const QString& updateUrl) : install(updateCheckDoneToday) {
  // Boxes are recorded instead of shown modally, so a test never waits on one.
  window.setMessageBoxHook([this](const QString& caption, const QString& text, View::MessageIcon icon) {
    boxes.push_back({caption, text, icon});
  });
  PlatformOptions options;
  options.commonData = install.cad();
  options.programDir = install.program();
  options.documents = install.documents();
  // Nothing listens there: an update check fails at once, off the network.
  options.updateUrl =
      updateUrl.isEmpty() ? QStringLiteral("https://127.0.0.1:9/obtenir-derniere-version.php") : updateUrl;
  options.siteUrl = QStringLiteral("https://www.example.test/");
  auto recordingShell = std::make_unique<RecordingShell>();
  // The raw pointer is taken before ownership moves into the platform. It stays valid while
  // platform lives.
  shell = recordingShell.get();
  platform = std::make_unique<SystemPlatform>(window, options, std::move(recordingShell));
  Platform services = platform->services();
  // The idle downloader replaces the real one before Tppal is built from these services.
  services.downloader = &downloader;
  ppal = std::make_unique<Tppal>(services);
  window.setPpal(ppal.get());
  ppal->FormCreate();
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
}

GuiTest::~GuiTest() {
  // ppal is declared after window, so it is destroyed first. Detaching it here keeps the window
  // from pointing at a destroyed object.
  window.setPpal(nullptr);
  window.hide();
}

QString GuiTest::pageShown() const {
  const auto* pages = window.findChild<QStackedWidget*>(QStringLiteral("tab_master"));
  // Returns an empty string when there is no page stack or no current page.
  return pages && pages->currentWidget() ? pages->currentWidget()->objectName() : QString();
}

void GuiTest::click(const QString& name) {
  QWidget* target = widget(name);
  ASSERT_NE(target, nullptr);
  // A hidden widget would still receive the synthetic click, so visibility is checked as a user
  // would need it.
  ASSERT_TRUE(target->isVisible()) << name.toStdString() << " is not visible";
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
}

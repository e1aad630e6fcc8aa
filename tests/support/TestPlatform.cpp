/*
 * Defines the test platform's fakes and the temporary installation beneath them. TestInstall makes
 * the folders and the encrypted database, and services hands every fake and adapter to a Platform
 * by address. The fakes record their calls for the tests to inspect.
 */
#include "support/TestPlatform.h"

#include <QFileInfo>

#include "platform/SystemPaths.h"
#include "product/Product.h"
#include "support/TreePaths.h"

// Out of line, so that the fakes' tables and bodies are compiled once here
// rather than in every test file.
FixedClock::~FixedClock() = default;
ScriptedDownloader::~ScriptedDownloader() = default;

QStringList FakeWmi::query(const QString&, const QString&, const QString& wql) {
  if (failing) throw std::runtime_error("Le service WMI est injoignable");
  // The class is found by the end of the WQL, so "SELECT * FROM Win32_Bios" returns the Win32_Bios
  // texts. A class not in the map gives an empty list.
  for (const auto& [cls, texts] : instances)
    if (wql.endsWith(cls)) return texts;
  return {};
}

void removeStartedCopy(const QString& file) {
  const QFileInfo info(file);
  // A file is removed only when it sits in a folder whose name starts with velnara-update-. rmdir
  // then removes that folder only if nothing else is left in it.
  if (!QDir(info.absolutePath()).dirName().startsWith(QStringLiteral("velnara-update-"))) return;
  QFile::remove(file);
  QDir().rmdir(info.absolutePath());
}

RecordingShell::~RecordingShell() {
  for (const QString& file : elevated) removeStartedCopy(file);
}

bool RecordingShell::open(const QString& target) {
  opened << target;
  return true;
}

bool RecordingShell::runAsAdministrator(const QString& file) {
  elevated << file;
  QFile startedFile(file);
  // The content is read at start time because the copy is removed later. An unreadable file adds
  // an empty entry, so started stays index-aligned with elevated.
  started << (startedFile.open(QIODevice::ReadOnly) ? startedFile.readAll() : QByteArray());
  return elevate;
}

void ScriptedHttp::post(const QString& url, QByteArray& body) {
  posts << url;
  // The exchange opens before the failure is thrown, so after a failed post isConnected stays true
  // until close is called.
  exchangeOpen = true;
  if (fail) throw HttpError("Le serveur ne répond pas");
  body = answer;
}

SignatureCheck TestPublisherSignature::check(const QByteArray& downloaded, const QDateTime& now) const {
  // The check is made on the first call and kept; mutable lets the const check fill it.
  if (!check_) check_ = makeInstallerSignature(signing::publisherPin());
  return check_->check(downloaded, now);
}

void ScriptedDownloader::start() {
  if (busy) throw std::runtime_error("Operation is in progress");
  ++starts;
}

TestInstall::TestInstall(const QString& rows) {
  QDir().mkpath(cad() + QStringLiteral("/Trelvo/velna"));
  QDir().mkpath(cad() + QStringLiteral("/santesocial/api_lec"));
  QDir().mkpath(program());
  for (const QString& file : {kCardLibraryFile, QStringLiteral("velna.mvi")})
    QFile::copy(binDir() + QStringLiteral("/") + file, program() + QLatin1Char('/') + file);
  // A null rows string makes no database, which TestPlatform(Demo) relies on before layOutDemo
  // writes its own.
  if (!rows.isNull()) writeDatabase(rows);
}

void TestInstall::layOutDemo() const { ::install({cad(), program(), true, true}); }

void TestInstall::writeDatabase(const QString& rows) const {
  SqlCipherDatabase::createFromScript(
      database(), product::kDatabasePassword,
      QStringLiteral("CREATE TABLE configuration (id TEXT PRIMARY KEY, valeur TEXT);"
                     "CREATE TABLE erreur (id TEXT PRIMARY KEY, bloquant TEXT);"
                     "CREATE TABLE fichiers (id INTEGER PRIMARY KEY, nom TEXT, dossier TEXT, taille TEXT);") +
          rows,
      SqlCipherDatabase::Existing::Replace);
}

TestPlatform::TestPlatform(const QString& rows) : install(rows) {}

TestPlatform::TestPlatform(Demo) : install(QString()) { install.layOutDemo(); }

TestPlatform::~TestPlatform() = default;

// The Platform holds addresses into this object, so it must not outlive it.
Platform TestPlatform::services() {
  Platform p;
  p.view = &view;
  p.card = &card;
  p.db = &db;
  p.ini = &ini;
  p.newXmlDocument = [] { return std::make_unique<LibXmlDocument>(); };
  p.http = &http;
  p.downloader = &downloader;
  p.shell = &shell;
  p.wmi = &wmi;
  p.files = &files;
  p.clock = &clock;
  p.folders = &folders;
  p.codePage = system.codePage.get();
  p.installerSignature = &installerSignature;
  p.updateUrl = QStringLiteral("https://maj.example.test/obtenir-derniere-version.php");
  p.siteUrl = QStringLiteral("https://www.example.test/");
  return p;
}

/*
 * Lays out and later cleans the program's data folders. install first builds the database script,
 * replacing the card-library name and measuring the files named in ${taille:NAME}, so a missing
 * file throws before anything is written. It then creates the folders, the database (new or
 * replaced on request), the settings file and the demo files, and records each path as created or
 * kept. removeLeftovers deletes known files and lists failures without stopping.
 * refreshRecordedSizes reads the checked sizes, measures every file, then rewrites the differing
 * sizes in one transaction.
 */
#include "programs/velnara-setup/Installation.h"

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "app/DataFolders.h"
#include "platform/SystemPaths.h"
#include "platform/db/SqlCipherDatabase.h"
#include "platform/files/GroupSharing.h"
#include "product/Product.h"

namespace {

// Reads from the Qt resource tree under ":/setup/"; a missing entry throws InstallError.
QByteArray resource(const QString& name) {
  QFile f(QStringLiteral(":/setup/") + name);
  if (!f.open(QIODevice::ReadOnly)) throw InstallError("ressource interne absente : " + name.toStdString());
  return f.readAll();
}

// Throws InstallError when NAME is not a regular file in the program folder; otherwise returns its
// size in bytes.
qint64 measured(const QString& programDir, const QString& name) {
  const QFileInfo file(QDir(programDir).filePath(name));
  if (!file.isFile())
    throw InstallError("impossible de mesurer " + QDir::toNativeSeparators(file.filePath()).toStdString() +
                       " : fichier introuvable");
  return file.size();
}

// Replaces every ${taille:NAME} outside comment lines by the size of NAME in
// the program folder.
QString withFileSizes(const QString& script, const QString& programDir) {
  // NAME may not contain "}" or "/", so a placeholder can only name a file directly in the program
  // folder. "${taille:a.exe}" becomes, say, "1048576".
  static const QRegularExpression placeholder(QStringLiteral(R"(\$\{taille:([^}/]+)\})"));
  QStringList lines = script.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    // SQL comment lines keep their placeholders untouched.
    if (line.trimmed().startsWith(QStringLiteral("--"))) continue;
    QRegularExpressionMatch m;
    // Each replacement rematches from the start of the line, which ends because the inserted
    // digits never form a placeholder.
    while ((m = placeholder.match(line)).hasMatch())
      line.replace(m.capturedStart(), m.capturedLength(), QString::number(measured(programDir, m.captured(1))));
  }
  return lines.join(QLatin1Char('\n'));
}

void writeFile(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves
  // the old file in place.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    throw InstallError("impossible d'écrire " + QDir::toNativeSeparators(path).toStdString() + " : " +
                       f.errorString().toStdString());
}

void makeFolder(const QString& path) {
  if (!QDir().mkpath(path))
    throw InstallError("impossible de créer le dossier " + QDir::toNativeSeparators(path).toStdString());
}

// Writes the file unless something is already there; true when written.
bool writeIfAbsent(const QString& path, const QByteArray& bytes, InstallReport& report) {
  // Anything at the path, a folder included, counts as present.
  if (QFileInfo::exists(path)) {
    report.kept << path;
    return false;
  }
  writeFile(path, bytes);
  report.created << path;
  return true;
}

// The workstation's users write in what the installer lays out; a failure
// leaves an installation that works for administrators, so it is reported
// and the layout goes on.
void letUsersChange(const QString& path, InstallReport& report) {
  // Any runtime_error from granting rights becomes a warning rather than ending the install.
  try {
    letWorkstationUsersChange(path);
  } catch (const std::runtime_error& error) {
    report.warnings << QString::fromStdString(error.what());
  }
}

void removeIfPresent(const QString& path, RemovalReport& report) {
  if (!QFileInfo::exists(path)) return;
  // A failed removal is recorded and the caller moves on to the next file.
  if (QFile::remove(path))
    report.removed << path;
  else
    report.failures << QStringLiteral("impossible de supprimer %1").arg(QDir::toNativeSeparators(path));
}

}  // namespace

InstallReport install(const InstallRequest& r) {
  Q_INIT_RESOURCE(setup);
  const QString dataDir = programDataFolder(r.commonData);
  const QString apilecDir = cardLibraryFolder(r.commonData);
  const QString database = configurationDatabase(r.commonData);
  // The database is made new when replacement is forced or none exists; otherwise the script stays
  // empty and is never used.
  const bool newDatabase = r.force || !QFileInfo::exists(database);
  // Measure before writing anything, so that a missing program file leaves
  // nothing half-installed behind.
  const QString script = newDatabase
                             ? withFileSizes(QString::fromUtf8(resource(QStringLiteral("velna.sql")))
                                                 .replace(QStringLiteral("${bibliotheque_carte}"), kCardLibraryFile),
                                             r.programDir)
                             : QString();

  InstallReport report;
  // Only the data folder gets users' write rights here; the card library folder is only created.
  makeFolder(dataDir);
  makeFolder(apilecDir);
  letUsersChange(dataDir, report);
  if (newDatabase) {
    // Without force, Refuse applies, so a database that appeared after the check above is not
    // overwritten.
    SqlCipherDatabase::createFromScript(
        database, product::kDatabasePassword, script,
        r.force ? SqlCipherDatabase::Existing::Replace : SqlCipherDatabase::Existing::Refuse);
    try {
      // Unlike letUsersChange, a failure to share the database stops the install as an
      // InstallError.
      shareWithTheFolderGroup(database);
    } catch (const std::runtime_error& error) {
      throw InstallError(error.what());
    }
    report.created << database;
  } else {
    report.kept << database;
  }

  // The reader page writes the settings file when we made it; the vendor's
  // own keeps the rights its installer gave.
  const QString settings = cardLibrarySettings(r.commonData);
  // Writes "[Lecteur]\r\nRessource_Vitale=" followed by the demo reader's name and "\r\n". Users
  // get change rights only when this call wrote the file.
  if (writeIfAbsent(settings, QByteArray("[Lecteur]\r\nRessource_Vitale=") + kDemoReader.toLatin1() + "\r\n", report))
    letUsersChange(settings, report);
  if (r.demo) {
    // Demo files are written only where nothing exists; existing ones are listed as kept.
    for (const QString& name : {QStringLiteral("simulation.ini"), QStringLiteral("carte.xml")})
      writeIfAbsent(apilecDir + kPathSeparator + name, resource(QStringLiteral("demo/") + name), report);
  }
  return report;
}

// The certificate and downloaded update are always tried; the demo's three files only with demo.
RemovalReport removeLeftovers(const QString& commonData, bool demo) {
  RemovalReport report;
  removeIfPresent(certificateFile(commonData), report);
  removeIfPresent(downloadedUpdate(commonData), report);
  if (demo) {
    const QString apilecDir = cardLibraryFolder(commonData);
    for (const QString& name :
         {QStringLiteral("simulation.ini"), QStringLiteral("carte.xml"), QStringLiteral("journal.log")})
      removeIfPresent(apilecDir + kPathSeparator + name, report);
  }
  return report;
}

QStringList refreshRecordedSizes(const QString& commonData, const QString& programDir) {
  SqlCipherDatabase db;
  // Opens the existing configuration database with the product password.
  db.connect(configurationDatabase(commonData), product::kDatabasePassword);

  // Files of the program folder whose size is checked ('0' is presence only).
  struct Row {
    QString id, name, recorded;
    qint64 present = 0;
  };
  std::vector<Row> rows;
  // Only rows whose folder column is 'N/A' and whose recorded size is not '0' are read.
  db.setSql(QStringLiteral("SELECT id, nom, taille FROM fichiers WHERE dossier = 'N/A' AND taille <> '0' ORDER BY id"));
  db.open();
  for (db.first(); !db.eof(); db.next())
    rows.push_back({db.field(0).value_or(QString()), db.field(1).value_or(QString()), db.field(2).value_or(QString())});
  // Every row is read and the query closed before any measuring or writing starts.
  db.close();
  // Every file measured before the first change, so that a missing one
  // changes nothing.
  for (Row& row : rows) row.present = measured(programDir, row.name);

  QStringList changes;
  // IMMEDIATE takes the write lock at the start, so no other writer can slip in between the
  // updates.
  db.setSql(QStringLiteral("BEGIN IMMEDIATE"));
  db.execSql();
  try {
    for (const Row& row : rows) {
      // Sizes are compared as text, so recorded "1024" against 1024 bytes is skipped.
      if (row.recorded == QString::number(row.present)) continue;
      db.setSql(
          QStringLiteral("UPDATE fichiers SET taille = '%1' WHERE id = %2").arg(row.present).arg(row.id.toLongLong()));
      db.execSql();
      // The report line reads, for example, "velna.exe: 1000 -> 1024".
      changes << QStringLiteral("%1: %2 -> %3").arg(row.name, row.recorded).arg(row.present);
    }
    db.setSql(QStringLiteral("COMMIT"));
    db.execSql();
  } catch (...) {
    // The rollback is attempted, then the original exception is rethrown, whatever the rollback
    // did.
    try {
      db.setSql(QStringLiteral("ROLLBACK"));
      db.execSql();
    } catch (const std::exception&) {
      // The connection closing below rolls back what is left.
    }
    throw;
  }
  return changes;
}

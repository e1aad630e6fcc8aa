/*
 * Runs the build's command-line tools for the tests and reads back what they leave behind. runTool
 * starts a program from binDir() under the platform's file name, then returns its exit code and
 * both output streams, normalised by programOutput(). setUpDemo is runTool on the setup tool.
 * fileBytes and storedUpdateDate read a file and one configuration value of the program's
 * encrypted database.
 */
#include "support/ToolSupport.h"

#include <QFile>

#include "platform/db/SqlCipherDatabase.h"
#include "product/Product.h"
#include "support/SystemTraits.h"
#include "support/TreePaths.h"

ToolResult runTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(binDir() + QStringLiteral("/") + programFile(tool), args);
  // Waits at most 120000 ms; the streams are read afterwards, whether or not the tool has ended.
  p.waitForFinished(120000);
  // velnara-setup writes in the system's 8-bit code page, which the
  // installers' details lists read (UTF-8 on Linux); the other tools UTF-8.
  const auto text = [&](const QByteArray& bytes) {
    return programOutput(tool == QStringLiteral("velnara-setup") ? QString::fromLocal8Bit(bytes).toUtf8() : bytes);
  };
  return {p.exitCode(), text(p.readAllStandardOutput()), text(p.readAllStandardError())};
}

ToolResult setUpDemo(const QString& cad) {
  return runTool(QStringLiteral("velnara-setup"), {QStringLiteral("--common-data"), cad, QStringLiteral("--demo")});
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as an empty array, the same as an empty file.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString storedUpdateDate(const QString& database) {
  SqlCipherDatabase db;
  db.connect(database, product::kDatabasePassword);
  db.setSql(QStringLiteral("SELECT valeur FROM configuration WHERE id=\"date_maj\""));
  db.open();
  // With no value, the text "(null)" stands in, so a test can tell that case from an empty value.
  return db.field(0).value_or(QStringLiteral("(null)"));
}

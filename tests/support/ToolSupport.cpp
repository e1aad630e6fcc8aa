#include "support/ToolSupport.h"

#include <QFile>

#include "platform/db/SqlCipherDatabase.h"
#include "product/Product.h"
#include "support/SystemTraits.h"
#include "support/TreePaths.h"

ToolResult runTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(binDir() + QStringLiteral("/") + programFile(tool), args);
  p.waitForFinished(120000);
  return {p.exitCode(), programOutput(p.readAllStandardOutput()), programOutput(p.readAllStandardError())};
}

ToolResult setUpDemo(const QString& cad) {
  return runTool(QStringLiteral("velnara-setup"), {QStringLiteral("--common-data"), cad, QStringLiteral("--demo")});
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString storedUpdateDate(const QString& database) {
  SqlCipherDatabase db;
  db.connect(database, product::kDatabasePassword);
  db.setSql(QStringLiteral("SELECT valeur FROM configuration WHERE id=\"date_maj\""));
  db.open();
  return db.field(0).value_or(QStringLiteral("(null)"));
}

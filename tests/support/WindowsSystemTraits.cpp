#include "support/SystemTraits.h"

QString programFile(const QString& name) { return name + QStringLiteral(".exe"); }

// The C runtime's text mode writes each line end as CR LF.
QString programOutput(const QByteArray& bytes) {
  return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Windows refuses to remove a file that is open without delete sharing
// (SQLite opens its database so).
const bool kOpenFilesCanBeRemoved = false;

// Qt's offscreen platform for Windows (FreeType on QT_QPA_FONTDIR) draws a
// registered font's bold with no more ink than its regular face.
const bool kOffscreenSynthesisesBold = false;

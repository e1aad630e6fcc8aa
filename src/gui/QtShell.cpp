/*
 * Turns a file path or an address into a URL and opens it with the desktop's default application.
 * Running a program as administrator is handed on to the wrapped system shell.
 */
#include "gui/QtShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

QUrl shellUrl(const QString& fileOrUrl) {
  static const QRegularExpression addressWithScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
  if (addressWithScheme.match(fileOrUrl).hasMatch()) return QUrl(fileOrUrl, QUrl::StrictMode);
  return QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath());
}

bool QtShell::open(const QString& fileOrUrl) {
  const QUrl url = shellUrl(fileOrUrl);
  // An address that fails strict parsing returns false without reaching the desktop.
  if (!url.isValid()) return false;
  return QDesktopServices::openUrl(url);
}

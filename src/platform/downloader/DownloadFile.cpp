#include "platform/downloader/DownloadFile.h"

#include <QRandomGenerator>

#include "platform/SystemPaths.h"

// ".download-" sixteen lower-case hexadecimal digits ".part". No regular
// expression: the download's threads are not Qt's, and Qt's regular
// expressions keep per-thread state whose clean-up crashed the 32-bit
// Windows program when such a thread ended.
bool DownloadFile::isTemporaryName(const QString& name) {
  const QLatin1StringView prefix(".download-"), suffix(".part");
  constexpr qsizetype digits = 16;
  if (name.size() != prefix.size() + digits + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
    return false;
  for (const QChar c : QStringView(name).mid(prefix.size(), digits))
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
      return false;
  return true;
}

QString DownloadFile::newTemporaryPath(const QString& folder) {
  return folder + kPathSeparator +
         QStringLiteral(".download-%1.part").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

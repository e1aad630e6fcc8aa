/*
 * Maps every entry of the folder, hidden and system ones included but not . and .., to its bytes,
 * or to "(unreadable)" when it cannot be opened.
 */
#include "support/FolderContents.h"

#include <QDir>
#include <QFile>

std::map<QString, QByteArray> filesOf(const QString& folder) {
  std::map<QString, QByteArray> files;
  for (const QString& name :
       QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    QFile file(folder + u'/' + name);
    files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
  }
  return files;
}

/*
 * Linux side of the group-sharing helpers. A file in a set-group-ID folder is made group-writable,
 * users' rights are left to the package's group, and the refusal message names that group.
 */
#include "platform/files/GroupSharing.h"

#include <sys/stat.h>

#include <stdexcept>

#include <QFile>
#include <QFileInfo>

#include "product/Product.h"

void shareWithTheFolderGroup(const QString& file) {
  struct stat folder {};
  const QByteArray path = QFile::encodeName(file);
  const QByteArray folderPath = QFile::encodeName(QFileInfo(file).absolutePath());
  // A folder that cannot be stat'ed, or that lacks the set-group-ID bit, counts as unshared, and
  // the file is left as it is.
  if (::stat(folderPath.constData(), &folder) != 0 || (folder.st_mode & S_ISGID) == 0) return;
  // 0664 replaces the whole mode: owner and group read and write, others only read.
  if (::chmod(path.constData(), 0664) != 0)
    throw std::runtime_error("cannot make " + file.toStdString() + " writable by the group");
}

// The package makes the data folder the data group's, set-group-ID, and
// adds the workstation's users to that group.
void letWorkstationUsersChange(const QString&) {}

QString sharedFolderRefusal(const QString& folder) {
  return QStringLiteral(
             "Votre compte ne peut pas modifier les données de Velnara (%1).\r"
             "Demandez à un administrateur de l'ajouter au groupe « %2 », "
             "puis ouvrez une nouvelle session.")
      .arg(folder, product::kDataGroup);
}

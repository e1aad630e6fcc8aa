/*
 * Lets a test run as root start the tools as an ordinary user through setpriv, and builds a demo
 * installation whose data folder is shared with kDataGroup the way the package does.
 * SharedInstallation's constructor runs velnara-setup and then shareAsThePackageDoes, and run
 * starts velnara-run through startAs.
 */
#include "support/OrdinaryUser.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "support/TreePaths.h"

QString whyNotAsOrdinaryUser() {
  if (::geteuid() != 0) return QStringLiteral("starting programs as another user needs root");
  if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) return QStringLiteral("no setpriv");
  // The programs run from the build folder: every folder above them must be
  // open to an ordinary user.
  for (QDir dir(binDir()); !dir.isRoot(); dir.cdUp()) {
    // Each folder from the build folder up to the root, the root excluded, needs the search bit
    // for others, or an ordinary user cannot reach the programs.
    if (!(QFileInfo(dir.path()).permissions() & QFileDevice::ExeOther))
      return QStringLiteral("%1 is closed to other users").arg(dir.path());
  }
  return {};
}

void startAs(QProcess& process, const OrdinaryUser& user, const QString& program, const QStringList& arguments) {
  // The gid takes the uid's number, which is 65534 by default.
  QStringList setpriv{QStringLiteral("--reuid=%1").arg(user.uid), QStringLiteral("--regid=%1").arg(user.uid)};
  // --clear-groups drops every supplementary group, so none of root's groups remain when the user
  // has no group.
  setpriv << (user.group ? QStringLiteral("--groups=%1").arg(*user.group) : QStringLiteral("--clear-groups"));
  setpriv << QStringLiteral("--") << program << arguments;
  process.start(QStringLiteral("setpriv"), setpriv);
}

bool shareAsThePackageDoes(const QString& cad, gid_t group) {
  const auto own = [](const QString& path, gid_t gid, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    // The owner is always root, and chmod runs only after a successful chown. Because every call
    // is chained with &&, the first failure skips every later change and the result is false.
    return ::chown(name.constData(), 0, gid) == 0 && ::chmod(name.constData(), mode) == 0;
  };
  const QString data = cad + QStringLiteral("/Trelvo/velna");
  bool done = own(cad, 0, 0755) && own(cad + QStringLiteral("/Trelvo"), 0, 0755) && own(data, group, 02775) &&
              own(data + QStringLiteral("/velna.mvd"), group, 0664);
  const QString apilec = cad + QStringLiteral("/santesocial/api_lec");
  done = done && own(cad + QStringLiteral("/santesocial"), 0, 0755) && own(apilec, 0, 0755);
  for (const QString& name : QDir(apilec).entryList(QDir::Files)) done = done && own(apilec + '/' + name, 0, 0644);
  return done;
}

SharedInstallation::SharedInstallation() {
  shared = setUpDemo(cad.path()).exitCode == 0 && shareAsThePackageDoes(cad.path(), kDataGroup);
}

ToolResult SharedInstallation::run(const OrdinaryUser& user, const QStringList& arguments,
                                   const QProcessEnvironment& environment) const {
  QProcess p;
  p.setProcessEnvironment(environment);
  startAs(p, user, binDir() + QStringLiteral("/velnara-run"), QStringList{"--common-data", cad.path()} + arguments);
  p.waitForFinished(180000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

/*
 * Lets tests run the program as an unprivileged user. whyNotAsOrdinaryUser gives the reason the
 * runs cannot be done, or empty when they can. ReachablePrograms copies the built programs into a
 * folder under /tmp that other users can read. startAs wraps a start in setpriv.
 * SharedInstallation runs velnara-setup on the copied programs, then applies the package's owners
 * and modes, and run starts velnara-run as a given user on that installation.
 */
#include "support/LinuxOrdinaryUser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "support/TreePaths.h"

QString whyNotAsOrdinaryUser() {
  // An empty result means the runs can go ahead.
  if (::geteuid() != 0) return QStringLiteral("starting programs as another user needs root");
  if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) return QStringLiteral("no setpriv");
  return {};
}

ReachablePrograms::ReachablePrograms() : folder_(QStringLiteral("/tmp/velnara-programs-XXXXXX")) {
  // The mode 0755 lets other users enter the folder. Each step chains on ready_, so the first
  // failure skips the remaining copies.
  ready_ = folder_.isValid() && ::chmod(QFile::encodeName(folder_.path()).constData(), 0755) == 0;
  // QFile::copy keeps the permissions, so the programs stay executable.
  for (const char* name : {"velnara-run", "libapi_lec.so", "velna.mvi"})
    ready_ = ready_ && QFile::copy(binDir() + QLatin1Char('/') + QLatin1String(name), program(QLatin1String(name)));
}

void startAs(QProcess& process, const OrdinaryUser& user, const QString& program, const QStringList& arguments) {
  // The group id is set to the user's uid as well.
  QStringList setpriv{QStringLiteral("--reuid=%1").arg(user.uid), QStringLiteral("--regid=%1").arg(user.uid)};
  // Gives the one supplementary group when set, and otherwise drops all of them.
  setpriv << (user.group ? QStringLiteral("--groups=%1").arg(*user.group) : QStringLiteral("--clear-groups"));
  setpriv << QStringLiteral("--") << program << arguments;
  process.start(QStringLiteral("setpriv"), setpriv);
}

bool shareAsThePackageDoes(const QString& cad, gid_t group) {
  const auto own = [](const QString& path, gid_t gid, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), 0, gid) == 0 && ::chmod(name.constData(), mode) == 0;
  };
  const QString data = cad + QStringLiteral("/Trelvo/velna");
  // The data folder gets the setgid bit (02775), so files created in it take its group; velna.mvd
  // is group-writable (0664).
  bool done = own(cad, 0, 0755) && own(cad + QStringLiteral("/Trelvo"), 0, 0755) && own(data, group, 02775) &&
              own(data + QStringLiteral("/velna.mvd"), group, 0664);
  const QString apilec = cad + QStringLiteral("/santesocial/api_lec");
  done = done && own(cad + QStringLiteral("/santesocial"), 0, 0755) && own(apilec, 0, 0755);
  // Every file in api_lec becomes root-owned with mode 0644; the && chain stops at the first
  // failure.
  for (const QString& name : QDir(apilec).entryList(QDir::Files)) done = done && own(apilec + '/' + name, 0, 0644);
  return done;
}

SharedInstallation::SharedInstallation() {
  // velnara-setup records the sizes of the files of the folder the users
  // will start velnara-run from.
  shared = programs.ready() &&
           runTool(QStringLiteral("velnara-setup"),
                   {QStringLiteral("--common-data"), cad.path(), QStringLiteral("--program-dir"), programs.folder(),
                    QStringLiteral("--demo")})
                   .exitCode == 0 &&
           shareAsThePackageDoes(cad.path(), kDataGroup);
}

ToolResult SharedInstallation::run(const OrdinaryUser& user, const QStringList& arguments,
                                   const QProcessEnvironment& environment) const {
  QProcess p;
  p.setProcessEnvironment(environment);
  // --common-data and the installation's folder come before the caller's arguments.
  startAs(p, user, programs.program(QStringLiteral("velnara-run")),
          QStringList{"--common-data", cad.path()} + arguments);
  // Waits up to 180000 ms (three minutes) and reads both output streams as UTF-8.
  p.waitForFinished(180000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

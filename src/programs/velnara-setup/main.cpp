// velnara-setup: lays out the program's data on a workstation, records the
// sizes of program files a technician replaced, or takes away what names
// the last patient when the program is removed. Both Windows installers run
// it and show what it prints, in French, in their details.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>

#include "programs/velnara-setup/Installation.h"

namespace {
const char kUsage[] =
    "usage: velnara-setup --common-data DIR [--program-dir DIR] [--demo] [--force]\n"
    "       velnara-setup --common-data DIR [--program-dir DIR] --refresh-sizes\n"
    "       velnara-setup --common-data DIR --remove [--demo]\n"
    "Lays out what is missing and keeps what exists; --force replaces the database\n"
    "(never the card library's settings file). --refresh-sizes records the present\n"
    "sizes of the program's files in the database and changes nothing else.\n"
    "--remove deletes the last certificate and a downloaded update (with --demo,\n"
    "the demo's card files too) and keeps the database and the settings file.\n";

enum class Task { Install, RefreshSizes, Remove };

struct Options {
  InstallRequest request;
  Task task = Task::Install;
};

bool parse(const QStringList& args, Options& o) {
  InstallRequest& r = o.request;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if ((a == QStringLiteral("--common-data") || a == QStringLiteral("--program-dir")) && i + 1 < args.size()) {
      (a == QStringLiteral("--common-data") ? r.commonData : r.programDir) = args[++i];
    } else if (a == QStringLiteral("--demo")) {
      r.demo = true;
    } else if (a == QStringLiteral("--force")) {
      r.force = true;
    } else if (a == QStringLiteral("--refresh-sizes") && o.task == Task::Install) {
      o.task = Task::RefreshSizes;
    } else if (a == QStringLiteral("--remove") && o.task == Task::Install) {
      o.task = Task::Remove;
    } else {
      return false;
    }
  }
  // Refreshing sizes lays out nothing; removing replaces nothing.
  if (o.task == Task::RefreshSizes && (r.demo || r.force)) return false;
  if (o.task == Task::Remove && r.force) return false;
  return !r.commonData.isEmpty();
}

// In the system's 8-bit code page: the installers' details lists read the
// ANSI code page on Windows, a terminal UTF-8 on Linux.
void print(FILE* to, const QString& line) { std::fprintf(to, "%s\n", line.toLocal8Bit().constData()); }

void printPaths(const QString& what, const QStringList& paths) {
  for (const QString& path : paths) print(stdout, what + QDir::toNativeSeparators(path));
}

int layOut(const InstallRequest& request) {
  const InstallReport report = install(request);
  printPaths(QStringLiteral("créé : "), report.created);
  printPaths(QStringLiteral("conservé : "), report.kept);
  for (const QString& warning : report.warnings) print(stdout, QStringLiteral("attention : ") + warning);
  return 0;
}

int refreshSizes(const InstallRequest& request) {
  const QStringList changes = refreshRecordedSizes(request.commonData, request.programDir);
  for (const QString& change : changes) print(stdout, QStringLiteral("taille de ") + change);
  if (changes.isEmpty()) print(stdout, QStringLiteral("toutes les tailles enregistrées sont à jour"));
  return 0;
}

int removeFromWorkstation(const InstallRequest& request) {
  const RemovalReport report = removeLeftovers(request.commonData, request.demo);
  printPaths(QStringLiteral("supprimé : "), report.removed);
  for (const QString& failure : report.failures) print(stderr, QStringLiteral("velnara-setup : ") + failure);
  return report.failures.isEmpty() ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options options;
  if (!parse(app.arguments(), options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  InstallRequest& request = options.request;
  if (request.programDir.isEmpty()) request.programDir = QCoreApplication::applicationDirPath();
  // The MSI package passes folders as "C:\ProgramData\." (a trailing
  // backslash would escape the closing quote).
  request.commonData = QDir::cleanPath(request.commonData);
  request.programDir = QDir::cleanPath(request.programDir);
  try {
    switch (options.task) {
      case Task::Install:
        return layOut(request);
      case Task::RefreshSizes:
        return refreshSizes(request);
      case Task::Remove:
        return removeFromWorkstation(request);
    }
  } catch (const std::exception& e) {
    print(stderr, QStringLiteral("velnara-setup : ") + QString::fromUtf8(e.what()));
    return 1;
  }
  return 1;
}

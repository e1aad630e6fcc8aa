/*
 * Builds a shell command line from the program and its arguments, each single-quoted, with
 * absolute paths first converted by hosttools::hostPath. hosttools::run then runs the line.
 * hasHostTool asks the shell's command -v whether the program can be found.
 */
#include "support/HostTool.h"

#include <QDir>

#include "support/host/HostTools.h"

namespace {

QString shellQuoted(const QString& word) {
  QString quoted = word;
  // Each quote inside the word closes the quoting, adds an escaped quote and reopens it: it's
  // becomes 'it'\''s'.
  return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

}  // namespace

HostToolOutput runHostTool(const QString& program, const QStringList& arguments) {
  QString commandLine = shellQuoted(program);
  for (const QString& argument : arguments) {
    const QString word =
        QDir::isAbsolutePath(argument)
            ? QString::fromStdString(hosttools::hostPath(QDir::toNativeSeparators(argument).toStdString()))
            : argument;
    commandLine += QLatin1Char(' ') + shellQuoted(word);
  }
  const hosttools::Result result = hosttools::run(commandLine.toStdString());
  const QByteArray bytes = QByteArray::fromStdString(result.output);
  // The output is kept both decoded as UTF-8 and as raw bytes.
  return {result.exitCode, QString::fromUtf8(bytes), bytes};
}

bool hasHostTool(const QString& program) {
  return hosttools::run("command -v " + shellQuoted(program).toStdString() + " >/dev/null").exitCode == 0;
}

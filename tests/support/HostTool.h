#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One of the tools of the machine the tests run on (qpdf, pdftotext, ...),
// started on the test's files: directly on Linux, on the Linux side of
// Wine for the Windows build (support/host/HostTools.h).
struct HostToolOutput {
  int exitCode = -1;
  QString text;      // standard output and standard error, read as UTF-8
  QByteArray bytes;  // the same, as the tool wrote them
};

// Absolute paths among the arguments are given as the tool sees them.
HostToolOutput runHostTool(const QString& program, const QStringList& arguments);

// True when the tool is on the machine's PATH.
bool hasHostTool(const QString& program);

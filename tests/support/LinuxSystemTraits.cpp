/*
 * Linux answers: program names take no suffix, and program output is read as UTF-8.
 */
#include "support/SystemTraits.h"

QString programFile(const QString& name) { return name; }

QString programOutput(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

const bool kOpenFilesCanBeRemoved = true;

const bool kOffscreenSynthesisesBold = true;

#pragma once

// The concrete adapters the program uses on Windows, for tests that build
// them directly; the Linux build has a header of the same name.

#include "platform/windows/ProfileIniFile.h"
#include "platform/windows/WindowsFiles.h"

using SystemFiles = WindowsFiles;
using SystemIniFile = ProfileIniFile;

// What a program file is called here.
inline QString programFile(const QString& name) { return name + QStringLiteral(".exe"); }

// A program's standard output or error as text: the C runtime's text mode
// writes each line end as CR LF.
inline QString programOutput(const QByteArray& bytes) {
  return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Windows refuses to remove a file that is open without delete sharing
// (SQLite opens its database so).
inline constexpr bool kOpenFilesCanBeRemoved = false;

// Qt's offscreen platform for Windows (FreeType on QT_QPA_FONTDIR) draws a
// registered font's bold with no more ink than its regular face.
inline constexpr bool kOffscreenSynthesisesBold = false;

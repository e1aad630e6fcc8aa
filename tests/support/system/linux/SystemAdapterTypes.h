#pragma once

// The concrete adapters the program uses on Linux, for tests that build
// them directly; the Windows build has a header of the same name.

#include "platform/files/LinuxFiles.h"
#include "platform/ini/WindowsIniFile.h"

using SystemFiles = LinuxFiles;
using SystemIniFile = WindowsIniFile;

// What a program file is called here.
inline QString programFile(const QString& name) { return name; }

// A program's standard output or error as text.
inline QString programOutput(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

// An open file can be removed (its name goes, the open file stays readable).
inline constexpr bool kOpenFilesCanBeRemoved = true;

// The offscreen platform draws a registered font's bold by emboldening it.
inline constexpr bool kOffscreenSynthesisesBold = true;

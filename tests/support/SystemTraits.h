#pragma once

// What the tests must know of the system they run on; each system's answers
// are in LinuxSystemTraits.cpp and WindowsSystemTraits.cpp.

#include <QByteArray>
#include <QString>

// What a program file is called here.
QString programFile(const QString& name);

// A program's standard output or error as text.
QString programOutput(const QByteArray& bytes);

// An open file can be removed (its name goes, the open file stays readable).
extern const bool kOpenFilesCanBeRemoved;

// The offscreen platform draws a registered font's bold by emboldening it.
extern const bool kOffscreenSynthesisesBold;

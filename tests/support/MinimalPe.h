#pragma once

#include <QByteArray>

// The two widths of the Windows program.
enum class PeWidth { Pe32, Pe32Plus };

// A small but whole PE image, unsigned: a DOS header, the PE signature, the
// COFF and optional headers (16 data directories, all empty), one .text
// section of one file-alignment unit holding a "return 0", as a linker would
// lay them out. The offsets are the image's own, for the tests to change a
// chosen byte; signing appends to the file and keeps them.
struct MinimalPe {
  QByteArray bytes;
  qsizetype timestampOffset = 0;         // the COFF header's TimeDateStamp
  qsizetype checksumOffset = 0;          // the optional header's CheckSum
  qsizetype certificateEntryOffset = 0;  // the certificate table's data directory entry
  qsizetype sectionOffset = 0;           // the .text section's raw data
};

MinimalPe makeMinimalPe(PeWidth width);

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The single-byte code page of the texts the card-reader library takes and
// gives: the system's ANSI code page on Windows, Windows-1252 (that of the
// French Windows systems the library comes from) elsewhere.
class CodePage {
 public:
  virtual ~CodePage() = default;
  // Every byte decodes to one character.
  virtual QString decode(QByteArrayView bytes) const = 0;
  // One byte per character; a character the code page cannot hold becomes '?'.
  virtual QByteArray encode(QStringView text) const = 0;
};

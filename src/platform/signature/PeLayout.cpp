/*
 * Finds, in a PE file's headers, the three regions the Authenticode digest skips, checking every
 * offset against the file before reading it. It walks the DOS header, PE signature, COFF header
 * and optional header in turn, and the kind it returns moves from NotPe to NoTable, then to
 * BadTable or Table, so an early return keeps the last kind reached.
 */
#include "platform/signature/PeLayout.h"

#include <algorithm>

#include <QtEndian>

namespace {

// Little-endian reads; every caller has checked that the bytes are there.
quint16 le16(QByteArrayView bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.data() + at); }
quint32 le32(QByteArrayView bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.data() + at); }

constexpr qsizetype kDosHeaderSize = 64;
constexpr qsizetype kPeHeaderOffsetField = 0x3c;
constexpr qsizetype kCoffHeaderSize = 20;
constexpr qsizetype kOptionalHeaderSizeField = 16;  // in the COFF header
constexpr quint16 kPe32Magic = 0x10b;
constexpr quint16 kPe32PlusMagic = 0x20b;
constexpr qsizetype kChecksumField = 64;  // in the optional header, both widths
constexpr int kCertificateTableEntry = 4;
constexpr qsizetype kDirectoryEntrySize = 8;
constexpr qsizetype kWinCertificateHeaderSize = 8;
constexpr qsizetype kTableAlignment = 8;

}  // namespace

PeLayout locateCertificateTable(QByteArrayView file) {
  PeLayout layout;
  const qsizetype size = file.size();
  if (size < kDosHeaderSize || file[0] != 'M' || file[1] != 'Z') return layout;
  const qsizetype peHeader = le32(file, kPeHeaderOffsetField);
  // The PE signature, the COFF header and the optional header's magic.
  if (peHeader > size - 4 - kCoffHeaderSize - 2) return layout;
  if (file.sliced(peHeader, 4) != QByteArrayView("PE\0\0", 4)) return layout;
  const qsizetype coff = peHeader + 4;
  const qsizetype optional = coff + kCoffHeaderSize;
  const qsizetype optionalSize = le16(file, coff + kOptionalHeaderSizeField);
  const quint16 magic = le16(file, optional);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return layout;
  const bool plus = magic == kPe32PlusMagic;
  // NumberOfRvaAndSizes and the data directory sit 16 bytes further in PE32+ than in PE32; with
  // the optional header at 152, a PE32 table entry lands at 152 + 96 + 32 = 280.
  const qsizetype countField = optional + (plus ? 108 : 92);
  const qsizetype directory = optional + (plus ? 112 : 96);
  const qsizetype entry = directory + kCertificateTableEntry * kDirectoryEntrySize;
  // Headers cut short are not a PE file whose signature could be found.
  if (entry + kDirectoryEntrySize > size) return layout;

  layout.checksumOffset = optional + kChecksumField;
  layout.directoryOffset = entry;
  layout.kind = PeLayout::Kind::NoTable;
  // Entry 4 exists only when the directory counts more than four entries and the entry lies within
  // the optional header's declared size.
  const bool entryExists = le32(file, countField) > quint32(kCertificateTableEntry) &&
                           entry + kDirectoryEntrySize <= optional + optionalSize;
  if (!entryExists) return layout;
  const qsizetype tableOffset = le32(file, entry);
  const qsizetype tableSize = le32(file, entry + 4);
  if (tableOffset == 0 && tableSize == 0) return layout;

  layout.kind = PeLayout::Kind::BadTable;
  if (tableSize < kWinCertificateHeaderSize || tableOffset % kTableAlignment != 0) return layout;
  if (tableOffset < entry + kDirectoryEntrySize || tableOffset > size || tableSize > size - tableOffset) return layout;
  const qsizetype tableEnd = tableOffset + tableSize;
  const QByteArrayView after = file.sliced(tableEnd);
  // For a 1000-byte file with a table at 800, a size of 195 leaves 5 trailing bytes, taken if all
  // zero; a size of 190 leaves 10, which gives BadTable.
  if (after.size() >= kTableAlignment || std::any_of(after.begin(), after.end(), [](char c) { return c != '\0'; })) {
    return layout;
  }
  layout.kind = PeLayout::Kind::Table;
  layout.tableOffset = tableOffset;
  layout.tableSize = tableSize;
  return layout;
}

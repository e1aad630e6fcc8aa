#pragma once

#include <QByteArrayView>

// Where a PE file keeps what its Authenticode digest leaves out: the
// checksum field, the certificate table's entry in the data directory, and
// the certificate table itself (Microsoft's "Windows Authenticode Portable
// Executable Signature Format"). Every offset is checked against the file
// before it is read.
struct PeLayout {
  enum class Kind {
    NotPe,     // no DOS header, PE signature and optional header (PE32 or PE32+) in the file
    NoTable,   // a PE file whose certificate table entry is empty or absent
    Table,     // a certificate table where one must be: see locateCertificateTable
    BadTable,  // a certificate table entry that does not meet those rules
  };
  Kind kind = Kind::NotPe;
  qsizetype checksumOffset = 0;   // 4 bytes
  qsizetype directoryOffset = 0;  // 8 bytes: the table's file offset and size
  qsizetype tableOffset = 0;
  qsizetype tableSize = 0;
};

// Reads the headers of `file`. A certificate table is taken (Table) only when
// it is at least one WIN_CERTIFICATE header long, starts on an 8-byte
// boundary after the headers' directory entry and ends inside the file, with
// at most 7 zero bytes of padding after it: the table is the file's end, so
// nothing can be hidden after it. Anything else is BadTable.
PeLayout locateCertificateTable(QByteArrayView file);

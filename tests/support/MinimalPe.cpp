#include "support/MinimalPe.h"

#include <QtEndian>

namespace {

constexpr qsizetype kFileAlignment = 0x200;
constexpr quint32 kSectionAlignment = 0x1000;
constexpr qsizetype kPeHeader = 0x80;  // after the DOS header and its stub

template <typename T>
void put(QByteArray& bytes, qsizetype at, T value) {
  qToLittleEndian<T>(value, bytes.data() + at);
}

}  // namespace

MinimalPe makeMinimalPe(PeWidth width) {
  const bool plus = width == PeWidth::Pe32Plus;
  MinimalPe pe;
  QByteArray& b = pe.bytes;
  b = QByteArray(2 * kFileAlignment, '\0');

  // DOS header: "MZ", and where the PE header is; then the stub's message.
  b[0] = 'M';
  b[1] = 'Z';
  put<quint32>(b, 0x3c, quint32(kPeHeader));
  const QByteArray stub = QByteArrayLiteral("This program cannot be run in DOS mode.\r\r\n$");
  b.replace(0x4e, stub.size(), stub);

  // PE signature and COFF header.
  b.replace(kPeHeader, 4, QByteArray("PE\0\0", 4));
  const qsizetype coff = kPeHeader + 4;
  const quint16 optionalSize = plus ? 240 : 224;
  put<quint16>(b, coff, plus ? 0x8664 : 0x14c);  // machine: x86-64, i386
  put<quint16>(b, coff + 2, 1);                  // one section
  pe.timestampOffset = coff + 4;
  put<quint32>(b, pe.timestampOffset, 0x6a0b5c00);
  put<quint16>(b, coff + 16, optionalSize);
  put<quint16>(b, coff + 18, plus ? 0x0022 : 0x0102);  // executable, large-address-aware or 32-bit

  // Optional header.
  const qsizetype opt = coff + 20;
  put<quint16>(b, opt, plus ? 0x20b : 0x10b);
  b[opt + 2] = 14;                                    // linker version
  put<quint32>(b, opt + 4, quint32(kFileAlignment));  // size of code
  put<quint32>(b, opt + 16, kSectionAlignment);       // entry point
  put<quint32>(b, opt + 20, kSectionAlignment);       // base of code
  if (plus) {
    put<quint64>(b, opt + 24, 0x140000000);  // image base
  } else {
    put<quint32>(b, opt + 28, 0x400000);
  }
  put<quint32>(b, opt + 32, kSectionAlignment);
  put<quint32>(b, opt + 36, quint32(kFileAlignment));
  put<quint16>(b, opt + 40, 6);                        // operating system version
  put<quint16>(b, opt + 48, 6);                        // subsystem version
  put<quint32>(b, opt + 56, 2 * kSectionAlignment);    // size of image
  put<quint32>(b, opt + 60, quint32(kFileAlignment));  // size of headers
  pe.checksumOffset = opt + 64;
  put<quint16>(b, opt + 68, 3);                       // console subsystem
  put<quint16>(b, opt + 70, plus ? 0x8160 : 0x8140);  // ASLR, DEP, terminal-server aware
  const qsizetype sizes = opt + 72;                   // stack reserve and commit, heap reserve and commit
  if (plus) {
    put<quint64>(b, sizes, 0x100000);
    put<quint64>(b, sizes + 8, 0x1000);
    put<quint64>(b, sizes + 16, 0x100000);
    put<quint64>(b, sizes + 24, 0x1000);
  } else {
    put<quint32>(b, sizes, 0x100000);
    put<quint32>(b, sizes + 4, 0x1000);
    put<quint32>(b, sizes + 8, 0x100000);
    put<quint32>(b, sizes + 12, 0x1000);
  }
  const qsizetype directories = opt + (plus ? 112 : 96);
  put<quint32>(b, directories - 4, 16);  // number of data directories
  pe.certificateEntryOffset = directories + 4 * 8;

  // The section header and its data: xor eax, eax; ret.
  const qsizetype section = opt + optionalSize;
  b.replace(section, 5, QByteArray(".text"));
  put<quint32>(b, section + 8, 3);  // virtual size
  put<quint32>(b, section + 12, kSectionAlignment);
  put<quint32>(b, section + 16, quint32(kFileAlignment));  // raw size
  put<quint32>(b, section + 20, quint32(kFileAlignment));  // raw data
  put<quint32>(b, section + 36, 0x60000020);               // code, executable, readable
  pe.sectionOffset = kFileAlignment;
  b.replace(pe.sectionOffset, 3, QByteArray("\x31\xc0\xc3", 3));
  return pe;
}

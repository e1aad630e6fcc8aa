#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QtEndian>

#include "platform/signature/AuthenticodeSignature.h"
#include "signature/VerdictPrinter.h"
#include "support/CaseName.h"
#include "support/HostTool.h"
#include "support/MinimalPe.h"
#include "support/QStringPrinter.h"
#include "support/SigningMaterial.h"

using signing::Signer;

void PrintTo(PeWidth width, std::ostream* os) { *os << (width == PeWidth::Pe32 ? "PE32" : "PE32plus"); }

namespace {

// Where osslsigncode put the certificate table of a signed image.
struct PeTable {
  qsizetype offset = 0;
  qsizetype size = 0;
};

PeTable tableOf(const QByteArray& file, const MinimalPe& pe) {
  return {qsizetype(qFromLittleEndian<quint32>(file.constData() + pe.certificateEntryOffset)),
          qsizetype(qFromLittleEndian<quint32>(file.constData() + pe.certificateEntryOffset + 4))};
}

void putLe32(QByteArray& file, qsizetype at, quint32 value) { qToLittleEndian<quint32>(value, file.data() + at); }

struct AuthenticodeCase {
  const char* label;
  // Makes the file from the unsigned image.
  std::function<QByteArray(const MinimalPe&)> make;
  SignatureVerdict expected;
  Signer signer = Signer::Publisher;  // whose certificate the check reads, when it reads one
};

void PrintTo(const AuthenticodeCase& c, std::ostream* os) { *os << c.label; }

std::function<QByteArray(const MinimalPe&)> signedBy(Signer signer,
                                                     std::function<void(QByteArray&, const MinimalPe&)> change = {}) {
  return [=](const MinimalPe& pe) {
    QByteArray file = signing::signPe(pe.bytes, signer);
    if (change) change(file, pe);
    return file;
  };
}

void flipByte(QByteArray& file, qsizetype at) { file[at] = char(file[at] ^ 0x5a); }

// The file's Authenticode digest as the tests know it from their own image:
// SHA-256 of everything before the table but the checksum and the table's
// directory entry.
QByteArray imageDigest(const QByteArray& file, const MinimalPe& pe) {
  const qsizetype table = tableOf(file, pe).offset;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayView(file).first(pe.checksumOffset));
  hash.addData(QByteArrayView(file).sliced(pe.checksumOffset + 4, pe.certificateEntryOffset - pe.checksumOffset - 4));
  hash.addData(QByteArrayView(file).sliced(pe.certificateEntryOffset + 8, table - pe.certificateEntryOffset - 8));
  return hash.result();
}

// The section changed, and the digest inside the signature changed to
// match: only the signature over that digest still tells.
void changeSectionAndSignedDigest(QByteArray& file, const MinimalPe& pe) {
  const QByteArray signedDigest = imageDigest(file, pe);
  const qsizetype at = file.indexOf(signedDigest, tableOf(file, pe).offset);
  if (at < 0) throw std::runtime_error("the image's digest is not in its signature");
  flipByte(file, pe.sectionOffset + 2);
  file.replace(at, signedDigest.size(), imageDigest(file, pe));
}

// SHA-256's object identifier, as DER writes it.
const QByteArray kSha256Oid = QByteArray::fromHex("0609608648016503040201");

// The first digest algorithm of the signature, the one its signed data
// announces before the signer names its own, made one no one knows.
void announceUnknownDigest(QByteArray& file, const MinimalPe& pe) {
  const qsizetype at = file.indexOf(kSha256Oid, tableOf(file, pe).offset);
  if (at < 0) throw std::runtime_error("no SHA-256 in the signature");
  file[at + kSha256Oid.size() - 1] = 0x7f;
}

// The last byte of the PKCS#7 structure, the end of the signature value
// (osslsigncode adds no unsigned attribute without a timestamp).
void changeSignatureValue(QByteArray& file, const MinimalPe& pe) {
  const qsizetype der = tableOf(file, pe).offset + 8;
  if (quint8(file[der]) != 0x30 || quint8(file[der + 1]) != 0x82) throw std::runtime_error("unexpected PKCS#7 header");
  const qsizetype length = quint8(file[der + 2]) << 8 | quint8(file[der + 3]);
  flipByte(file, der + 4 + length - 1);
}

const AuthenticodeCase kAuthenticodeCases[] = {
    {"unsigned", [](const MinimalPe& pe) { return pe.bytes; }, SignatureVerdict::Unsigned},
    {"not a PE file", [](const MinimalPe&) { return QByteArray("<html><body>Maintenance</body></html>"); },
     SignatureVerdict::Unsigned},
    {"signed by the publisher", signedBy(Signer::Publisher), SignatureVerdict::Signed},
    {"signed by another key", signedBy(Signer::OtherPublisher), SignatureVerdict::OtherPublisher,
     Signer::OtherPublisher},
    {"a byte of the section changed after signing",
     signedBy(Signer::Publisher, [](QByteArray& f, const MinimalPe& pe) { flipByte(f, pe.sectionOffset + 1); }),
     SignatureVerdict::Altered},
    {"the header's timestamp changed after signing",
     signedBy(Signer::Publisher, [](QByteArray& f, const MinimalPe& pe) { flipByte(f, pe.timestampOffset); }),
     SignatureVerdict::Altered},
    {"the section and the signed digest changed alike", signedBy(Signer::Publisher, changeSectionAndSignedDigest),
     SignatureVerdict::Altered},
    {"the signature value changed", signedBy(Signer::Publisher, changeSignatureValue), SignatureVerdict::Altered},
    // The signature must hold before the key it names means anything.
    {"signed by another key, then changed",
     signedBy(Signer::OtherPublisher, [](QByteArray& f, const MinimalPe& pe) { flipByte(f, pe.sectionOffset); }),
     SignatureVerdict::Altered, Signer::OtherPublisher},
    {"the publisher's certificate expired", signedBy(Signer::Expired), SignatureVerdict::CertificateNotValidNow,
     Signer::Expired},
    {"the publisher's certificate not yet valid", signedBy(Signer::NotYetValid),
     SignatureVerdict::CertificateNotValidNow, Signer::NotYetValid},
    {"the file cut inside the signature",
     signedBy(Signer::Publisher,
              [](QByteArray& f, const MinimalPe& pe) {
                const PeTable table = tableOf(f, pe);
                f.truncate(table.offset + table.size / 2);
              }),
     SignatureVerdict::Malformed},
    {"the table's size reaching past the file",
     signedBy(Signer::Publisher,
              [](QByteArray& f, const MinimalPe& pe) {
                putLe32(f, pe.certificateEntryOffset + 4, quint32(tableOf(f, pe).size + 8));
              }),
     SignatureVerdict::Malformed},
    {"the certificate's length cutting the signature short",
     signedBy(Signer::Publisher,
              [](QByteArray& f, const MinimalPe& pe) {
                const PeTable table = tableOf(f, pe);
                putLe32(f, table.offset, quint32(table.size - 64));
              }),
     SignatureVerdict::Malformed},
    {"garbage for the signature",
     signedBy(Signer::Publisher,
              [](QByteArray& f, const MinimalPe& pe) {
                const PeTable table = tableOf(f, pe);
                for (qsizetype i = table.offset + 8; i < f.size(); ++i) f[i] = char(i * 37 + 11);
              }),
     SignatureVerdict::Malformed},
    {"bytes appended after the table",
     signedBy(Signer::Publisher, [](QByteArray& f, const MinimalPe&) { f.append(QByteArray(16, 'X')); }),
     SignatureVerdict::Malformed},
    // The table and its one certificate grown over the appended bytes: the
    // signature no longer fills it.
    {"bytes hidden inside the table",
     signedBy(Signer::Publisher,
              [](QByteArray& f, const MinimalPe& pe) {
                const PeTable table = tableOf(f, pe);
                f.append(QByteArray(16, 'X'));
                putLe32(f, pe.certificateEntryOffset + 4, quint32(table.size + 16));
                putLe32(f, table.offset, quint32(table.size + 16));
              }),
     SignatureVerdict::Malformed},
    {"a WIN_CERTIFICATE of another type",
     signedBy(Signer::Publisher,
              [](QByteArray& f, const MinimalPe& pe) {
                f[tableOf(f, pe).offset + 6] = 0x01;  // X.509 certificate rather than PKCS#7 signed data
              }),
     SignatureVerdict::Malformed},
    {"a digest other than SHA-2",
     [](const MinimalPe& pe) {
       return signing::signPe(pe.bytes, Signer::Publisher, {QStringLiteral("-h"), QStringLiteral("sha1")});
     },
     SignatureVerdict::Malformed},
    {"an unknown digest announced beside the signer's", signedBy(Signer::Publisher, announceUnknownDigest),
     SignatureVerdict::Malformed},
    {"a second signature nested in the first",
     [](const MinimalPe& pe) {
       return signing::signPe(signing::signPe(pe.bytes, Signer::Publisher), Signer::Publisher,
                              {QStringLiteral("-nest")});
     },
     SignatureVerdict::Malformed},
};

// What osslsigncode, which signed, says of the file at the tests' time.
bool osslsigncodeAccepts(const QByteArray& file, Signer signer) {
  const QString path = signing::writeFile(QStringLiteral("verified.exe"), file);
  const HostToolOutput out = runHostTool(
      QStringLiteral("osslsigncode"),
      {QStringLiteral("verify"), QStringLiteral("-in"), path, QStringLiteral("-CAfile"),
       signing::certificateFile(signer), QStringLiteral("-time"), QString::number(signing::now().toSecsSinceEpoch())});
  return out.exitCode == 0;
}

class AuthenticodeCheck : public testing::TestWithParam<std::tuple<PeWidth, AuthenticodeCase>> {};

TEST_P(AuthenticodeCheck, GivesTheVerdictOfTheFirstCheckTheFileFails) {
  const auto& [width, c] = GetParam();
  const QByteArray file = c.make(makeMinimalPe(width));
  const SignatureCheck result = AuthenticodeSignature(signing::publisherPin()).check(file, signing::now());

  EXPECT_EQ(result.verdict, c.expected);
  EXPECT_EQ(result.installer, c.expected == SignatureVerdict::Signed ? file : QByteArray());
  if (c.expected != SignatureVerdict::Unsigned && c.expected != SignatureVerdict::Malformed) {
    EXPECT_EQ(result.signer, signing::subjectOf(c.signer));
  }
  // The other way round: the tool that signed agrees on what holds.
  if (c.expected == SignatureVerdict::Signed) {
    EXPECT_TRUE(osslsigncodeAccepts(file, c.signer));
  }
  if (c.expected == SignatureVerdict::Altered) {
    EXPECT_FALSE(osslsigncodeAccepts(file, c.signer));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, AuthenticodeCheck,
                         testing::Combine(testing::Values(PeWidth::Pe32, PeWidth::Pe32Plus),
                                          testing::ValuesIn(kAuthenticodeCases)),
                         [](const auto& instance) {
                           return testing::PrintToString(std::get<0>(instance.param)) + "_" +
                                  caseName(std::get<1>(instance.param).label);
                         });

// The checksum is left out of the digest (it cannot be known before the
// signature is in the file): changing it leaves the signature whole.
TEST(AuthenticodeDigest, LeavesTheChecksumFieldOut) {
  const MinimalPe pe = makeMinimalPe(PeWidth::Pe32Plus);
  QByteArray file = signing::signPe(pe.bytes, Signer::Publisher);
  putLe32(file, pe.checksumOffset, 0x12345678);
  const SignatureCheck result = AuthenticodeSignature(signing::publisherPin()).check(file, signing::now());
  EXPECT_EQ(result.verdict, SignatureVerdict::Signed);
  EXPECT_EQ(result.installer, file);
}

TEST(AuthenticodeSize, RefusesAFileLargerThanTheDownloadAccepts) {
  const QByteArray file = signing::signPe(makeMinimalPe(PeWidth::Pe32).bytes, Signer::Publisher);
  AuthenticodeSignature check(signing::publisherPin());
  check.setMaxBytesForTesting(file.size());
  EXPECT_EQ(check.check(file, signing::now()).verdict, SignatureVerdict::Signed);
  check.setMaxBytesForTesting(file.size() - 1);
  EXPECT_EQ(check.check(file, signing::now()).verdict, SignatureVerdict::Malformed);
}

}  // namespace

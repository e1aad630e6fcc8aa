/*
 * Tests the CMS signature check against Linux installer files built in memory. Each CmsCase makes
 * its file lazily, through signCms and an optional in-place change, and names the verdict
 * CmsSignature must give with the pinned publisher key at the tests' time. The parameterised test
 * also compares the returned installer and signer subject. For Signed and Altered rows it asks the
 * openssl command line whether it accepts the same file. Further tests sign with the openssl
 * command line itself, walk the certificate's validity bounds second by second, and check the size
 * limit at its exact edge.
 */
#include <functional>
#include <initializer_list>
#include <stdexcept>

#include <gtest/gtest.h>
#include <openssl/cms.h>
#include <QFile>

#include "platform/signature/CmsSignature.h"
#include "signature/VerdictPrinter.h"
#include "support/CaseName.h"
#include "support/HostTool.h"
#include "support/QStringPrinter.h"
#include "support/SigningMaterial.h"

using signing::signCms;
using signing::Signer;

namespace {

// The Linux installer the update server wraps: a script and its payload.
const QByteArray kLinuxInstaller =
    QByteArrayLiteral("#!/bin/sh\nset -e\n# Velnara 1.10\ntail -c +64 \"$0\" | tar x\n") + QByteArray(200, '\x7f') +
    QByteArrayLiteral("velnara_1.10_amd64.deb");

// One row of the table: a label that names the test, a maker run inside the test, and the expected
// verdict. signer matters only for verdicts that report a signer and for the openssl cross-check,
// which trusts that signer's certificate; the default fits the rows signed by the publisher.
struct CmsCase {
  const char* label;
  std::function<QByteArray()> make;
  SignatureVerdict expected;
  Signer signer = Signer::Publisher;  // whose certificate the check reads, when it reads one
};

// Lets gtest print a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const CmsCase& c, std::ostream* os) { *os << c.label; }

// Returns a maker rather than a file, so signing happens when the test runs. The lambda copies
// signer and change, and change, when given, edits the freshly signed bytes in place.
std::function<QByteArray()> cmsSignedBy(Signer signer, std::function<void(QByteArray&)> change = {}) {
  return [=] {
    QByteArray file = signCms(kLinuxInstaller, {signer});
    if (change) change(file);
    return file;
  };
}

void changeContentByte(QByteArray& file) {
  // The content is attached, so the installer bytes sit verbatim inside the file and indexOf finds
  // them; a file without them throws and fails the row rather than testing nothing.
  const qsizetype content = file.indexOf(kLinuxInstaller);
  if (content < 0) throw std::runtime_error("no attached content");
  // Flips only the lowest bit of byte 20 of that copy, so the size and structure of the file stay
  // as signed and only the content differs.
  file[content + 20] = char(file[content + 20] ^ 0x01);
}

// The first digest algorithm of the file, the one its signed data announces
// before the signer names its own, made one no one knows.
void announceUnknownCmsDigest(QByteArray& file) {
  // indexOf finds only the first occurrence of these bytes.
  const QByteArray sha256 = QByteArray::fromHex("0609608648016503040201");
  const qsizetype at = file.indexOf(sha256);
  if (at < 0) throw std::runtime_error("no SHA-256 in the file");
  // Only the final byte is overwritten, so every length in the structure stays unchanged and the
  // file keeps its shape.
  file[at + sha256.size() - 1] = 0x7f;
}

// Where a file carries two faults, the row expects the verdict of the check that fails first: a
// changed byte outranks another key. Detached content, two signers, SHA-1 and trailing bytes all
// expect Malformed, not Unsigned.
const CmsCase kCmsCases[] = {
    {"the installer without signature", [] { return kLinuxInstaller; }, SignatureVerdict::Unsigned},
    {"signed by the publisher", cmsSignedBy(Signer::Publisher), SignatureVerdict::Signed},
    {"signed by another key", cmsSignedBy(Signer::OtherPublisher), SignatureVerdict::OtherPublisher,
     Signer::OtherPublisher},
    {"a byte of the installer changed after signing", cmsSignedBy(Signer::Publisher, changeContentByte),
     SignatureVerdict::Altered},
    // The signature must hold before the key it names means anything.
    {"signed by another key, then changed", cmsSignedBy(Signer::OtherPublisher, changeContentByte),
     SignatureVerdict::Altered, Signer::OtherPublisher},
    {"the publisher's certificate expired", cmsSignedBy(Signer::Expired), SignatureVerdict::CertificateNotValidNow,
     Signer::Expired},
    {"the publisher's certificate not yet valid", cmsSignedBy(Signer::NotYetValid),
     SignatureVerdict::CertificateNotValidNow, Signer::NotYetValid},
    {"the file cut inside the signature",
     cmsSignedBy(Signer::Publisher, [](QByteArray& f) { f.truncate(f.size() - 40); }), SignatureVerdict::Malformed},
    // 30 82 HH LL: a two-byte length, made to reach past the file.
    {"the length reaching past the file",
     cmsSignedBy(Signer::Publisher,
                 [](QByteArray& f) {
                   // Only the long form with two length bytes is handled: 0x82 in byte 1 says the
                   // length sits in bytes 2 and 3.
                   if (quint8(f[1]) != 0x82) throw std::runtime_error("unexpected length form");
                   // Adding 8 to the big-endian length makes the outer element claim 8 bytes the
                   // file does not have. For example, 0x0400 becomes 0x0408, written back high
                   // byte first, then low byte.
                   const int length = (quint8(f[2]) << 8 | quint8(f[3])) + 8;
                   f[2] = char(length >> 8);
                   f[3] = char(length);
                 }),
     SignatureVerdict::Malformed},
    // The ContentInfo's header and type kept: a signature was meant.
    {"garbage after the signed-data type",
     cmsSignedBy(Signer::Publisher,
                 [](QByteArray& f) {
                   // Every byte from index 15 to the end is replaced by a sequence fixed by its
                   // index, so each run produces the same bytes.
                   for (qsizetype i = 15; i < f.size(); ++i) f[i] = char(i * 37 + 11);
                 }),
     SignatureVerdict::Malformed},
    {"bytes appended after the signed data",
     cmsSignedBy(Signer::Publisher, [](QByteArray& f) { f.append(QByteArray(16, 'X')); }), SignatureVerdict::Malformed},
    {"a detached signature", [] { return signCms(kLinuxInstaller, {Signer::Publisher}, EVP_sha256(), CMS_DETACHED); },
     SignatureVerdict::Malformed},
    {"two signers",
     [] {
       return signCms(kLinuxInstaller, {Signer::Publisher, Signer::OtherPublisher});
     },
     SignatureVerdict::Malformed},
    {"a digest other than SHA-2", [] { return signCms(kLinuxInstaller, {Signer::Publisher}, EVP_sha1()); },
     SignatureVerdict::Malformed},
    {"an unknown digest announced beside the signer's", cmsSignedBy(Signer::Publisher, announceUnknownCmsDigest),
     SignatureVerdict::Malformed},
};

// What `openssl cms -verify` takes out of the file, trusting the signer's
// certificate, at the tests' time; nothing when it refuses the file.
std::optional<QByteArray> opensslVerifiedContent(const QByteArray& file, Signer signer) {
  // Both paths come from writeFile with fixed names, so every call reuses the same two files; out
  // is written empty before openssl runs.
  const QString in = signing::writeFile(QStringLiteral("verified.p7m"), file);
  const QString out = signing::writeFile(QStringLiteral("verified.out"), {});
  // -CAfile trusts only the expected signer's certificate, and -purpose any lifts the purpose
  // check. -attime sets the verification time to signing::now() in whole seconds, the instant the
  // check under test also receives.
  const HostToolOutput run = runHostTool(
      QStringLiteral("openssl"),
      {QStringLiteral("cms"), QStringLiteral("-verify"), QStringLiteral("-inform"), QStringLiteral("DER"),
       QStringLiteral("-binary"), QStringLiteral("-purpose"), QStringLiteral("any"), QStringLiteral("-CAfile"),
       signing::certificateFile(signer), QStringLiteral("-attime"), QString::number(signing::now().toSecsSinceEpoch()),
       QStringLiteral("-in"), in, QStringLiteral("-out"), out});
  QFile content(out);
  // A refusal shows only as a non-zero exit code; the output is then never read.
  if (run.exitCode != 0 || !content.open(QIODevice::ReadOnly)) return std::nullopt;
  return content.readAll();
}

class CmsCheck : public testing::TestWithParam<CmsCase> {};

TEST_P(CmsCheck, GivesTheVerdictOfTheFirstCheckTheFileFails) {
  const CmsCase& c = GetParam();
  const QByteArray file = c.make();
  // A new CmsSignature with the publisher pin is built for each row, so nothing carries over
  // between rows.
  const SignatureCheck result = CmsSignature(signing::publisherPin()).check(file, signing::now());

  EXPECT_EQ(result.verdict, c.expected);
  // The installer comes back only with Signed; every other verdict must leave it empty.
  EXPECT_EQ(result.installer, c.expected == SignatureVerdict::Signed ? kLinuxInstaller : QByteArray());
  // A signer subject is expected whenever a verdict names one, including Altered, OtherPublisher
  // and an invalid date; for Unsigned and Malformed it is not compared.
  if (c.expected != SignatureVerdict::Unsigned && c.expected != SignatureVerdict::Malformed) {
    EXPECT_EQ(result.signer, signing::subjectOf(c.signer));
  }
  // The other way round: OpenSSL's own tool agrees on what holds.
  if (c.expected == SignatureVerdict::Signed) {
    EXPECT_EQ(opensslVerifiedContent(file, c.signer), kLinuxInstaller);
  }
  if (c.expected == SignatureVerdict::Altered) {
    // Altered rows also require openssl to refuse the file while trusting the same signer.
    EXPECT_EQ(opensslVerifiedContent(file, c.signer), std::nullopt);
  }
}

// Test names come from each row's label through caseName.
INSTANTIATE_TEST_SUITE_P(Files, CmsCheck, testing::ValuesIn(kCmsCases),
                         [](const auto& instance) { return caseName(instance.param.label); });

// The file as the update server makes it, with the openssl command line.
TEST(CmsServerFile, IsSignedAndGivesTheInstaller) {
  const QString installer = signing::writeFile(QStringLiteral("installer"), kLinuxInstaller);
  const QString signedFile = installer + QStringLiteral(".p7m");
  // Signs as the command line would. -nodetach attaches the content, -binary keeps its bytes
  // without line-ending conversion, and the output is DER, the form the check reads.
  const HostToolOutput run = runHostTool(
      QStringLiteral("openssl"),
      {QStringLiteral("cms"), QStringLiteral("-sign"), QStringLiteral("-nodetach"), QStringLiteral("-binary"),
       QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-signer"),
       signing::certificateFile(Signer::Publisher), QStringLiteral("-inkey"), signing::keyFile(Signer::Publisher),
       QStringLiteral("-in"), installer, QStringLiteral("-out"), signedFile});
  // On failure, the tool's own output is shown.
  ASSERT_EQ(run.exitCode, 0) << run.text.toStdString();
  QFile file(signedFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));

  const SignatureCheck result = CmsSignature(signing::publisherPin()).check(file.readAll(), signing::now());
  EXPECT_EQ(result.verdict, SignatureVerdict::Signed);
  EXPECT_EQ(result.installer, kLinuxInstaller);
  EXPECT_EQ(result.signer, signing::kPublisherSubject);
}

struct ValidityCase {
  const char* label;
  qint64 now;
  SignatureVerdict expected;
};

void PrintTo(const ValidityCase& c, std::ostream* os) { *os << c.label; }

class CertificateValidity : public testing::TestWithParam<ValidityCase> {};

// Both ends of the validity are in it, at the time the check is given.
TEST_P(CertificateValidity, HoldsFromNotBeforeToNotAfterBothIncluded) {
  const QByteArray file = signCms(kLinuxInstaller, {Signer::Publisher});
  // Instants are whole seconds since the epoch in UTC. notBefore and notAfter themselves give
  // Signed, and one second outside either gives CertificateNotValidNow.
  const QDateTime at = QDateTime::fromSecsSinceEpoch(GetParam().now, Qt::UTC);
  EXPECT_EQ(CmsSignature(signing::publisherPin()).check(file, at).verdict, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Instants, CertificateValidity,
    testing::Values(ValidityCase{"a second before notBefore", signing::kPublisherNotBefore - 1,
                                 SignatureVerdict::CertificateNotValidNow},
                    ValidityCase{"at notBefore", signing::kPublisherNotBefore, SignatureVerdict::Signed},
                    ValidityCase{"at notAfter", signing::kPublisherNotAfter, SignatureVerdict::Signed},
                    ValidityCase{"a second after notAfter", signing::kPublisherNotAfter + 1,
                                 SignatureVerdict::CertificateNotValidNow}),
    [](const auto& instance) { return caseName(instance.param.label); });

TEST(CmsSize, RefusesAFileLargerThanTheDownloadAccepts) {
  const QByteArray file = signCms(kLinuxInstaller, {Signer::Publisher});
  CmsSignature check(signing::publisherPin());
  // With the limit equal to the file size the file passes, and one byte lower it is Malformed, so
  // a file exactly at the limit is accepted.
  check.setMaxBytesForTesting(file.size());
  EXPECT_EQ(check.check(file, signing::now()).verdict, SignatureVerdict::Signed);
  check.setMaxBytesForTesting(file.size() - 1);
  EXPECT_EQ(check.check(file, signing::now()).verdict, SignatureVerdict::Malformed);
}

}  // namespace

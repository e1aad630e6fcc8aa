// The publisher's certificate and key of the build, where the tests that
// sign updates find them: the key signs what the certificate verifies.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/HostTool.h"
#include "support/TreePaths.h"

// Skips rather than fails when the build has only a certificate, but the certificate itself must
// always be there.
TEST(PublisherPair, KeySignsWhatTheCertificateVerifies) {
  ASSERT_TRUE(QFileInfo(publisherCertificate()).isFile()) << publisherCertificate().toStdString();
  if (publisherKey().isEmpty()) GTEST_SKIP() << "the build was given a certificate without its key";
  ASSERT_TRUE(QFileInfo(publisherKey()).isFile()) << publisherKey().toStdString();

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString content = dir.filePath(QStringLiteral("setup.exe"));
  const QString signedFile = dir.filePath(QStringLiteral("setup.p7"));
  const QString verified = dir.filePath(QStringLiteral("verified.exe"));
  // The explicit length of 16 keeps the bytes after the NUL, where the C string would otherwise
  // end. The content therefore has a NUL, a 0xff byte and a CR LF pair.
  const QByteArray bytes("MZ\r\n\0\xff installer", 16);
  {
    QFile f(content);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  const QString openssl = QStringLiteral("openssl");
  // -nodetach embeds the content in the DER output, so the verify step can write it back out.
  // -binary stops openssl from converting line endings, so the bytes come back exactly as written.
  const HostToolOutput sign = runHostTool(
      openssl, {QStringLiteral("cms"), QStringLiteral("-sign"), QStringLiteral("-nodetach"), QStringLiteral("-binary"),
                QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-md"), QStringLiteral("sha256"),
                QStringLiteral("-signer"), publisherCertificate(), QStringLiteral("-inkey"), publisherKey(),
                QStringLiteral("-in"), content, QStringLiteral("-out"), signedFile});
  ASSERT_EQ(sign.exitCode, 0) << sign.text.toStdString();
  // The certificate as the only trust: a key of another certificate fails.
  const HostToolOutput verify =
      runHostTool(openssl, {QStringLiteral("cms"), QStringLiteral("-verify"), QStringLiteral("-inform"),
                            QStringLiteral("DER"), QStringLiteral("-binary"), QStringLiteral("-CAfile"),
                            publisherCertificate(), QStringLiteral("-purpose"), QStringLiteral("any"),
                            QStringLiteral("-in"), signedFile, QStringLiteral("-out"), verified});
  // -purpose any lets a certificate that lacks a signing usage still pass. Exit 0 means the
  // signature chained to that one certificate.
  ASSERT_EQ(verify.exitCode, 0) << verify.text.toStdString();
  QFile out(verified);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  // Matching the original bytes shows the signed content came through whole, not only that the
  // signature checked.
  EXPECT_EQ(out.readAll(), bytes);
}

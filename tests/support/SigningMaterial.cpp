/*
 * Makes and caches the signing keys and certificates, writes them as PEM files into one temporary
 * folder, and signs data with them: PE images through osslsigncode, and CMS signed-data through
 * OpenSSL. Every file, pin and signature goes through certificate(), which builds each signer's
 * certificate on first request. signCms and cmsSignedByTheBuildsPublisher share cmsSigned. Every
 * failure throws std::runtime_error through fail.
 */
#include "support/SigningMaterial.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include <openssl/cms.h>
#include <openssl/pem.h>

#include <QFile>

#include "support/HostTool.h"
#include "support/TreePaths.h"

namespace signing {

namespace {

constexpr qint64 kNow = 1906545600;   // 2030-06-01 12:00 UTC
constexpr qint64 k2020 = 1577836800;  // 2020-01-01 00:00 UTC
constexpr qint64 k2030 = 1893456000;  // 2030-01-01
constexpr qint64 k2031 = 1924992000;  // 2031-01-01

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

// One folder serves the whole test program: it is made on first use and removed when the static is
// destroyed at exit, and files of the same name overwrite each other in it.
QTemporaryDir& folder() {
  static QTemporaryDir dir;
  if (!dir.isValid()) fail(QStringLiteral("no temporary folder"));
  return dir;
}

// Both keys are generated once, on the first call to material(). The three publisher signers share
// publisherKey, so a pin taken from any one of their certificates holds for all three.
struct Material {
  std::unique_ptr<EVP_PKEY, TestCertificate::KeyDeleter> publisherKey{EVP_RSA_gen(2048)};
  std::unique_ptr<EVP_PKEY, TestCertificate::KeyDeleter> otherKey{EVP_EC_gen("P-256")};
  std::map<Signer, TestCertificate> certificates;
};

Material& material() {
  static Material m;
  return m;
}

QString fileName(Signer signer) {
  switch (signer) {
    case Signer::Publisher:
      return QStringLiteral("publisher");
    case Signer::Expired:
      return QStringLiteral("expired");
    case Signer::NotYetValid:
      return QStringLiteral("not-yet-valid");
    case Signer::OtherPublisher:
      return QStringLiteral("other");
  }
  return {};
}

}  // namespace

QDateTime now() { return QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC); }

// Certificates are made on first request and kept in the map. std::map never moves its elements,
// so the returned reference stays valid for the program's life.
const TestCertificate& certificate(Signer signer) {
  Material& m = material();
  const auto found = m.certificates.find(signer);
  if (found != m.certificates.end()) return found->second;
  const std::string publisher = "/C=FR/O=Trelvo Santé/CN=Trelvo SAS";
  TestCertificate made = [&] {
    switch (signer) {
      case Signer::Publisher:
        return TestCertificate::makeCodeSigning(m.publisherKey.get(), publisher, kPublisherNotBefore,
                                                kPublisherNotAfter);
      case Signer::Expired:
        return TestCertificate::makeCodeSigning(m.publisherKey.get(), publisher, k2020, k2030 - 1);
      case Signer::NotYetValid:
        return TestCertificate::makeCodeSigning(m.publisherKey.get(), publisher, k2031, kPublisherNotAfter);
      case Signer::OtherPublisher:
        break;
    }
    return TestCertificate::makeCodeSigning(m.otherKey.get(), "/O=Intrus/CN=Intrus", kPublisherNotBefore,
                                            kPublisherNotAfter);
  }();
  return m.certificates.emplace(signer, std::move(made)).first->second;
}

QString writeFile(const QString& name, const QByteArray& bytes) {
  const QString path = folder().filePath(name);
  QFile file(path);
  // Truncate rewrites the whole file when the same name is written again, as certificateFile and
  // keyFile do on each call.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    fail(QStringLiteral("cannot write ") + path);
  }
  return path;
}

QString certificateFile(Signer signer) {
  return writeFile(fileName(signer) + QStringLiteral(".crt"),
                   QByteArray::fromStdString(certificate(signer).certificatePem()));
}

QString keyFile(Signer signer) {
  return writeFile(fileName(signer) + QStringLiteral(".key"), QByteArray::fromStdString(certificate(signer).keyPem()));
}

QString publisherPin() {
  static const QString pin = [] {
    // sh -c takes "pin" as $0 and the certificate path as $1, so the shell never parses the path.
    // sha256sum prints 64 hex digits and then its file marker; only those 64 digits are kept.
    const HostToolOutput out = runHostTool(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("openssl x509 -in \"$1\" -pubkey -noout | openssl pkey -pubin -outform DER | sha256sum"),
         QStringLiteral("pin"), certificateFile(Signer::Expired)});
    if (out.exitCode != 0 || out.text.size() < 64) fail(QStringLiteral("pin: ") + out.text);
    return out.text.left(64);
  }();
  return pin;
}

QByteArray signPe(const QByteArray& image, Signer signer, const QStringList& options) {
  // Each call gets its own number, so the inputs and outputs of earlier signings in the same run
  // are not overwritten. `options` go between sign and the certificate, key and file arguments.
  static int count = 0;
  const QString in = writeFile(QStringLiteral("image-%1.exe").arg(++count), image);
  const QString out = folder().filePath(QStringLiteral("signed-%1.exe").arg(count));
  const HostToolOutput run =
      runHostTool(QStringLiteral("osslsigncode"),
                  QStringList{QStringLiteral("sign")} + options +
                      QStringList{QStringLiteral("-certs"), certificateFile(signer), QStringLiteral("-key"),
                                  keyFile(signer), QStringLiteral("-in"), in, QStringLiteral("-out"), out});
  QFile signedFile(out);
  if (run.exitCode != 0 || !signedFile.open(QIODevice::ReadOnly))
    fail(QStringLiteral("osslsigncode sign: ") + run.text);
  return signedFile.readAll();
}

namespace {

struct CmsFree {
  void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

QByteArray cmsSigned(const QByteArray& content, const std::vector<std::pair<X509*, EVP_PKEY*>>& signers,
                     const EVP_MD* digest, unsigned int flags) {
  // CMS_BINARY keeps the content's bytes exactly as given, with no line-ending conversion, and it
  // applies to every step. CMS_PARTIAL makes CMS_sign return an unfinished structure, so that
  // several signers can be added before CMS_final.
  const unsigned int all = CMS_BINARY | flags;
  std::unique_ptr<CMS_ContentInfo, CmsFree> cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, all | CMS_PARTIAL));
  if (!cms) fail(QStringLiteral("CMS_sign"));
  for (const auto& [certificate, key] : signers)
    if (CMS_add1_signer(cms.get(), certificate, key, digest, all) == nullptr) fail(QStringLiteral("CMS_add1_signer"));
  // The memory BIO reads content in place. CMS_final then digests it for every signer and embeds
  // it, unless flags include CMS_DETACHED.
  std::unique_ptr<BIO, BioFree> data(BIO_new_mem_buf(content.constData(), int(content.size())));
  if (CMS_final(cms.get(), data.get(), nullptr, all) != 1) fail(QStringLiteral("CMS_final"));
  unsigned char* der = nullptr;
  // i2d allocates the DER buffer itself; its bytes are copied into the QByteArray, and the buffer
  // is then released with OPENSSL_free.
  const int length = i2d_CMS_ContentInfo(cms.get(), &der);
  if (length <= 0) fail(QStringLiteral("i2d_CMS_ContentInfo"));
  QByteArray bytes(reinterpret_cast<const char*>(der), length);
  OPENSSL_free(der);
  return bytes;
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read ") + path);
  return file.readAll();
}

}  // namespace

QByteArray signCms(const QByteArray& content, std::initializer_list<Signer> signers, const EVP_MD* digest,
                   unsigned int flags) {
  std::vector<std::pair<X509*, EVP_PKEY*>> pairs;
  // The pointers are borrowed from the cached certificates, which live until the program ends, so
  // they outlive the signing.
  for (const Signer signer : signers)
    pairs.emplace_back(certificate(signer).certificate.get(), certificate(signer).key.get());
  return cmsSigned(content, pairs, digest, flags);
}

QByteArray cmsSignedByTheBuildsPublisher(const QByteArray& payload) {
  if (publisherKey().isEmpty()) fail(QStringLiteral("the build was given its publisher's certificate without the key"));
  const QByteArray certificatePem = fileBytes(publisherCertificate());
  const QByteArray keyPem = fileBytes(publisherKey());
  std::unique_ptr<BIO, BioFree> certificateBio(BIO_new_mem_buf(certificatePem.constData(), int(certificatePem.size())));
  std::unique_ptr<BIO, BioFree> keyBio(BIO_new_mem_buf(keyPem.constData(), int(keyPem.size())));
  // Both PEM texts are parsed from memory with no passphrase callback. If either gives null, the
  // call stops before signing.
  std::unique_ptr<X509, TestCertificate::X509Deleter> certificate(
      PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr));
  std::unique_ptr<EVP_PKEY, TestCertificate::KeyDeleter> key(
      PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  if (!certificate || !key) fail(QStringLiteral("cannot read the build's publisher certificate and key"));
  return cmsSigned(payload, {{certificate.get(), key.get()}}, EVP_sha256(), 0);
}

}  // namespace signing

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The publisher whose installers the program starts, and the rule both
// installer checks (AuthenticodeSignature, CmsSignature) apply to a signer.
//
// The pin is the SHA-256 of the publisher's SubjectPublicKeyInfo in DER, as
// 64 lowercase hexadecimal digits: what
//   openssl x509 -in C -pubkey -noout | openssl pkey -pubin -outform DER | sha256sum
// prints. The key is pinned, not the certificate, so that the publisher can
// renew its certificate with the same key without a new build. The pin is the
// whole trust: no chain to a certificate authority is built.
//
// The build signs without a timestamp, so, as Windows does for a signature
// without one, the signer's certificate must be valid when the program checks:
// notBefore <= now <= notAfter, at the time given to the check. There is no
// revocation check (no network).
//
// The verdicts, in the order the checks are made, so that the first one a
// file fails is the one support staff read:
//   Unsigned                no signature where the format keeps one
//   Malformed               a signature that cannot be read: truncated,
//                           garbage, more or fewer than one signer, an
//                           algorithm we do not accept, a file larger than
//                           any installer the download accepts
//   Altered                 the signature or the file's digest does not hold
//   OtherPublisher          it holds, but the signer's key is not the pinned one
//   CertificateNotValidNow  our key, outside its certificate's validity
//   Signed
// A file signed by someone else and then altered says Altered: until the
// signature holds, the certificate in it is only a claim anyone can copy, so
// it names no publisher.
class PinnedPublisher {
 public:
  // Throws std::invalid_argument unless `pin` is 64 lowercase hexadecimal
  // digits: a build with a mistyped pin would otherwise refuse every update
  // without a word about why.
  explicit PinnedPublisher(const QString& pin);

  // `keyDigest`: the SHA-256 of a signer's SubjectPublicKeyInfo in DER.
  bool isKey(QByteArrayView keyDigest) const { return keyDigest == QByteArrayView(keyDigest_); }

 private:
  QByteArray keyDigest_;
};

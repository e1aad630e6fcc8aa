#pragma once

// What the two installer checks share on OpenSSL: owning pointers, the
// algorithms a signer may use, and the publisher's rule for a signature that
// holds. Inner header of the signature adapters (and their tests): it brings
// OpenSSL's headers, which the checks' own headers keep out.

#include <memory>

#include <openssl/asn1.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include "platform/InstallerSignature.h"
#include "platform/signature/PinnedPublisher.h"

namespace signature_checks {

template <auto Free>
struct Deleter {
  template <typename T>
  void operator()(T* object) const {
    Free(object);
  }
};
using Asn1Time = std::unique_ptr<ASN1_TIME, Deleter<ASN1_TIME_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO_free>>;

// Clears the thread's OpenSSL error queue when a check ends: the reasons a
// refused signature leaves there would otherwise show up among the errors of
// the next OpenSSL user on the thread (the HTTPS client).
class ErrorQueueCleaner {
 public:
  ErrorQueueCleaner() = default;
  ErrorQueueCleaner(const ErrorQueueCleaner&) = delete;
  ErrorQueueCleaner& operator=(const ErrorQueueCleaner&) = delete;
  ~ErrorQueueCleaner();
};

// True when `object` is the object identifier written in dotted form.
bool isOid(const ASN1_OBJECT* object, const char* dotted);

// The digests a signer may use: SHA-256, SHA-384, SHA-512. Older ones are
// refused as unsupported (Malformed): collisions are within reach for them.
bool isAcceptedDigest(const ASN1_OBJECT* algorithm);

// True when the signer info's signature algorithm is one the signer's key
// signs with: its key type itself (rsaEncryption), or a signature algorithm
// made of a digest and that key type (ecdsa-with-SHA256, sha256WithRSA...).
bool signatureAlgorithmFitsKey(const ASN1_OBJECT* algorithm, const EVP_PKEY* key);

// A readable subject for the log: "C = FR, O = Trelvo, CN = Trelvo".
QString subjectOf(const X509* certificate);

// The verdict on a signature that holds, from its signer's certificate: its
// key against the pin, then its validity at `now` (PinnedPublisher.h).
SignatureVerdict publisherVerdict(const X509* signer, const PinnedPublisher& publisher, const QDateTime& now);

// Whether `now` lies within the certificate's validity, both ends included.
bool isValidAt(const X509* certificate, const QDateTime& now);

// A memory BIO reading `bytes`, which must outlive it.
Bio readerOf(QByteArrayView bytes);

}  // namespace signature_checks

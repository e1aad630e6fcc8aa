/*
 * Implements the OpenSSL helpers that the CMS and Authenticode checks share. publisherVerdict
 * hashes the signer's DER SubjectPublicKeyInfo with SHA-256, compares the digest with the pin, and
 * only then checks the certificate's validity at the given time. The other functions test
 * algorithms, format a subject for the log, and wrap OpenSSL objects in owning pointers.
 */
#include "platform/signature/SignerChecks.h"

#include <array>
#include <cstring>
#include <limits>

#include <openssl/err.h>
#include <openssl/objects.h>

namespace signature_checks {

ErrorQueueCleaner::~ErrorQueueCleaner() { ERR_clear_error(); }

bool isOid(const ASN1_OBJECT* object, const char* dotted) {
  if (object == nullptr) return false;
  std::array<char, 80> text{};
  // With its last argument 1, OBJ_obj2txt writes the numeric dotted form; a length that reaches
  // the buffer's size means the text was cut, and that never counts as a match.
  const int length = OBJ_obj2txt(text.data(), int(text.size()), object, 1);
  return length > 0 && length < int(text.size()) && std::strcmp(text.data(), dotted) == 0;
}

bool isAcceptedDigest(const ASN1_OBJECT* algorithm) {
  const int nid = OBJ_obj2nid(algorithm);
  return nid == NID_sha256 || nid == NID_sha384 || nid == NID_sha512;
}

bool signatureAlgorithmFitsKey(const ASN1_OBJECT* algorithm, const EVP_PKEY* key) {
  if (key == nullptr) return false;
  const int keyType = EVP_PKEY_get_base_id(key);
  const int nid = OBJ_obj2nid(algorithm);
  if (nid == NID_undef) return false;
  // An algorithm equal to the key type, such as rsaEncryption with an RSA key, is accepted
  // directly.
  if (nid == keyType) return true;
  int digest = NID_undef;
  int signatureKeyType = NID_undef;
  // Otherwise the algorithm must split into a digest and a key type: sha256WithRSAEncryption gives
  // sha256 and rsaEncryption, and the key type must be the key's own.
  return OBJ_find_sigid_algs(nid, &digest, &signatureKeyType) == 1 && signatureKeyType == keyType;
}

QString subjectOf(const X509* certificate) {
  const Bio out(BIO_new(BIO_s_mem()));
  if (!out) return {};
  // One line, UTF-8 kept as it is rather than escaped.
  const unsigned long flags = XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB;
  if (X509_NAME_print_ex(out.get(), X509_get_subject_name(certificate), 0, flags) < 0) return {};
  char* text = nullptr;
  // The memory BIO's data has no terminating NUL, so its length is passed on.
  const long length = BIO_get_mem_data(out.get(), &text);
  return QString::fromUtf8(text, qsizetype(length));
}

bool isValidAt(const X509* certificate, const QDateTime& now) {
  if (!now.isValid()) return false;
  const qint64 seconds = now.toSecsSinceEpoch();
  // Where time_t is narrower than 64 bits, a time it cannot hold counts as not valid.
  if constexpr (sizeof(time_t) < sizeof(qint64)) {
    if (seconds < qint64(std::numeric_limits<time_t>::min()) || seconds > qint64(std::numeric_limits<time_t>::max())) {
      return false;
    }
  }
  const Asn1Time at(ASN1_TIME_set(nullptr, time_t(seconds)));
  if (!at) return false;
  const ASN1_TIME* notBefore = X509_get0_notBefore(certificate);
  const ASN1_TIME* notAfter = X509_get0_notAfter(certificate);
  if (notBefore == nullptr || notAfter == nullptr) return false;
  // ASN1_TIME_compare gives -2 when a time cannot be read: not valid either.
  const int afterStart = ASN1_TIME_compare(notBefore, at.get());
  const int beforeEnd = ASN1_TIME_compare(at.get(), notAfter);
  return (afterStart == -1 || afterStart == 0) && (beforeEnd == -1 || beforeEnd == 0);
}

SignatureVerdict publisherVerdict(const X509* signer, const PinnedPublisher& publisher, const QDateTime& now) {
  const EVP_PKEY* key = X509_get0_pubkey(signer);
  if (key == nullptr) return SignatureVerdict::Malformed;
  // The first call measures the DER encoding and the second writes it; a length that differs
  // between them is treated as unreadable.
  const int length = i2d_PUBKEY(key, nullptr);
  if (length <= 0) return SignatureVerdict::Malformed;
  QByteArray der(length, Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(der.data());
  if (i2d_PUBKEY(key, &out) != length) return SignatureVerdict::Malformed;
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digestLength = 0;
  if (EVP_Digest(der.constData(), size_t(der.size()), digest.data(), &digestLength, EVP_sha256(), nullptr) != 1) {
    return SignatureVerdict::Malformed;
  }
  if (!publisher.isKey(QByteArrayView(digest.data(), qsizetype(digestLength)))) return SignatureVerdict::OtherPublisher;
  // The key comes before validity, so an expired certificate with another key reports
  // OtherPublisher.
  if (!isValidAt(signer, now)) return SignatureVerdict::CertificateNotValidNow;
  return SignatureVerdict::Signed;
}

Bio readerOf(QByteArrayView bytes) {
  // The byte views here come from a QByteArray, whose size fits an int only
  // below 2 GiB; the checks refuse anything larger before they get here.
  if (bytes.size() > std::numeric_limits<int>::max()) return nullptr;
  return Bio(BIO_new_mem_buf(bytes.data(), int(bytes.size())));
}

}  // namespace signature_checks

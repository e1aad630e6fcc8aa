#include "platform/signature/CmsSignature.h"

#include <limits>

#include <openssl/cms.h>
#include <openssl/err.h>

#include "platform/signature/SignerChecks.h"

using namespace signature_checks;

namespace {

using ContentInfo = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo_free>>;

// True when `bytes` begin as a ContentInfo of type signed data: a SEQUENCE
// (any length form; its content need not all be there) whose first element
// is the object identifier 1.2.840.113549.1.7.2.
bool beginsAsSignedData(QByteArrayView bytes) {
  static constexpr char kSignedDataOid[] = "\x06\x09\x2a\x86\x48\x86\xf7\x0d\x01\x07\x02";
  const QByteArrayView oid(kSignedDataOid, sizeof kSignedDataOid - 1);
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x30) return false;
  const auto length = static_cast<unsigned char>(bytes[1]);
  const qsizetype header = 2 + (length > 0x80 ? length & 0x7f : 0);
  return bytes.size() >= header + oid.size() && bytes.sliced(header, oid.size()) == oid;
}

// True when CMS_verify failed on a digest it does not know among those the
// file announces: such a file cannot be read, whatever else is wrong with it.
bool failedOnUnknownDigest() {
  for (unsigned long error = ERR_get_error(); error != 0; error = ERR_get_error()) {
    if (ERR_GET_LIB(error) == ERR_LIB_CMS && ERR_GET_REASON(error) == CMS_R_UNKNOWN_DIGEST_ALGORITHM) return true;
  }
  return false;
}

}  // namespace

SignatureCheck CmsSignature::check(const QByteArray& downloaded, const QDateTime& now) const {
  const ErrorQueueCleaner cleaner;
  SignatureCheck result;
  if (downloaded.size() > maxBytes_ || downloaded.size() > std::numeric_limits<int>::max()) return result;
  if (!beginsAsSignedData(downloaded)) {
    result.verdict = SignatureVerdict::Unsigned;
    return result;
  }

  // Read whole, with nothing after it: bytes added after the signed data
  // would be bytes nobody signed.
  const auto* der = reinterpret_cast<const unsigned char*>(downloaded.constData());
  const ContentInfo cms(d2i_CMS_ContentInfo(nullptr, &der, long(downloaded.size())));
  if (!cms || der != reinterpret_cast<const unsigned char*>(downloaded.constData()) + downloaded.size()) return result;
  if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) return result;
  if (OBJ_obj2nid(CMS_get0_eContentType(cms.get())) != NID_pkcs7_data) return result;
  ASN1_OCTET_STRING** content = CMS_get0_content(cms.get());
  // Detached, or empty: nothing to install.
  if (content == nullptr || *content == nullptr || ASN1_STRING_length(*content) <= 0) return result;

  STACK_OF(CMS_SignerInfo)* signerInfos = CMS_get0_SignerInfos(cms.get());
  if (sk_CMS_SignerInfo_num(signerInfos) != 1) return result;
  CMS_SignerInfo* signerInfo = sk_CMS_SignerInfo_value(signerInfos, 0);
  // Finds the signer's certificate among those of the file.
  if (CMS_set1_signers_certs(cms.get(), nullptr, 0) < 0) return result;
  X509* signer = nullptr;
  X509_ALGOR* digestAlgorithm = nullptr;
  X509_ALGOR* signatureAlgorithm = nullptr;
  CMS_SignerInfo_get0_algs(signerInfo, nullptr, &signer, &digestAlgorithm, &signatureAlgorithm);
  if (signer == nullptr) return result;
  result.signer = subjectOf(signer);
  if (!isAcceptedDigest(digestAlgorithm->algorithm) ||
      !signatureAlgorithmFitsKey(signatureAlgorithm->algorithm, X509_get0_pubkey(signer))) {
    return result;
  }

  // Readable: from here on, a signature that does not hold is an alteration,
  // unless the file announces a digest OpenSSL cannot set up (the CMS API
  // shows that list only to CMS_verify).
  result.verdict = SignatureVerdict::Altered;
  ERR_clear_error();
  if (CMS_verify(cms.get(), nullptr, nullptr, nullptr, nullptr, CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY) != 1) {
    if (failedOnUnknownDigest()) result.verdict = SignatureVerdict::Malformed;
    return result;
  }

  result.verdict = publisherVerdict(signer, publisher_, now);
  if (result.verdict == SignatureVerdict::Signed) {
    result.installer =
        QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(*content)), ASN1_STRING_length(*content));
  }
  return result;
}

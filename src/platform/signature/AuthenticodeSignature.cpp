/*
 * Decides whether a downloaded Windows executable carries a sound Authenticode signature from the
 * expected publisher. check reads the file's certificate table, decodes the single PKCS#7 entry
 * and its SpcIndirectDataContent, and makes sure it has one signer, no nested signature and
 * accepted algorithms. Any failure up to that point returns the result with its default verdict.
 * After that, the verdict becomes Altered until two checks pass: the recomputed SHA-256 file
 * digest must equal the signed one, and PKCS7_verify must accept the signed content. Only then
 * does publisherVerdict judge the signer against the publisher and the current time.
 */
#include "platform/signature/AuthenticodeSignature.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include <openssl/pkcs7.h>
#include <QtEndian>

#include "platform/signature/PeLayout.h"
#include "platform/signature/SignerChecks.h"

using namespace signature_checks;

namespace {

using Pkcs7 = std::unique_ptr<PKCS7, Deleter<PKCS7_free>>;
using DigestInfo = std::unique_ptr<X509_SIG, Deleter<X509_SIG_free>>;
struct SignerStackFree {
  void operator()(STACK_OF(X509) * signers) const { sk_X509_free(signers); }
};
using Signers = std::unique_ptr<STACK_OF(X509), SignerStackFree>;

constexpr char kIndirectDataOid[] = "1.3.6.1.4.1.311.2.1.4";     // SpcIndirectDataContent
constexpr char kPeImageDataOid[] = "1.3.6.1.4.1.311.2.1.15";     // SpcPeImageData
constexpr char kNestedSignatureOid[] = "1.3.6.1.4.1.311.2.4.1";  // a second signature, nested in the first
constexpr quint16 kRevision2 = 0x0200;
constexpr quint16 kPkcsSignedData = 0x0002;
constexpr qsizetype kWinCertificateHeaderSize = 8;
constexpr qsizetype kPaddingLimit = 8;
constexpr unsigned char kSequenceTag = 0x30;

// One DER element at the start of some bytes: definite length, short tag.
struct DerElement {
  unsigned char tag = 0;
  QByteArrayView content;
  qsizetype size = 0;  // header and content
};

// Short-form lengths sit in the second byte; long form gives 1 to 4 length bytes after it. For
// example, 30 82 01 00 gives count 2, length 0x0100 = 256, header 4 and size 260. Count 0 is the
// indefinite form and is refused.
std::optional<DerElement> readDerElement(QByteArrayView bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const auto tag = static_cast<unsigned char>(bytes[0]);
  const auto first = static_cast<unsigned char>(bytes[1]);
  qsizetype header = 2;
  qsizetype length = first;
  if (first & 0x80) {
    const int count = first & 0x7f;
    if (count == 0 || count > 4 || bytes.size() < 2 + count) return std::nullopt;
    length = 0;
    for (int i = 0; i < count; ++i) length = length << 8 | static_cast<unsigned char>(bytes[2 + i]);
    header += count;
  }
  // The length is compared with the bytes left after the header, so content never reaches past the
  // given view.
  if (length > bytes.size() - header) return std::nullopt;
  return DerElement{tag, bytes.sliced(header, length), header + length};
}

// What the signed content says of the file: SpcIndirectDataContent ::=
// SEQUENCE { data SEQUENCE { type OBJECT IDENTIFIER, value ANY }, messageDigest
// DigestInfo }.
struct IndirectData {
  QByteArrayView signedBytes;  // the content the signature covers: the SEQUENCE's without its header
  DigestInfo digestInfo;
};

// The outer SEQUENCE must fill the encoded value exactly. Its first member must be a SEQUENCE
// naming SpcPeImageData, and whatever follows must be exactly one DigestInfo, with nothing after
// it.
std::optional<IndirectData> readIndirectData(const PKCS7_SIGNED* signedData) {
  const PKCS7* contents = signedData->contents;
  if (contents == nullptr || !isOid(contents->type, kIndirectDataOid)) return std::nullopt;
  const ASN1_TYPE* value = contents->d.other;
  if (value == nullptr || value->type != V_ASN1_SEQUENCE || value->value.sequence == nullptr) return std::nullopt;
  const ASN1_STRING* encoded = value->value.sequence;
  const QByteArrayView der(ASN1_STRING_get0_data(encoded), ASN1_STRING_length(encoded));

  const auto outer = readDerElement(der);
  if (!outer || outer->tag != kSequenceTag || outer->size != der.size()) return std::nullopt;
  const auto data = readDerElement(outer->content);
  if (!data || data->tag != kSequenceTag) return std::nullopt;
  const auto type = readDerElement(data->content);
  if (!type || type->tag != V_ASN1_OBJECT) return std::nullopt;
  // d2i_ASN1_OBJECT is given the OID's whole element, header included, from the start of data's
  // content. That is why type->size is passed rather than the content length.
  const auto* typeBytes = reinterpret_cast<const unsigned char*>(data->content.data());
  const std::unique_ptr<ASN1_OBJECT, Deleter<ASN1_OBJECT_free>> typeObject(
      d2i_ASN1_OBJECT(nullptr, &typeBytes, long(type->size)));
  if (!typeObject || !isOid(typeObject.get(), kPeImageDataOid)) return std::nullopt;

  const QByteArrayView rest = outer->content.sliced(data->size);
  const auto digest = readDerElement(rest);
  if (!digest || digest->size != rest.size()) return std::nullopt;
  const auto* digestBytes = reinterpret_cast<const unsigned char*>(rest.data());
  DigestInfo digestInfo(d2i_X509_SIG(nullptr, &digestBytes, long(rest.size())));
  if (!digestInfo) return std::nullopt;
  return IndirectData{outer->content, std::move(digestInfo)};
}

// The file's Authenticode digest: everything before the certificate table
// but the checksum field and the table's directory entry.
QByteArray authenticodeDigest(QByteArrayView file, const PeLayout& layout) {
  // The caller relies on the layout's order: checksum, then the directory entry, then the table.
  // The three slices skip the 4 checksum bytes and the 8-byte entry, then stop at the table, so
  // the signature's own bytes and anything after them are never hashed. An empty result on OpenSSL
  // failure never equals the 32-byte signed digest.
  const DigestContext context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return {};
  const qsizetype afterChecksum = layout.checksumOffset + 4;
  const qsizetype afterEntry = layout.directoryOffset + 8;
  const std::array<QByteArrayView, 3> parts = {file.first(layout.checksumOffset),
                                               file.sliced(afterChecksum, layout.directoryOffset - afterChecksum),
                                               file.sliced(afterEntry, layout.tableOffset - afterEntry)};
  for (const QByteArrayView part : parts) {
    if (EVP_DigestUpdate(context.get(), part.data(), size_t(part.size())) != 1) return {};
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) return {};
  return QByteArray(reinterpret_cast<const char*>(digest.data()), qsizetype(length));
}

bool allZero(QByteArrayView bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// Any nested signature in the unauthenticated attributes rejects the file, so only one signature
// is ever judged.
bool hasNestedSignature(const PKCS7_SIGNER_INFO* signer) {
  const int count = X509at_get_attr_count(signer->unauth_attr);
  for (int i = 0; i < count; ++i) {
    if (isOid(X509_ATTRIBUTE_get0_object(X509at_get_attr(signer->unauth_attr, i)), kNestedSignatureOid)) return true;
  }
  return false;
}

// The digests the signed data announces must all be ones we accept, the
// signer's among them. OpenSSL 3.0's PKCS7_verify also leaves a buffer
// behind when it cannot set one of them up.
bool announcesAcceptedDigests(const PKCS7_SIGNED* signedData, const X509_ALGOR* signerDigest) {
  // An empty md_algs list leaves this false, as does a list lacking the signer's own algorithm.
  bool signers = false;
  for (int i = 0; i < sk_X509_ALGOR_num(signedData->md_algs); ++i) {
    const X509_ALGOR* digest = sk_X509_ALGOR_value(signedData->md_algs, i);
    if (!isAcceptedDigest(digest->algorithm)) return false;
    signers = signers || OBJ_cmp(digest->algorithm, signerDigest->algorithm) == 0;
  }
  return signers;
}

}  // namespace

SignatureCheck AuthenticodeSignature::check(const QByteArray& downloaded, const QDateTime& now) const {
  const ErrorQueueCleaner cleaner;
  SignatureCheck result;
  // Lengths go to OpenSSL as long and int, so files beyond int's range are refused before any
  // parsing.
  if (downloaded.size() > maxBytes_ || downloaded.size() > std::numeric_limits<int>::max()) return result;

  const QByteArrayView file(downloaded);
  const PeLayout layout = locateCertificateTable(file);
  // No PE or no table reads as Unsigned; a malformed table keeps the default verdict.
  switch (layout.kind) {
    case PeLayout::Kind::NotPe:
    case PeLayout::Kind::NoTable:
      result.verdict = SignatureVerdict::Unsigned;
      return result;
    case PeLayout::Kind::BadTable:
      return result;
    case PeLayout::Kind::Table:
      break;
  }

  // One WIN_CERTIFICATE holding the PKCS#7 signed data, which fills the
  // table but for its padding.
  const QByteArrayView table = file.sliced(layout.tableOffset, layout.tableSize);
  const qsizetype entryLength = qFromLittleEndian<quint32>(table.data());
  const quint16 revision = qFromLittleEndian<quint16>(table.data() + 4);
  const quint16 type = qFromLittleEndian<quint16>(table.data() + 6);
  if (revision != kRevision2 || type != kPkcsSignedData) return result;
  // The entry's length counts its 8-byte header and must fit in the table.
  if (entryLength < kWinCertificateHeaderSize || entryLength > table.size()) return result;
  const QByteArrayView signature = table.sliced(kWinCertificateHeaderSize, entryLength - kWinCertificateHeaderSize);
  const auto* const start = reinterpret_cast<const unsigned char*>(signature.data());
  const unsigned char* end = start;
  // d2i_PKCS7 moves end past the DER it consumed. Everything from there to the table's end counts
  // as padding. For example, in a 1000-byte table where the PKCS#7 takes 985 bytes, padding is
  // 1000 − 8 − 985 = 7 bytes, and all of them must be zero.
  const Pkcs7 pkcs7(d2i_PKCS7(nullptr, &end, long(signature.size())));
  if (!pkcs7) return result;
  const QByteArrayView padding = table.sliced(kWinCertificateHeaderSize + (end - start));
  if (padding.size() >= kPaddingLimit || !allZero(padding)) return result;

  if (!PKCS7_type_is_signed(pkcs7.get()) || pkcs7->d.sign == nullptr) return result;
  const std::optional<IndirectData> indirect = readIndirectData(pkcs7->d.sign);
  if (!indirect) return result;
  STACK_OF(PKCS7_SIGNER_INFO)* signerInfos = PKCS7_get_signer_info(pkcs7.get());
  // Exactly one signer info and exactly one signer certificate are accepted; more of either leaves
  // the file unjudged.
  if (sk_PKCS7_SIGNER_INFO_num(signerInfos) != 1) return result;
  PKCS7_SIGNER_INFO* signerInfo = sk_PKCS7_SIGNER_INFO_value(signerInfos, 0);
  if (hasNestedSignature(signerInfo)) return result;
  const Signers signers(PKCS7_get0_signers(pkcs7.get(), nullptr, 0));
  if (!signers || sk_X509_num(signers.get()) != 1) return result;
  const X509* signer = sk_X509_value(signers.get(), 0);
  result.signer = subjectOf(signer);

  const X509_ALGOR* fileDigestAlgorithm = nullptr;
  const ASN1_OCTET_STRING* fileDigest = nullptr;
  X509_SIG_get0(indirect->digestInfo.get(), &fileDigestAlgorithm, &fileDigest);
  // authenticodeDigest always hashes with SHA-256, so the signed digest must name SHA-256 and be
  // 32 bytes long to be comparable.
  if (OBJ_obj2nid(fileDigestAlgorithm->algorithm) != NID_sha256 || ASN1_STRING_length(fileDigest) != 32) return result;
  if (!isAcceptedDigest(signerInfo->digest_alg->algorithm) ||
      !announcesAcceptedDigests(pkcs7->d.sign, signerInfo->digest_alg) ||
      !signatureAlgorithmFitsKey(signerInfo->digest_enc_alg->algorithm, X509_get0_pubkey(signer))) {
    return result;
  }

  // Readable: from here on, a signature that does not hold is an alteration.
  result.verdict = SignatureVerdict::Altered;
  const QByteArray digest = authenticodeDigest(file, layout);
  if (digest != QByteArrayView(ASN1_STRING_get0_data(fileDigest), ASN1_STRING_length(fileDigest))) return result;
  const Bio content = readerOf(indirect->signedBytes);
  // The signature is verified over the content octets of SpcIndirectDataContent, its header
  // excluded. PKCS7_NOVERIFY skips certificate chain checks; trust in the signer is left to
  // publisherVerdict.
  if (!content || PKCS7_verify(pkcs7.get(), nullptr, nullptr, content.get(), nullptr, PKCS7_NOVERIFY) != 1) {
    return result;
  }

  result.verdict = publisherVerdict(signer, publisher_, now);
  // The downloaded bytes are handed back only with a Signed verdict.
  if (result.verdict == SignatureVerdict::Signed) result.installer = downloaded;
  return result;
}

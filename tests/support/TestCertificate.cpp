/*
 * Builds self-signed X.509 version 3 certificates with OpenSSL. nameOf parses a slash-separated
 * subject, selfSigned fills in the fields and signs with SHA-256 through the callbacks it is
 * given, and pemOf gives PEM text. make uses a fresh P-256 key and clock-relative dates;
 * makeCodeSigning uses a shared key and absolute dates.
 */
#include "support/TestCertificate.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void addExtension(X509* certificate, int nid, const std::string& value) {
  X509V3_CTX context;
  // With no configuration database, the value must be the extension's full text. The certificate
  // is given as both issuer and subject because it signs itself.
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  check(extension != nullptr, OBJ_nid2sn(nid));
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// A certificate for `key` (taken over) named by `subject`, signed by itself;
// `setValidity` sets its dates, `addExtensions` anything else.
TestCertificate selfSigned(EVP_PKEY* key, X509_NAME* subject, const std::function<void(X509*)>& setValidity,
                           const std::function<void(X509*)>& addExtensions) {
  // Each certificate its own serial number, as a real issuer gives them.
  static std::atomic<long> serial{1};
  TestCertificate result;
  result.key.reset(key);
  check(result.key != nullptr, "key");
  result.certificate.reset(X509_new());
  X509* certificate = result.certificate.get();
  check(certificate != nullptr, "allocation");
  // Version numbers are zero-based, so 2 means X.509 version 3, the first version that carries
  // extensions.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
  setValidity(certificate);
  X509_set_pubkey(certificate, key);
  X509_set_subject_name(certificate, subject);
  X509_set_issuer_name(certificate, subject);
  addExtensions(certificate);
  check(X509_sign(certificate, key, EVP_sha256()) > 0, "signature");
  return result;
}

using Name = std::unique_ptr<X509_NAME, decltype(&X509_NAME_free)>;

// "/O=Trelvo/CN=Trelvo SAS" as a name, its fields in that order.
Name nameOf(const std::string& subject) {
  Name name(X509_NAME_new(), X509_NAME_free);
  check(name != nullptr, "name");
  size_t start = 0;
  // For "/O=Trelvo/CN=Trelvo SAS", the first field ends at the '/' at index 9, giving "O=Trelvo".
  // The next find returns npos, so min sets end to the size and the second field is "CN=Trelvo
  // SAS". An empty subject gives an empty name, and a value may hold '=' but not '/'.
  while (start < subject.size()) {
    check(subject[start] == '/', "name: fields begin with '/'");
    const size_t end = std::min(subject.find('/', start + 1), subject.size());
    const std::string field = subject.substr(start + 1, end - start - 1);
    const size_t equals = field.find('=');
    check(equals != std::string::npos, "name: field without '='");
    const std::string value = field.substr(equals + 1);
    // Both -1 lengths mean the text is read up to its terminating zero, and loc -1 appends, which
    // keeps the fields in subject order. UTF-8 input keeps letters such as é.
    check(X509_NAME_add_entry_by_txt(name.get(), field.substr(0, equals).c_str(), MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0) == 1,
          "name: field");
    start = end;
  }
  return name;
}

std::string pemOf(const std::function<int(BIO*)>& write) {
  BIO* out = BIO_new(BIO_s_mem());
  check(out != nullptr && write(out) == 1, "PEM");
  char* text = nullptr;
  // The pointer is into the BIO's own buffer, so the text is copied into the string before the BIO
  // is freed.
  const long length = BIO_get_mem_data(out, &text);
  std::string pem(text, size_t(length));
  BIO_free(out);
  return pem;
}

}  // namespace

TestCertificate TestCertificate::make(const std::string& hostName, long validFromDays, long validToDays) {
  constexpr long kDay = 24 * 60 * 60;
  const Name name = nameOf("/CN=" + hostName);
  return selfSigned(
      EVP_EC_gen("P-256"), name.get(),
      [&](X509* x509) {
        // The offsets count from the machine's clock: with the defaults, the certificate is valid
        // from one day ago to 365 days ahead.
        X509_gmtime_adj(X509_getm_notBefore(x509), validFromDays * kDay);
        X509_gmtime_adj(X509_getm_notAfter(x509), validToDays * kDay);
      },
      [&](X509* x509) { addExtension(x509, NID_subject_alt_name, "DNS:" + hostName); });
}

TestCertificate TestCertificate::makeCodeSigning(EVP_PKEY* key, const std::string& subject, std::int64_t notBefore,
                                                 std::int64_t notAfter) {
  // selfSigned takes ownership of the key it is given, so an extra reference is taken first. The
  // caller keeps its own reference, and the key is freed along with its last holder.
  check(key != nullptr && EVP_PKEY_up_ref(key) == 1, "shared key");
  const Name name = nameOf(subject);
  return selfSigned(
      key, name.get(),
      [&](X509* x509) {
        check(ASN1_TIME_set(X509_getm_notBefore(x509), time_t(notBefore)) != nullptr, "notBefore");
        check(ASN1_TIME_set(X509_getm_notAfter(x509), time_t(notAfter)) != nullptr, "notAfter");
      },
      [&](X509* x509) {
        addExtension(x509, NID_key_usage, "critical,digitalSignature");
        addExtension(x509, NID_ext_key_usage, "codeSigning");
      });
}

std::string TestCertificate::certificatePem() const {
  return pemOf([&](BIO* out) { return PEM_write_bio_X509(out, certificate.get()); });
}

std::string TestCertificate::keyPem() const {
  return pemOf(
      [&](BIO* out) { return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
}

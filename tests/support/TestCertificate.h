#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

// A self-signed certificate made at test time: for a local HTTPS server, or
// for signing an installer.
struct TestCertificate {
  struct X509Deleter {
    void operator()(X509* x509) const { X509_free(x509); }
  };
  struct KeyDeleter {
    void operator()(EVP_PKEY* pkey) const { EVP_PKEY_free(pkey); }
  };
  std::unique_ptr<X509, X509Deleter> certificate;
  std::unique_ptr<EVP_PKEY, KeyDeleter> key;

  // For `hostName` (subject and subject alternative name), valid from
  // `validFromDays` to `validToDays` days from now (negative in the past).
  static TestCertificate make(const std::string& hostName, long validFromDays = -1, long validToDays = 365);

  // A code-signing certificate (key usage digitalSignature, extended key
  // usage codeSigning) of `subject` ("/O=Trelvo/CN=Trelvo SAS"), valid from
  // `notBefore` to `notAfter`, in seconds since 1970 (UTC), whatever the
  // machine's clock says. It is for `key`, which it shares: one key can have
  // several certificates, as when a publisher renews its certificate.
  static TestCertificate makeCodeSigning(EVP_PKEY* key, const std::string& subject, std::int64_t notBefore,
                                         std::int64_t notAfter);

  // PEM texts, for the tools that take files.
  std::string certificatePem() const;
  std::string keyPem() const;
};

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What the check of a downloaded installer found.
enum class SignatureVerdict {
  Signed,                  // by the pinned publisher, intact, certificate valid now
  Unsigned,                // no signature at all
  Altered,                 // a signature whose digest does not match the file: changed after signing
  OtherPublisher,          // a valid signature by a key other than the pinned one
  CertificateNotValidNow,  // our key, but the certificate is expired or not yet valid
  Malformed,               // a signature that cannot be read (truncated, garbage, unsupported algorithm)
};

struct SignatureCheck {
  SignatureVerdict verdict = SignatureVerdict::Malformed;
  QByteArray installer;  // Signed only: the bytes to write and launch
  QString signer;        // the signer certificate's subject (for the log), when one was read
};

// The check a downloaded installer passes before it is started with
// administrator rights: a pure function of the downloaded bytes, the
// publisher's key the program knows from its build, and the given time.
class InstallerSignature {
 public:
  virtual ~InstallerSignature() = default;
  virtual SignatureCheck check(const QByteArray& downloaded, const QDateTime& now) const = 0;
};

#pragma once

#include "platform/Downloader.h"
#include "platform/InstallerSignature.h"
#include "platform/signature/PinnedPublisher.h"

// The Windows installer's check: a PE file (PE32 or PE32+) carrying an
// Authenticode signature, as `osslsigncode sign` or signtool make it. Signed
// gives the file itself as the installer. The publisher's rule and the order
// of the verdicts are PinnedPublisher's.
//
// Strict where laxness has been used to slip bytes past a signature: the
// certificate table must be the file's last bytes (only its padding to 8
// bytes may follow), hold exactly one WIN_CERTIFICATE (revision 2.0, PKCS#7
// signed data) whose signature fills it up to that padding, with exactly one
// signer and no nested signature; the signed content must describe a PE image
// by its SHA-256 digest, which must equal the file's Authenticode digest
// (the whole file but its checksum field, the certificate table's directory
// entry and the table itself).
class AuthenticodeSignature : public InstallerSignature {
 public:
  // `pin`: see PinnedPublisher; throws std::invalid_argument when malformed.
  explicit AuthenticodeSignature(const QString& pin) : publisher_(pin) {}

  SignatureCheck check(const QByteArray& downloaded, const QDateTime& now) const override;

  // Tests only: a smaller largest input than the download's.
  void setMaxBytesForTesting(qint64 bytes) { maxBytes_ = bytes; }

 private:
  PinnedPublisher publisher_;
  qint64 maxBytes_ = download_defaults::kMaxFileBytes;
};

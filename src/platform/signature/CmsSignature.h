#pragma once

#include "platform/Downloader.h"
#include "platform/InstallerSignature.h"
#include "platform/signature/PinnedPublisher.h"

// The Linux installer's check: the update server delivers the installer
// inside a CMS signed-data file, DER, content attached, as
//   openssl cms -sign -nodetach -binary -outform DER -signer C -inkey K -in installer
// makes it. Signed gives the attached content as the installer. The
// publisher's rule and the order of the verdicts are PinnedPublisher's.
//
// Unsigned is anything that does not begin as a CMS signed-data structure.
// Once it does, it must be read whole: DER with nothing after it, plain data
// attached (not detached), exactly one signer whose certificate is in the
// file, accepted algorithms; else Malformed.
class CmsSignature : public InstallerSignature {
 public:
  // `pin`: see PinnedPublisher; throws std::invalid_argument when malformed.
  explicit CmsSignature(const QString& pin) : publisher_(pin) {}

  SignatureCheck check(const QByteArray& downloaded, const QDateTime& now) const override;

  // Tests only: a smaller largest input than the download's.
  void setMaxBytesForTesting(qint64 bytes) { maxBytes_ = bytes; }

 private:
  PinnedPublisher publisher_;
  qint64 maxBytes_ = download_defaults::kMaxFileBytes;
};

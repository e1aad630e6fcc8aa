// Any bytes, as a downloaded installer, through both signature checks: the
// Windows one (Authenticode) and the Linux one (CMS), with the pin of the
// key that signed the seeds and a time inside their certificate's validity,
// so that mutations of a signed seed reach every check up to Signed. Neither
// may crash, hang or read out of bounds, and an installer comes with Signed
// and with nothing else: the one the Windows check gives is the file itself.
#include "FuzzSupport.h"
#include "platform/signature/AuthenticodeSignature.h"
#include "platform/signature/CmsSignature.h"

namespace {

// SHA-256 of the SubjectPublicKeyInfo of the seeds' throwaway key
// (fuzz/corpus/signature/README).
const QString kSeedKeyPin = QStringLiteral("345145d732b1a8ad718b8ae5700b72e5840c88d59c037b277c0849f2debf1f42");
// 2030-06-01 12:00 UTC.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1906545600, Qt::UTC);

void requireInstallerOnlyWhenSigned(const SignatureCheck& result) {
  FUZZ_REQUIRE((result.verdict == SignatureVerdict::Signed) == !result.installer.isEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const AuthenticodeSignature authenticode(kSeedKeyPin);
  static const CmsSignature cms(kSeedKeyPin);
  const QByteArray downloaded(reinterpret_cast<const char*>(data), qsizetype(size));

  const SignatureCheck windows = authenticode.check(downloaded, kNow);
  requireInstallerOnlyWhenSigned(windows);
  if (windows.verdict == SignatureVerdict::Signed) FUZZ_REQUIRE(windows.installer == downloaded);

  requireInstallerOnlyWhenSigned(cms.check(downloaded, kNow));
  return 0;
}

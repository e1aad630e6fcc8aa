// The Linux update: the installer in a CMS wrapper, and the installer itself
// is what the program starts.
#include "support/SigningMaterial.h"

namespace signing {

SignedUpdate signedUpdate(const QByteArray& payload, Signer signer) { return {signCms(payload, {signer}), payload}; }

}  // namespace signing

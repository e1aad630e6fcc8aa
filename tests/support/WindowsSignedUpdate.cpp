// The Windows update: a PE image carrying the payload after its section,
// signed with Authenticode as the build signs the installer; the signed
// image is what the program starts.
#include "support/MinimalPe.h"
#include "support/SigningMaterial.h"

namespace signing {

SignedUpdate signedUpdate(const QByteArray& payload, Signer signer) {
  const QByteArray image = makeMinimalPe(PeWidth::Pe32Plus).bytes + payload;
  const QByteArray signedImage = signPe(image, signer);
  return {signedImage, signedImage};
}

}  // namespace signing

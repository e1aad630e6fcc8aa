/*
 * Gives gtest a printer for SignatureVerdict, so a failing expectation shows the verdict's name
 * instead of raw bytes.
 */
#pragma once

#include <ostream>

#include "platform/InstallerSignature.h"

// Verdicts by name in failure messages.
inline void PrintTo(SignatureVerdict verdict, std::ostream* out) {
  // Each named verdict returns right after printing; any other value falls through and prints its
  // number, for example SignatureVerdict(7).
  switch (verdict) {
    case SignatureVerdict::Signed:
      *out << "Signed";
      return;
    case SignatureVerdict::Unsigned:
      *out << "Unsigned";
      return;
    case SignatureVerdict::Altered:
      *out << "Altered";
      return;
    case SignatureVerdict::OtherPublisher:
      *out << "OtherPublisher";
      return;
    case SignatureVerdict::CertificateNotValidNow:
      *out << "CertificateNotValidNow";
      return;
    case SignatureVerdict::Malformed:
      *out << "Malformed";
      return;
  }
  *out << "SignatureVerdict(" << int(verdict) << ')';
}

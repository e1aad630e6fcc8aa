/*
 * Accepts only a 64-character lowercase hexadecimal pin, so uppercase digits are refused too, and
 * keeps its 32 decoded bytes for isKey to compare with a signer's key digest.
 */
#include "platform/signature/PinnedPublisher.h"

#include <algorithm>
#include <stdexcept>

PinnedPublisher::PinnedPublisher(const QString& pin) {
  const bool wellFormed = pin.size() == 64 && std::all_of(pin.begin(), pin.end(), [](QChar c) {
                            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
                          });
  if (!wellFormed) {
    throw std::invalid_argument("publisher pin: 64 lowercase hexadecimal digits expected, got \"" + pin.toStdString() +
                                "\"");
  }
  keyDigest_ = QByteArray::fromHex(pin.toLatin1());
}

/*
 * Checks that both signature checks, Authenticode and CMS, reject a malformed publisher pin in
 * their constructors with std::invalid_argument and accept a well-formed one. Each MalformedPin
 * row departs from the well-formed pin in one way only.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/signature/AuthenticodeSignature.h"
#include "platform/signature/CmsSignature.h"
#include "support/CaseName.h"

namespace {

struct PinCase {
  const char* label;
  QString pin;
};

void PrintTo(const PinCase& c, std::ostream* os) { *os << c.label; }

// The accepted form as these tests fix it: exactly 64 lower-case hexadecimal digits, with nothing
// before or after.
const QString kWellFormedPin = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

class MalformedPin : public testing::TestWithParam<PinCase> {};

// A build given a mistyped pin stops at once instead of refusing every update.
TEST_P(MalformedPin, IsRefusedByBothChecks) {
  // Braces build a temporary that is then discarded; only the constructor's throw is under test.
  EXPECT_THROW(AuthenticodeSignature{GetParam().pin}, std::invalid_argument);
  EXPECT_THROW(CmsSignature{GetParam().pin}, std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(
    Pins, MalformedPin,
    testing::Values(PinCase{"empty", QString()}, PinCase{"one digit short", kWellFormedPin.left(63)},
                    PinCase{"one digit more", kWellFormedPin + u'0'}, PinCase{"upper case", kWellFormedPin.toUpper()},
                    PinCase{"not hexadecimal", kWellFormedPin.left(63) + u'g'},
                    PinCase{"as sha256sum prints it", kWellFormedPin + QStringLiteral("  -")},
                    PinCase{"with colons",
                            QStringLiteral("01:23:45:67:89:ab:cd:ef:01:23:45:67:89:ab:cd:ef:01:23:45:67:89:"
                                           "ab:cd:ef:01:23:45:67:89:ab:cd:ef")}),
    [](const auto& instance) { return caseName(instance.param.label); });

TEST(WellFormedPin, IsTaken) {
  EXPECT_NO_THROW(AuthenticodeSignature{kWellFormedPin});
  EXPECT_NO_THROW(CmsSignature{kWellFormedPin});
}

}  // namespace

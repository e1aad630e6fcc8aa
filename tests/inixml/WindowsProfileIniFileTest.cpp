// The card library's settings file through Windows' own profile functions.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include <QFile>
#include <QTemporaryDir>

#include "platform/ini/WindowsProfileIniFile.h"

namespace {

// Section and key as the tests ask for them; the files below sometimes write them in other cases,
// which shows how matching treats case.
const QString kSection = QStringLiteral("Lecteur");
const QString kKey = QStringLiteral("Ressource_Vitale");

// Each test gets its own new temporary folder, so the file named by path() exists only once
// writeBytes or writeValue has made it.
class ProfileIniFileWindowsTest : public ::testing::Test {
 protected:
  QString path() const { return folder_.filePath(QStringLiteral("api_lec.ini")); }
  void writeBytes(const QByteArray& bytes) const {
    QFile out(path());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
  }
  // A file that cannot be opened returns a marker text instead of an empty array, so later
  // contains() or equality checks fail and print something meaningful.
  QByteArray readBytes() const {
    QFile in(path());
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
  }

  QTemporaryDir folder_;
  WindowsProfileIniFile ini_;
};

TEST_F(ProfileIniFileWindowsTest, ReadsTheValueWithoutRegardToCase) {
  writeBytes("[LECTEUR]\r\nressource_VITALE=Lecteur 0\r\n");
  EXPECT_EQ(ini_.readValue(path(), kSection, kKey), QStringLiteral("Lecteur 0"));
}

// An empty value reads back as an empty QString. A missing key, a missing section and a missing
// file all read back as std::nullopt.
TEST_F(ProfileIniFileWindowsTest, TellsAnEmptyValueFromAMissingOne) {
  writeBytes("[Lecteur]\r\nRessource_Vitale=\r\n[Autre]\r\nDelai=3\r\n");
  EXPECT_EQ(ini_.readValue(path(), kSection, kKey), QString());
  EXPECT_EQ(ini_.readValue(path(), kSection, QStringLiteral("Delai")), std::nullopt);
  EXPECT_EQ(ini_.readValue(path(), QStringLiteral("Absente"), kKey), std::nullopt);
  EXPECT_EQ(ini_.readValue(folder_.filePath(QStringLiteral("absent.ini")), kSection, kKey), std::nullopt);
}

// The write must replace only its own key's line: the comment line and the sibling key Delai stay,
// and the old value is gone.
TEST_F(ProfileIniFileWindowsTest, WriteChangesOnlyItsKey) {
  writeBytes("; du fournisseur\r\n[Lecteur]\r\nRessource_Vitale=Ancien\r\nDelai=3\r\n");
  ini_.writeValue(path(), kSection, kKey, QStringLiteral("Lecteur 1"));
  EXPECT_EQ(ini_.readValue(path(), kSection, kKey), QStringLiteral("Lecteur 1"));
  const QByteArray after = readBytes();
  EXPECT_TRUE(after.contains("; du fournisseur")) << after.toStdString();
  EXPECT_TRUE(after.contains("Delai=3")) << after.toStdString();
  EXPECT_FALSE(after.contains("Ancien")) << after.toStdString();
}

TEST_F(ProfileIniFileWindowsTest, WriteCreatesTheFileAndTheSection) {
  ini_.writeValue(path(), kSection, kKey, QStringLiteral("Lecteur 0"));
  EXPECT_EQ(ini_.readValue(path(), kSection, kKey), QStringLiteral("Lecteur 0"));
}

// Both CR LF and a bare LF would let a value start a new line or section, so writeValue throws
// std::runtime_error and the bytes on disk stay exactly as written.
TEST_F(ProfileIniFileWindowsTest, ValueThatWouldBreakTheLineIsRefusedAndTheFileLeft) {
  writeBytes("[Lecteur]\r\nRessource_Vitale=Ancien\r\n");
  for (const QString& value : {QStringLiteral("a\r\n[Autre]"), QStringLiteral("a\nb")})
    EXPECT_THROW(ini_.writeValue(path(), kSection, kKey, value), std::runtime_error);
  EXPECT_EQ(readBytes(), QByteArray("[Lecteur]\r\nRessource_Vitale=Ancien\r\n"));
}

// writeValue does not create missing folders; a path under an absent folder throws.
TEST_F(ProfileIniFileWindowsTest, WriteIntoAMissingFolderFails) {
  EXPECT_THROW(
      ini_.writeValue(folder_.filePath(QStringLiteral("absent/api_lec.ini")), kSection, kKey, QStringLiteral("x")),
      std::runtime_error);
}

}  // namespace

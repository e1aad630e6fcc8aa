/*
 * Tests LinuxProfileIniFile, which reads and writes single values of a Windows-style INI profile
 * by the rules of the Windows profile calls. readValue gives std::nullopt when the section or key
 * is absent or the file cannot be read or decoded. writeValue changes only the first matching
 * value, or appends the key or section. It keeps the file's encoding (Windows-1252, or UTF-8 or
 * UTF-16LE after a byte order mark), line ends and comments, and it throws std::runtime_error with
 * the file left as it was. Each test gets a fresh temporary folder and instance; the later tests
 * drive permissions, owners, links, read-only folders and writes failing partway, some only as
 * root.
 */
#include <csignal>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "platform/ini/LinuxProfileIniFile.h"

namespace {

const QString kSection = QStringLiteral("Lecteur");
const QString kKey = QStringLiteral("Ressource_Vitale");

class WindowsIniFileTest : public ::testing::Test {
 protected:
  // Names a file inside this test's temporary folder, by default the api_lec.ini most tests share.
  QString path(const QString& name = QStringLiteral("api_lec.ini")) const { return folder_.filePath(name); }
  static void writeBytes(const QString& file, const QByteArray& bytes) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
  }
  static QByteArray readBytes(const QString& file) {
    QFile in(file);
    // An unreadable file reads as a marker, never as empty, so it cannot pass for an expected
    // empty content.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
  }
  QStringList folderEntries() const {
    // Hidden entries are listed too, so a temporary file left behind under a dot name still breaks
    // the checks that the folder holds only api_lec.ini.
    return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }
  static struct stat statusOf(const QString& file) {
    struct stat status {};
    // EXPECT rather than ASSERT, because the helper returns a value; after a failed stat the
    // zeroed struct is returned.
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0) << file.toStdString();
    return status;
  }

  QTemporaryDir folder_;
  LinuxProfileIniFile ini_;
};

// ---- reading ----

struct ReadCase {
  const char* name;
  QByteArray content;
  // std::nullopt means the key is not found; an engaged empty string means it is present with an
  // empty value.
  std::optional<QString> expected;
};
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class ReadValueTest : public WindowsIniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadValueTest, FindsTheValueAsWindowsDoes) {
  writeBytes(path(), GetParam().content);
  EXPECT_EQ(ini_.readValue(path(), kSection, kKey), GetParam().expected);
}

// Section and key names match without regard to case and after trimming blanks, and so does the
// value. One pair of matching double quotes is then dropped, with the blanks inside them kept.
// Only the first section of a name is searched, and the first of equal keys wins. Everything after
// the first '=' is value, ';' included. A line without '=' is no key, and bytes after no mark are
// read as Windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadValueTest,
    ::testing::Values(
        ReadCase{"SectionAndKeyWithoutRegardToCase", "[LECTEUR]\r\nressource_VITALE=Lecteur 0\r\n",
                 QStringLiteral("Lecteur 0")},
        ReadCase{"BlanksAroundNamesAndValueTrimmed", "  [ Lecteur ]  \n\t Ressource_Vitale \t=  Lecteur 0 \t\n",
                 QStringLiteral("Lecteur 0")},
        ReadCase{"EmptyValueIsPresent", "[Lecteur]\nRessource_Vitale=\n", QString()},
        ReadCase{"BlankValueIsPresentAndEmpty", "[Lecteur]\nRessource_Vitale=   \n", QString()},
        ReadCase{"MissingKey", "[Lecteur]\nAutre=1\n", std::nullopt},
        ReadCase{"MissingSection", "[Autre]\nRessource_Vitale=x\n", std::nullopt},
        ReadCase{"KeyOfAnotherSection", "[Autre]\nRessource_Vitale=x\n[Lecteur]\nDelai=3\n", std::nullopt},
        ReadCase{"KeyBeforeAnySection", "Ressource_Vitale=x\n[Lecteur]\n", std::nullopt},
        ReadCase{"CommentedOutKey", "[Lecteur]\n;Ressource_Vitale=x\n", std::nullopt},
        ReadCase{"LineWithoutEqualsIsNoKey", "[Lecteur]\nRessource_Vitale\n", std::nullopt},
        ReadCase{"EmptyFile", "", std::nullopt},
        ReadCase{"FirstOfEqualKeysWins", "[Lecteur]\nRessource_Vitale=un\nRESSOURCE_VITALE=deux\n",
                 QStringLiteral("un")},
        ReadCase{"FirstOfEqualSectionsWins", "[Lecteur]\nDelai=1\n[lecteur]\nRessource_Vitale=x\n", std::nullopt},
        ReadCase{"EqualsAndSemicolonInsideTheValueKept", "[Lecteur]\nRessource_Vitale=a=b ; c\n",
                 QStringLiteral("a=b ; c")},
        ReadCase{"MatchingQuotesDropped", "[Lecteur]\nRessource_Vitale=\" Lecteur 0 \"\n",
                 QStringLiteral(" Lecteur 0 ")},
        ReadCase{"UnmatchedQuotesKept", "[Lecteur]\nRessource_Vitale=\"Lecteur'\n", QStringLiteral("\"Lecteur'")},
        ReadCase{"LastLineWithoutLineEnd", "[Lecteur]\r\nRessource_Vitale=x", QStringLiteral("x")},
        ReadCase{"Windows1252Text", "[Lecteur]\nRessource_Vitale=\x80 \xE9t\xE9 \x9C\n", QString::fromUtf8("€ été œ")}),
    [](const ::testing::TestParamInfo<ReadCase>& instance) { return std::string(instance.param.name); });

TEST_F(WindowsIniFileTest, MissingFileOrFolderInsteadOfFileHasNoValue) {
  // Neither a missing file nor a folder at the file's path is an error; both simply have no value.
  EXPECT_EQ(ini_.readValue(path(), kSection, kKey), std::nullopt);
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("dossier.ini")));
  EXPECT_EQ(ini_.readValue(path(QStringLiteral("dossier.ini")), kSection, kKey), std::nullopt);
}

TEST_F(WindowsIniFileTest, LongValueIsCutAt2047Characters) {
  const QString value(3000, u'x');
  ini_.writeValue(path(), kSection, kKey, value);
  // The file holds all 3000 characters, but readValue returns only the first 2047, so a longer
  // value does not come back whole.
  EXPECT_TRUE(readBytes(path()).contains(QByteArray(3000, 'x')));
  EXPECT_EQ(ini_.readValue(path(), kSection, kKey), QString(2047, u'x'));
}

// ---- writing ----

struct WriteCase {
  const char* name;
  QByteArray before;
  QString section;
  QString key;
  QString value;
  QByteArray after;
};
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteValueTest : public WindowsIniFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteValueTest, ChangesOnlyThatValue) {
  const WriteCase& c = GetParam();
  writeBytes(path(), c.before);
  ini_.writeValue(path(), c.section, c.key, c.value);
  // The whole file is compared, so any change beside the value itself (line ends, blanks around
  // '=', the key's spelling, comments) fails the case; the value is then read back.
  EXPECT_EQ(readBytes(path()), c.after);
  EXPECT_EQ(ini_.readValue(path(), c.section, c.key), c.value);
}

// The first section also holds the key, so a write that ignored sections would hit the wrong line.
// The target section is in capitals, the key in mixed case with blanks around '=', and the old
// value holds a 0xE9 byte.
const QByteArray kCrlfFile =
    "; Settings of the card-reader library\r\n"
    "[General]\r\n"
    "Langue=FR\r\n"
    "ressource_vitale=not this one\r\n"
    "\r\n"
    "[LECTEUR]\r\n"
    "; the reader used for the card\r\n"
    "ressource_VITALE = Ancien lecteur \xE9 0\r\n"
    "Delai=30\r\n"
    "\r\n"
    "; next section\r\n"
    "[Journal]\r\n"
    "Actif=0\r\n";

// A new key goes right after the last key of its section, before trailing blank lines and
// comments, keeping the existing header and the file's line end. A missing section goes at the
// end, after a line end is added to an unterminated last line. An empty file takes CRLF. A final
// lone CR stays as text and is followed by CRLF.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteValueTest,
    ::testing::Values(
        WriteCase{"ValueReplacedInItsLineCrlfFile", kCrlfFile, kSection, kKey, QStringLiteral("Nouveau lecteur"),
                  QByteArray(kCrlfFile).replace("Ancien lecteur \xE9 0", "Nouveau lecteur")},
        WriteCase{"ValueReplacedInItsLineLfFile", "[Lecteur]\nRessource_Vitale=a\nDelai=1\n", kSection, kKey,
                  QStringLiteral("b"), "[Lecteur]\nRessource_Vitale=b\nDelai=1\n"},
        WriteCase{"ValueEmptied", "[Lecteur]\r\nRessource_Vitale=a\r\n", kSection, kKey, QString(),
                  "[Lecteur]\r\nRessource_Vitale=\r\n"},
        WriteCase{"EmptyValueFilled", "[Lecteur]\r\nRessource_Vitale=\r\n", kSection, kKey, QStringLiteral("x"),
                  "[Lecteur]\r\nRessource_Vitale=x\r\n"},
        WriteCase{"KeyAppendedToItsSectionBeforeBlankLinesAndComments",
                  QByteArray(kCrlfFile).replace("ressource_VITALE = Ancien lecteur \xE9 0\r\n", ""),
                  QStringLiteral("lecteur"), kKey, QStringLiteral("Lecteur 0"),
                  QByteArray(kCrlfFile)
                      .replace("ressource_VITALE = Ancien lecteur \xE9 0\r\n", "")
                      .replace("Delai=30\r\n", "Delai=30\r\nRessource_Vitale=Lecteur 0\r\n")},
        WriteCase{"KeyAppendedBelowTheHeaderOfAnEmptySection", "[Lecteur]\n\n[Journal]\nActif=0\n", kSection, kKey,
                  QStringLiteral("x"), "[Lecteur]\nRessource_Vitale=x\n\n[Journal]\nActif=0\n"},
        WriteCase{"KeyAppendedAfterALastLineWithoutLineEnd", "[Lecteur]\r\nDelai=30", kSection, kKey,
                  QStringLiteral("x"), "[Lecteur]\r\nDelai=30\r\nRessource_Vitale=x\r\n"},
        WriteCase{"KeyAppendedAfterALastLineEndingInALoneCr", "[Lecteur]\r\nDelai=30\r", kSection, kKey,
                  QStringLiteral("x"), "[Lecteur]\r\nDelai=30\r\r\nRessource_Vitale=x\r\n"},
        WriteCase{"SectionAppendedToTheEnd", kCrlfFile, QStringLiteral("Lecteur2"), kKey, QStringLiteral("x"),
                  kCrlfFile + "[Lecteur2]\r\nRessource_Vitale=x\r\n"},
        WriteCase{"SectionAppendedAfterALastLineWithoutLineEnd", "[Journal]\nActif=0", kSection, kKey,
                  QStringLiteral("x"), "[Journal]\nActif=0\n[Lecteur]\nRessource_Vitale=x\n"},
        WriteCase{"SectionAppendedToAnEmptyFile", "", kSection, kKey, QStringLiteral("x"),
                  "[Lecteur]\r\nRessource_Vitale=x\r\n"},
        WriteCase{"OnlyTheFirstOfEqualKeysChanges", "[Lecteur]\nRessource_Vitale=un\nressource_vitale=deux\n", kSection,
                  kKey, QStringLiteral("trois"), "[Lecteur]\nRessource_Vitale=trois\nressource_vitale=deux\n"},
        WriteCase{"AccentsWrittenAsWindows1252", "[Lecteur]\r\nRessource_Vitale=a\r\n", kSection, kKey,
                  QString::fromUtf8("Lecteur « Sésame » 0 €"),
                  "[Lecteur]\r\nRessource_Vitale=Lecteur \xAB S\xE9same \xBB 0 \x80\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& instance) { return std::string(instance.param.name); });

TEST_F(WindowsIniFileTest, CharacterOutsideTheCodePageIsWrittenAsQuestionMark) {
  ini_.writeValue(path(), kSection, kKey, QString::fromUtf8("Lecteur \u4E2D"));
  // The CJK character has no Windows-1252 byte, so it is stored as '?' and reads back as '?'.
  EXPECT_EQ(ini_.readValue(path(), kSection, kKey), QStringLiteral("Lecteur ?"));
}

// ---- encodings ----

// The three forms the vendor's tools write the file in. The texts of these
// tests hold no character where Latin-1 and Windows-1252 differ, so Qt's own
// encoders give the expected bytes.
struct FileEncoding {
  const char* name;
  // Encodes a text into the file form this case stands for.
  QByteArray (*bytes)(const QString& text);
};
void PrintTo(const FileEncoding& e, std::ostream* out) { *out << e.name; }

QByteArray codePageBytes(const QString& text) { return text.toLatin1(); }
// After the mark, the text is UTF-8, as the Windows profile calls read it.
QByteArray utf8MarkedBytes(const QString& text) { return "\xEF\xBB\xBF" + text.toUtf8(); }
QByteArray utf16MarkedBytes(const QString& text) {
  // The marker bytes FF FE are followed by each character as two little-endian bytes.
  return "\xFF\xFE" + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(text));
}

// A vendor's settings file: the reader's section first (right after the
// mark), comments, accents and another section around the value.
QString vendorSettings(const QString& reader) {
  return QStringLiteral("[Lecteur]\r\n; lecteur utilisé pour la carte\r\nRessource_Vitale=") + reader +
         QStringLiteral("\r\nDélai=30\r\n\r\n; journal\r\n[Journal]\r\nFichier=C:\\santé\\api_lec.log\r\n");
}

class EncodingTest : public WindowsIniFileTest, public ::testing::WithParamInterface<FileEncoding> {};

TEST_P(EncodingTest, SuccessiveWritesChangeOnlyTheValue) {
  const auto bytes = GetParam().bytes;
  // After each write the file must equal a fresh encoding of the expected text in the same form:
  // the mark and encoding kept, nothing else moved. The second value is shorter than the first, so
  // stale bytes from a longer value would show.
  writeBytes(path(), bytes(vendorSettings(QStringLiteral("Lecteur Général 0"))));
  EXPECT_EQ(ini_.readValue(path(), kSection, kKey), QStringLiteral("Lecteur Général 0"));
  for (const QString& reader : {QStringLiteral("Lecteur Sésame élargi 1"), QStringLiteral("L2")}) {
    SCOPED_TRACE(reader.toStdString());
    ini_.writeValue(path(), kSection, kKey, reader);
    EXPECT_EQ(readBytes(path()), bytes(vendorSettings(reader)));
    EXPECT_EQ(ini_.readValue(path(), kSection, kKey), reader);
  }
  // A key of another section, asked for in other case, decodes with its accents, so the whole file
  // is decoded and not just the target line.
  EXPECT_EQ(ini_.readValue(path(), QStringLiteral("journal"), QStringLiteral("fichier")),
            QStringLiteral("C:\\santé\\api_lec.log"));
}

TEST_P(EncodingTest, MissingSectionIsAppendedOnceInTheFilesEncoding) {
  const auto bytes = GetParam().bytes;
  const QString before = QStringLiteral("; réglages\r\n[Journal]\r\nActif=0\r\n");
  writeBytes(path(), bytes(before));
  ini_.writeValue(path(), kSection, kKey, QStringLiteral("Lecteur é 1"));
  // The second write must find the section the first one appended, so the section appears once
  // with the latest value.
  ini_.writeValue(path(), kSection, kKey, QStringLiteral("Lecteur é 2"));
  EXPECT_EQ(readBytes(path()), bytes(before + QStringLiteral("[Lecteur]\r\nRessource_Vitale=Lecteur é 2\r\n")));
}

INSTANTIATE_TEST_SUITE_P(Encodings, EncodingTest,
                         ::testing::Values(FileEncoding{"Windows1252", codePageBytes},
                                           FileEncoding{"Utf8Mark", utf8MarkedBytes},
                                           FileEncoding{"Utf16LeMark", utf16MarkedBytes}),
                         [](const ::testing::TestParamInfo<FileEncoding>& instance) {
                           return std::string(instance.param.name);
                         });

// Line rules on whole code units: units one of whose bytes is a line feed,
// a carriage return, a blank, '=', '[' or ';' are text like any other.
TEST_F(WindowsIniFileTest, Utf16UnitsHoldingStructuralBytesAreText) {
  // In each of these UTF-16 units one of the two bytes equals a structural byte, so reading or
  // writing bytes instead of units would split or misplace the value; both the read and the
  // doubled write must keep it whole.
  const QString value = QString::fromUtf16(u"\u010A\u0D0A\u5B3D\u3B20 \u00E9");
  writeBytes(path(),
             utf16MarkedBytes(QStringLiteral("[Lecteur]\r\nRessource_Vitale=") + value + QStringLiteral("\r\n")));
  EXPECT_EQ(ini_.readValue(path(), kSection, kKey), value);
  ini_.writeValue(path(), kSection, kKey, value + value);
  EXPECT_EQ(readBytes(path()), utf16MarkedBytes(QStringLiteral("[Lecteur]\r\nRessource_Vitale=") + value + value +
                                                QStringLiteral("\r\n")));
}

TEST_F(WindowsIniFileTest, UndecodableFileIsNeitherReadNorWritten) {
  const QString text = QStringLiteral("[Lecteur]\r\nRessource_Vitale=x\r\n");
  // Three undecodable files: UTF-16 big-endian, a UTF-16LE file cut to an odd byte count, and
  // invalid UTF-8 after a UTF-8 mark. Each reads as no value and refuses writing, and neither the
  // bytes nor the folder change.
  const QByteArray utf16Be = "\xFE\xFF" + QByteArray(QStringEncoder(QStringEncoder::Utf16BE)(text));
  const QByteArray utf16LeCut = utf16MarkedBytes(text).chopped(1);
  // A Windows-1252 "é" after a UTF-8 mark is no UTF-8.
  const QByteArray utf8MarkOnCodePage = "\xEF\xBB\xBF[Lecteur]\r\nRessource_Vitale=G\xE9n\xE9ral\r\n";
  for (const QByteArray& content : {utf16Be, utf16LeCut, utf8MarkOnCodePage}) {
    SCOPED_TRACE(content.toHex().toStdString());
    writeBytes(path(), content);
    EXPECT_EQ(ini_.readValue(path(), kSection, kKey), std::nullopt);
    EXPECT_THROW(ini_.writeValue(path(), kSection, kKey, QStringLiteral("y")), std::runtime_error);
    EXPECT_EQ(readBytes(path()), content);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("api_lec.ini")});
  }
}

TEST_F(WindowsIniFileTest, MissingFileIsCreated) {
  ini_.writeValue(path(), kSection, kKey, QStringLiteral("SCM Microsystems Inc. SCR35xx v2.0 USB SC Reader 0"));
  // A created file gets CRLF line ends, holding just the section and the key.
  EXPECT_EQ(readBytes(path()), "[Lecteur]\r\nRessource_Vitale=SCM Microsystems Inc. SCR35xx v2.0 USB SC Reader 0\r\n");
}

TEST_F(WindowsIniFileTest, WriteKeepsThePermissionsOfTheFile) {
  writeBytes(path(), "[Lecteur]\nRessource_Vitale=a\n");
  const QFileDevice::Permissions permissions =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  // Owner read and write plus group read are set beforehand and must be the mode afterwards.
  ASSERT_TRUE(QFile::setPermissions(path(), permissions));
  ini_.writeValue(path(), kSection, kKey, QStringLiteral("b"));
  const QFileDevice::Permissions currentUser = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
  // QFile::permissions also reports what the current user may do in the User flags; masking them
  // leaves the owner, group and other bits to compare.
  EXPECT_EQ(QFile::permissions(path()) & ~currentUser, permissions);
}

// ---- failed writes ----

TEST_F(WindowsIniFileTest, WriteIntoAMissingFolderFailsAndCreatesNothing) {
  const QString missing = path(QStringLiteral("absent/api_lec.ini"));
  // The missing folder is not created, and no temporary file is left in the test folder.
  EXPECT_THROW(ini_.writeValue(missing, kSection, kKey, QStringLiteral("x")), std::runtime_error);
  EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(WindowsIniFileTest, WriteBelowAFileFailsAndLeavesTheFile) {
  writeBytes(path(QStringLiteral("fichier")), "contenu");
  // A path running through a regular file fails, and that file keeps its content.
  EXPECT_THROW(ini_.writeValue(path(QStringLiteral("fichier/api_lec.ini")), kSection, kKey, QStringLiteral("x")),
               std::runtime_error);
  EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("fichier")});
  EXPECT_EQ(readBytes(path(QStringLiteral("fichier"))), "contenu");
}

TEST_F(WindowsIniFileTest, WriteOverAFolderFailsAndLeavesTheFolder) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("api_lec.ini")));
  // The folder at the file's path is neither replaced nor removed.
  EXPECT_THROW(ini_.writeValue(path(), kSection, kKey, QStringLiteral("x")), std::runtime_error);
  EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("api_lec.ini")});
  EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(WindowsIniFileTest, ValueThatWouldBreakTheLineIsRefusedAndTheFileLeft) {
  const QByteArray before = "[Lecteur]\r\nRessource_Vitale=a\r\n";
  writeBytes(path(), before);
  for (const QString& value :
       {QStringLiteral("a\r\n[Autre]"), QStringLiteral("a\nb"), QStringLiteral("a\rb"), QString(QChar(u'\0'))}) {
    EXPECT_THROW(ini_.writeValue(path(), kSection, kKey, value), std::runtime_error);
  }
  EXPECT_EQ(readBytes(path()), before);
}

// Makes the file system refuse every byte written past `limit` in this
// process (we run as root, so permissions cannot make a write fail), and
// lifts the limit again when it goes out of scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    // Saved so the destructor can put the limit back.
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Exceeding the limit would otherwise raise SIGXFSZ and kill the test process; ignored, the
    // write fails with an error instead.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Only the soft limit is lowered; the hard limit is kept, so the destructor may raise it
    // again.
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  // Not copyable, so only one object restores the saved limit and handler.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(WindowsIniFileTest, WriteFailingHalfwayLeavesTheOldFileIntact) {
  const QByteArray before = "; garder\r\n[Lecteur]\r\nRessource_Vitale=ancien\r\n[Journal]\r\nActif=0\r\n";
  writeBytes(path(), before);
  {
    // The limit is the old file's size and the new content, with 500 characters of value, is
    // longer, so writing it must fail partway; the old file must stay whole and no temporary file
    // may remain.
    FileSizeLimit limit(static_cast<rlim_t>(before.size()));
    EXPECT_THROW(ini_.writeValue(path(), kSection, kKey, QString(500, u'n')), std::runtime_error);
  }
  EXPECT_EQ(readBytes(path()), before);
  EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("api_lec.ini")});
}

// ---- the file's identity ----

TEST_F(WindowsIniFileTest, LinkedFileIsWrittenThroughItsLink) {
  writeBytes(path(QStringLiteral("reel.ini")), "[Lecteur]\r\nRessource_Vitale=a\r\n");
  // api_lec.ini becomes a symbolic link to reel.ini; the write must change the target and leave
  // the link a link, not turn it into a regular file.
  ASSERT_TRUE(QFile::link(path(QStringLiteral("reel.ini")), path()));
  ini_.writeValue(path(), kSection, kKey, QStringLiteral("b"));
  EXPECT_TRUE(QFileInfo(path()).isSymLink());
  EXPECT_EQ(readBytes(path(QStringLiteral("reel.ini"))), "[Lecteur]\r\nRessource_Vitale=b\r\n");
}

// Windows refuses to write a read-only file, to an administrator too; the
// tests may run as root, whom the permission bits alone would not stop.
TEST_F(WindowsIniFileTest, FileWithoutItsOwnerWriteBitIsRefusedWhoeverWrites) {
  const QByteArray before = "[Lecteur]\r\nRessource_Vitale=a\r\n";
  writeBytes(path(), before);
  // Mode 0444 leaves no write bit anywhere.
  ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
  EXPECT_THROW(ini_.writeValue(path(), kSection, kKey, QStringLiteral("b")), std::runtime_error);
  EXPECT_EQ(readBytes(path()), before);
  // Masking with 07777 keeps the permission bits and the setuid, setgid and sticky bits, dropping
  // the file type.
  EXPECT_EQ(statusOf(path()).st_mode & 07777, 0444u);
  EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("api_lec.ini")});
}

// A user and group id other than root's, used as the file's owner and as the identity of the child
// process.
const uid_t kNobody = 65534;

TEST_F(WindowsIniFileTest, WriteKeepsTheOwnerGroupAndModeOfAFileOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the file another owner";
  writeBytes(path(), "[Lecteur]\r\nRessource_Vitale=a\r\n");
  ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), kNobody, kNobody), 0);
  // A file newly created by root would belong to root, so the test fails unless the write keeps
  // this owner, group and mode.
  ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0640), 0);
  ini_.writeValue(path(), kSection, kKey, QStringLiteral("b"));
  EXPECT_EQ(readBytes(path()), "[Lecteur]\r\nRessource_Vitale=b\r\n");
  const struct stat after = statusOf(path());
  EXPECT_EQ(after.st_uid, kNobody);
  EXPECT_EQ(after.st_gid, kNobody);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// The folder takes no new entry while this lives: permission bits, or for
// root, whom they do not stop, the immutable attribute.
class ReadOnlyFolder {
 public:
  // As root, mode bits do not stop new entries, so the immutable flag is used; otherwise mode 0555
  // removes write permission. active_ records whether this worked, so the test can skip and the
  // destructor undoes only what was done.
  explicit ReadOnlyFolder(const QString& folder) : name_(QFile::encodeName(folder)) {
    if (::geteuid() == 0) {
      active_ = setImmutable(true);
    } else {
      active_ = ::chmod(name_.constData(), 0555) == 0;
    }
  }
  ~ReadOnlyFolder() {
    if (!active_) return;
    if (::geteuid() == 0) {
      setImmutable(false);
    } else {
      ::chmod(name_.constData(), 0700);
    }
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool active() const { return active_; }

 private:
  bool setImmutable(bool immutable) const {
    // The folder itself is opened, since the attribute ioctls act on an open descriptor.
    const int fd = ::open(name_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The flags are read, only the immutable bit is changed, and the rest is written back
    // unchanged; on a file system without these flags the first ioctl fails and nothing is set.
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }

  QByteArray name_;
  bool active_ = false;
};

TEST_F(WindowsIniFileTest, WritableFileInAReadOnlyFolderIsChangedInPlace) {
  const QByteArray before = "; garder\r\n[Lecteur]\r\nRessource_Vitale=Ancien lecteur 0\r\n[Journal]\r\nActif=0\r\n";
  writeBytes(path(), before);
  // The inode is recorded to prove afterwards that the same file was rewritten, not replaced by a
  // new one.
  const ino_t inode = statusOf(path()).st_ino;
  {
    ReadOnlyFolder readOnly(folder_.path());
    if (!readOnly.active()) GTEST_SKIP() << "the folder cannot be made read-only here";
    // Shorter, then longer than the old content: the file is cut or grown to the new length.
    for (const QString& reader : {QStringLiteral("L1"), QStringLiteral("Lecteur bien plus long que l'ancien 2")}) {
      ini_.writeValue(path(), kSection, kKey, reader);
      // toLatin1 gives the expected bytes because both values are plain ASCII.
      EXPECT_EQ(readBytes(path()), QByteArray(before).replace("Ancien lecteur 0", reader.toLatin1()));
    }
  }
  EXPECT_EQ(statusOf(path()).st_ino, inode);
  EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("api_lec.ini")});
}

TEST_F(WindowsIniFileTest, InPlaceWriteFailingHalfwayPutsTheOldBytesBack) {
  const QByteArray before = "; garder\r\n[Lecteur]\r\nRessource_Vitale=ancien\r\n[Journal]\r\nActif=0\r\n";
  writeBytes(path(), before);
  {
    ReadOnlyFolder readOnly(folder_.path());
    if (!readOnly.active()) GTEST_SKIP() << "the folder cannot be made read-only here";
    // Declared after readOnly, so the size limit is lifted before the folder is made writable
    // again. The folder rules out a temporary file, so the write happens in place, and the limit
    // makes it fail partway.
    FileSizeLimit limit(static_cast<rlim_t>(before.size()));
    EXPECT_THROW(ini_.writeValue(path(), kSection, kKey, QString(500, u'n')), std::runtime_error);
  }
  EXPECT_EQ(readBytes(path()), before);
  EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("api_lec.ini")});
}

// The exit status of `work` run in a child process as uid and gid `id`,
// 77 when the folder is out of that user's reach.
int exitStatusAs(uid_t id, const QString& folder, const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The child drops to the given id: supplementary groups first, then gid, then uid, since after
    // setuid it could no longer change its groups; 76 reports a failed switch.
    const gid_t group = id;
    if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(id) != 0) ::_exit(76);
    // access checks with the real ids, which are now id as well, so 77 means this user cannot
    // enter or write the folder.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) ::_exit(77);
    // An exception becomes status 1; _exit skips atexit handlers and static destructors, so the
    // child never runs the test framework's teardown.
    try {
      work();
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  // -1 covers a failed fork, a failed wait and a child ended by a signal.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// An ordinary user of the file's group may change a group-writable file of
// another user, but could not give a new file that owner: the file is
// changed in place and stays its owner's.
TEST_F(WindowsIniFileTest, GroupWritableFileOfAnotherUserIsChangedInPlaceAndKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "writing as another user needs root";
  const QByteArray before = "[Lecteur]\r\nRessource_Vitale=a\r\n";
  writeBytes(path(), before);
  // Owned by root with group kNobody and mode 0664: the group bits let kNobody write the file, but
  // a replacement created by kNobody would belong to kNobody.
  ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), 0, kNobody), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0664), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder_.path()).constData(), 0777), 0);  // anyone may add a file
  const ino_t inode = statusOf(path()).st_ino;

  // The lambda runs in the forked child, which has its own copy of the fixture's ini_ and folder.
  const int status =
      exitStatusAs(kNobody, folder_.path(), [&] { ini_.writeValue(path(), kSection, kKey, QStringLiteral("b")); });
  if (status == 77) GTEST_SKIP() << "the test folder is out of reach of another user";
  ASSERT_EQ(status, 0);
  EXPECT_EQ(readBytes(path()), "[Lecteur]\r\nRessource_Vitale=b\r\n");
  const struct stat after = statusOf(path());
  // The same inode, with root still the owner, shows the file was rewritten in place and not
  // replaced.
  EXPECT_EQ(after.st_ino, inode);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(after.st_gid, kNobody);
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("api_lec.ini")});
}

}  // namespace

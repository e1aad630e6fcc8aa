// Opening the configuration database: files made by the adapter and by the
// command-line tool open in each other, and every kind of bad file is refused
// at connection time with the engine's message.

#include <functional>

#include <QDir>
#include <QFile>

#include "DbTestSupport.h"
#include "platform/db/SqlCipherDatabase.h"
#include "product/Product.h"

using namespace dbtest;

namespace {

// Fixture whose helper builds a good file through the adapter itself, so the code that creates
// files is exercised together with the code that opens them.
class ConnectTest : public DbFolder {
 protected:
  // Each call runs createFromScript with its default refusal of an existing file, so a second call
  // with the same name throws DatabaseError; tests needing two files pass two names.
  QString makeGoodFile(const QString& name = QStringLiteral("velna.mvd")) {
    const QString file = path(name);
    SqlCipherDatabase::createFromScript(file, kPassword, kSampleScript);
    return file;
  }
};

TEST_F(ConnectTest, FileMadeByTheCommandLineToolOpensInTheAdapter) {
  const QString file = path(QStringLiteral("cli.mvd"));
  const CliResult made =
      runCli(file, keyed(QStringLiteral("CREATE TABLE configuration (id TEXT PRIMARY KEY, valeur TEXT);"
                                        "INSERT INTO configuration VALUES ('date_maj', '20210622');")));
  // Stops the test when the tool failed, printing its stderr, so the adapter is never pointed at a
  // file that was not made.
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

  SqlCipherDatabase db;
  db.connect(file, kPassword);
  // SQLite reads the double-quoted "date_maj" as a string literal because no column has that name.
  db.setSql(QStringLiteral(R"(SELECT valeur FROM configuration WHERE id="date_maj")"));
  // open runs the statement and leaves the first row current, which field(0) reads.
  db.open();
  EXPECT_EQ(db.field(0), QStringLiteral("20210622"));
}

TEST_F(ConnectTest, FileMadeByTheAdapterIsEncryptedAndOpensInTheCommandLineTool) {
  const QString file = makeGoodFile();

  // An unencrypted SQLite file begins with the header text "SQLite format 3"; an encrypted one
  // must not.
  EXPECT_FALSE(readFile(file).startsWith("SQLite format 3")) << "the file is not encrypted";
  const CliResult read = runCli(file, keyed(QStringLiteral("SELECT id, nom FROM fichiers ORDER BY id;")));
  EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
  // The tool prints one row per line with columns joined by '|'; ordering by id gives 2 before 10,
  // so ids sort as numbers, and the accented name checks that UTF-8 survives both ways.
  EXPECT_EQ(read.out, QStringLiteral("2|velna.mvi\n10|Contrôle é.txt\n"));

  // A key other than the program's must fail with the engine's usual message instead of returning
  // rows.
  const CliResult wrongKey = runCli(file, QStringLiteral("PRAGMA key='hv6Np3Xr8L'; SELECT count(*) FROM fichiers;"));
  EXPECT_NE(wrongKey.exitCode, 0);
  EXPECT_TRUE(wrongKey.err.contains(QStringLiteral("file is encrypted or is not a database")))
      << wrongKey.err.toStdString();
}

// Connecting while connected switches to the second file without throwing, and a second disconnect
// is harmless.
TEST_F(ConnectTest, ReconnectingAndDisconnecting) {
  const QString first = makeGoodFile(QStringLiteral("a.mvd"));
  const QString second = makeGoodFile(QStringLiteral("b.mvd"));
  SqlCipherDatabase db;
  EXPECT_FALSE(db.isConnected());
  db.connect(first, kPassword);
  db.connect(second, kPassword);
  EXPECT_TRUE(db.isConnected());
  db.disconnect();
  EXPECT_FALSE(db.isConnected());
  db.disconnect();
  EXPECT_FALSE(db.isConnected());
}

// How each bad file is made in the test folder; returns the path to open.
using BadFileMaker = std::function<QString(ConnectTest&)>;

struct BadFileCase {
  const char* name;
  BadFileMaker make;
  // An empty message matches any text, since find("") returns 0; the cases with "" check only that
  // the connection is refused.
  const char* message;             // part of the engine's message
  // When null, the test uses product::kDatabasePassword.
  const char* password = nullptr;  // none: the program's own
};
void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

// The copy stays in the folder under `name`, so it is already listed when the test takes its
// "before" entries.
QByteArray goodFileBytes(ConnectTest& test, const QString& name) {
  const QString file = test.path(name);
  copySampleDatabase(file);
  return readFile(file);
}

// Every case written this way uses velna.mvd, so each bad file sits at the same path.
QString withBytes(ConnectTest& test, const QByteArray& bytes) {
  const QString file = test.path(QStringLiteral("velna.mvd"));
  writeFile(file, bytes);
  return file;
}

const BadFileCase kBadFiles[] = {
    {"Missing", [](ConnectTest& t) { return t.path(QStringLiteral("velna.mvd")); }, "unable to open database file"},
    {"MissingFolder", [](ConnectTest& t) { return t.path(QStringLiteral("Trelvo/velna/velna.mvd")); },
     "unable to open database file"},
    {"Folder",
     [](ConnectTest& t) {
       // A folder at the database path: the engine cannot open it as a file.
       QDir().mkpath(t.path(QStringLiteral("velna.mvd")));
       return t.path(QStringLiteral("velna.mvd"));
     },
     "unable to open database file"},
    {"WrongPassword", [](ConnectTest& t) { return withBytes(t, goodFileBytes(t, QStringLiteral("good.mvd"))); },
     "file is encrypted or is not a database", "Hv6Np3Xr8l"},
    {"RandomBytes", [](ConnectTest& t) { return withBytes(t, randomBytes(8192, 7)); },
     "file is encrypted or is not a database"},
    {"TruncatedInFirstPage",
     [](ConnectTest& t) { return withBytes(t, goodFileBytes(t, QStringLiteral("good.mvd")).left(600)); }, ""},
    {"TruncatedToHalf",
     [](ConnectTest& t) {
       const QByteArray bytes = goodFileBytes(t, QStringLiteral("good.mvd"));
       return withBytes(t, bytes.left(bytes.size() / 2));
     },
     ""},
    {"PageDamagedFurtherIn",
     [](ConnectTest& t) {
       QByteArray bytes = goodFileBytes(t, QStringLiteral("good.mvd"));
       // Overwrites 16 bytes at the middle with seeded random bytes, keeping the size, so the
       // first page still decrypts.
       bytes.replace(bytes.size() / 2, 16, randomBytes(16, 3));
       return withBytes(t, bytes);
     },
     ""},
    {"PlainSqliteFile",
     [](ConnectTest& t) {
       const QString file = t.path(QStringLiteral("velna.mvd"));
       runCli(file, QStringLiteral("CREATE TABLE configuration (id TEXT, valeur TEXT);"));
       EXPECT_TRUE(readFile(file).startsWith("SQLite format 3"));
       return file;
     },
     "file is encrypted or is not a database"},
    {"EmptyFile", [](ConnectTest& t) { return withBytes(t, QByteArray()); }, "holds no tables"},
};

class BadFileTest : public ConnectTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, IsRefusedAtConnectionAndNothingIsCreated) {
  const BadFileCase& bad = GetParam();
  const QString file = bad.make(*this);
  // Entries and bytes are taken before connecting so the comparison at the end shows that connect
  // created no side file and wrote nothing to the bad one.
  const QStringList before = entries();
  const QByteArray bytesBefore = readFile(file);

  // A failed connection also drops the one held before.
  SqlCipherDatabase db;
  // An open connection before the failing one lets the test check that a refused connect leaves
  // the object disconnected.
  copySampleDatabase(path(QStringLiteral("previous.mvd")));
  db.connect(path(QStringLiteral("previous.mvd")), kPassword);
  try {
    db.connect(file, bad.password ? QString::fromLatin1(bad.password) : product::kDatabasePassword);
    ADD_FAILURE() << "connected to a bad file";
  } catch (const DatabaseError& error) {
    // The message must be non-empty even for cases whose expected part is "".
    EXPECT_NE(std::string(error.what()), "");
    EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos) << error.what();
  }
  EXPECT_FALSE(db.isConnected());
  // Disconnecting after a refused connect must not throw.
  db.disconnect();

  QStringList after = entries();
  // previous.mvd was made after "before" was taken, so it is removed before comparing.
  after.removeAll(QStringLiteral("previous.mvd"));
  EXPECT_EQ(after, before);
  EXPECT_EQ(readFile(file), bytesBefore);
}

// Names the instances after the case, such as Db/BadFileTest.WrongPassword.
INSTANTIATE_TEST_SUITE_P(Db, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(SqlCipherProcess, SystemSqliteIsNotLoaded) {
  // libsqlite3 exports the same symbols as SQLCipher; loaded together, one
  // silently replaces the other and the encryption is lost.
  QFile maps(QStringLiteral("/proc/self/maps"));
  // /proc/self/maps lists every file mapped into this process, shared libraries and Qt plugins
  // included.
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  EXPECT_TRUE(mapped.contains("libsqlcipher"));
  EXPECT_FALSE(mapped.contains("libsqlite3"));
  EXPECT_FALSE(mapped.contains("qsqlite"));
}

}  // namespace

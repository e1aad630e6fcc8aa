// The certificate step when the file cannot be taken or the page cannot be
// made: the two failure messages, the failed row, and what becomes of the file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QDir>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/CertificateFixture.h"

using namespace certtest;

namespace {

// The certificate's content before the step. Every case that refuses the file must leave these
// bytes as they are.
const QByteArray kPrevious = "previous certificate, still open elsewhere";

class CertificateFailureTest : public CertificateFixture {
 protected:
  void writePrevious() {
    // The QFile is closed when it goes out of scope, so the test keeps no handle on the file.
    QFile file(certificatePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kPrevious);
  }

  // The step failed, its log holds exactly the reason and the verdict.
  void expectFailedWith(const QString& reason) {
    // A flag of 1 marks the failed run. The row then shows nok, and both labels carry the error in
    // maroon.
    EXPECT_EQ(ppal.runFlags().appli_check_continue, 1);
    EXPECT_EQ(t.view.icon(View::StepRow::Image_etat6), View::Icon::etat_nok);
    EXPECT_EQ(t.view.labelText[View::Label::label_suivi], QStringLiteral("PDF en erreur !"));
    EXPECT_EQ(t.view.labelColor[View::Label::label_suivi], colors::maroon);
    EXPECT_EQ(t.view.labelText[View::Label::label_suivi2],
              QStringLiteral("Consulter le diagnostic pour plus d'informations"));
    // The whole log vector is compared, so an extra run, or a reason whose text differs even in
    // its trailing comma and blank, fails the check.
    const std::vector<TextRun> expected{{reason, fsNone, colors::black},
                                        {QStringLiteral("génération impossible\r\n"), fsBold, colors::red}};
    EXPECT_EQ(stepLog(), expected) << ppal.debugLog().plainText().toStdString();
  }

  // Nobody holds the file any more: the generation closed it.
  void expectReleased() {
    // The exclusive flock is taken without waiting, so it succeeds only if no other open
    // description still holds a flock on the file. A handle the step left locked would block it.
    const int fd = ::open(QFile::encodeName(certificatePath()).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
  }
};

// ---- the file is held by another writer or cannot be created ----

// Something that keeps the certificate file from being taken, for as long as
// it lives; empty when the hold could not be taken.
using Holder = std::shared_ptr<const bool>;

Holder holding(std::function<void()> release) {
  // The shared_ptr's deleter runs the release action when the last copy of the holder goes. A test
  // keeps the hold for as long as it keeps the Holder.
  return Holder(new bool(true), [release](const bool* held) {
    release();
    delete held;
  });
}

Holder holdWithFlock(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  // The holder is built before the lock attempt, so a failed flock still closes the descriptor
  // when the returned nullptr drops that holder.
  Holder holder = holding([fd] { ::close(fd); });
  return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? holder : nullptr;
}

Holder holdWithOpenFileLock(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  // The brace initializer zeroes l_start and l_len, and an l_len of 0 covers the whole file
  // however long it grows. An open file description lock belongs to the descriptor, not to the
  // process.
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  Holder holder = holding([fd] { ::close(fd); });
  return fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &range) == 0 ? holder : nullptr;
}

// A viewer in another process holding a classic read lock (fcntl F_SETLK):
// the child takes it, says so, and keeps it until the holder goes.
Holder holdWithReadLockInAnotherProcess(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  int ready[2], release[2];
  // Two pipes: ready carries one status byte from the child. release is never written to, and
  // closing it is the child's signal to end.
  if (::pipe(ready) != 0 || ::pipe(release) != 0) return nullptr;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    // A classic fcntl lock is owned by the process, and a process's own locks never conflict with
    // each other, so the lock has to be taken in a separate process.
    const int fd = ::open(name.constData(), O_RDONLY);
    struct flock range {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    const char status = (fd >= 0 && ::fcntl(fd, F_SETLK, &range) == 0) ? 'y' : 'n';
    // _exit ends the child without running the parent's atexit handlers or flushing its copied
    // stdio buffers.
    if (::write(ready[1], &status, 1) != 1) ::_exit(1);
    char ignored;
    // read returns 0 once the parent closes its write end (the child closed its own copy above).
    // The lock then goes when the child exits.
    while (::read(release[0], &ignored, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char status = 'n';
  // If fork failed, child is -1 and status stays 'n'. A child that died before writing gives a
  // read of 0, which also counts as not locked.
  const bool locked = child > 0 && ::read(ready[0], &status, 1) == 1 && status == 'y';
  ::close(ready[0]);
  // The release closes the pipe, which wakes the child, then reaps it so no zombie is left. When
  // fork failed there is no child to wait for.
  Holder holder = holding([child, releaseFd = release[1]] {
    ::close(releaseFd);
    if (child > 0) ::waitpid(child, nullptr, 0);
  });
  return locked ? holder : nullptr;
}

struct HeldCase {
  const char* name;
  // Takes a hold on the given path and returns it, or returns nullptr if the hold failed.
  Holder (*hold)(const QString& path);
};
void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

class HeldFileTest : public CertificateFailureTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldFileTest, IsRefusedAndKeepsItsContent) {
  // The previous content is written before the lock is taken, so the step finds an existing file
  // that is held.
  writePrevious();
  const Holder holder = GetParam().hold(certificatePath());
  ASSERT_TRUE(holder) << "could not take the lock for the test";

  ppal.check_pdf();

  // The step gives the same reason for every kind of hold.
  expectFailedWith(QStringLiteral("le fichier PDF est déjà ouvert, "));
  EXPECT_EQ(certificate(), kPrevious);
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldFileTest,
                         ::testing::Values(HeldCase{"flock", &holdWithFlock},
                                           HeldCase{"open_file_lock", &holdWithOpenFileLock},
                                           HeldCase{"read_lock_in_another_process", &holdWithReadLockInAnotherProcess}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(CertificateFailureTest, AMissingDataFolderIsRefusedTheSameWay) {
  // With the data folder gone the file cannot be created. The reason is the same as for a held
  // file, and no file appears.
  ASSERT_TRUE(QDir(ppal.identity().appli_dossier_commun).removeRecursively());
  ppal.check_pdf();
  expectFailedWith(QStringLiteral("le fichier PDF est déjà ouvert, "));
  EXPECT_FALSE(QFile::exists(certificatePath()));
}

TEST_F(CertificateFailureTest, AFolderInPlaceOfTheFileIsRefusedTheSameWay) {
  // A directory at the certificate's path gets that same reason.
  ASSERT_TRUE(QDir().mkpath(certificatePath()));
  ppal.check_pdf();
  expectFailedWith(QStringLiteral("le fichier PDF est déjà ouvert, "));
}

// Whoever may write the data folder could put a link where the certificate
// goes: the file it leads to must never be written.
TEST_F(CertificateFailureTest, ALinkInPlaceOfTheFileIsRefusedAndWhatItLeadsToKept) {
  // other is the target whose bytes must survive. dangling is a path that writing through a
  // dangling link would create.
  const QString other = t.install.dir.filePath(QStringLiteral("autre-fichier"));
  const QByteArray otherBytes = "un fichier de quelqu'un d'autre";
  const QString dangling = t.install.dir.filePath(QStringLiteral("absent"));
  struct Link {
    const char* what;
    std::function<bool()> make;
  };
  // Three kinds of link. Each case starts from a removed path and a freshly rewritten target, so
  // one case cannot leak into the next.
  for (const Link& link : {Link{"symbolic link", [&] { return QFile::link(other, certificatePath()); }},
                           Link{"dangling symbolic link", [&] { return QFile::link(dangling, certificatePath()); }},
                           Link{"hard link", [&] {
                                  // A hard link shares the target's inode, so the path looks like
                                  // an ordinary file, yet the same refusal is expected.
                                  return ::link(QFile::encodeName(other).constData(),
                                                QFile::encodeName(certificatePath()).constData()) == 0;
                                }}}) {
    SCOPED_TRACE(link.what);
    QFile::remove(certificatePath());
    {
      QFile file(other);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(otherBytes);
    }
    ASSERT_TRUE(link.make());
    ppal.raz_etat();    // a fresh run
    ppal.debug_mode();  // and a fresh log for each case
    ppal.check_pdf();
    expectFailedWith(QStringLiteral("le fichier PDF est un lien ou n'est pas un fichier ordinaire, "));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The target keeps its bytes, and the dangling link has created nothing.
    EXPECT_EQ(file.readAll(), otherBytes);
    EXPECT_FALSE(QFile::exists(dangling));
  }
}

// ---- the page cannot be made ----

struct GenerationCase {
  const char* name;
  // Spoils the setup before the step runs.
  std::function<void(CertificateFailureTest&)> spoil;
};
void PrintTo(const GenerationCase& c, std::ostream* out) { *out << c.name; }

// The using-declarations make the fixture's protected helpers public, so the case functions can
// call them through a cast.
class GenerationFailureTest : public CertificateFailureTest, public ::testing::WithParamInterface<GenerationCase> {
 public:
  using CertificateFixture::editCard;
  using CertificateFixture::fillCard;
  using CertificateFixture::logoPath;
};

TEST_P(GenerationFailureTest, LeavesAnEmptyClosedFile) {
  writePrevious();
  GetParam().spoil(*this);

  ppal.check_pdf();

  // Here the file could be taken, so the step truncated it before failing: it exists, it is empty,
  // and no handle is left on it.
  expectFailedWith(QStringLiteral("Impossible d'écrire dans le fichier PDF, "));
  EXPECT_TRUE(QFile::exists(certificatePath()));
  EXPECT_EQ(certificate(), QByteArray());
  expectReleased();
}

void writeLogo(CertificateFailureTest& test, const QByteArray& bytes) {
  // The cast is sound, since every spoil function receives the running GenerationFailureTest.
  auto& self = static_cast<GenerationFailureTest&>(test);
  QFile logo(self.logoPath());
  ASSERT_TRUE(logo.open(QIODevice::WriteOnly | QIODevice::Truncate));
  logo.write(bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, GenerationFailureTest,
    ::testing::Values(GenerationCase{"missing_logo",
                                     [](CertificateFailureTest& test) {
                                       QFile::remove(static_cast<GenerationFailureTest&>(test).logoPath());
                                     }},
                      GenerationCase{"logo_not_a_jpeg",
                                     [](CertificateFailureTest& test) {
                                       // Sixteen bytes given with their length, because they hold
                                       // zero bytes that would end a C string.
                                       writeLogo(test, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
                                     }},
                      GenerationCase{"empty_logo", [](CertificateFailureTest& test) { writeLogo(test, QByteArray()); }},
                      GenerationCase{
                          "no_beneficiary",
                          [](CertificateFailureTest& test) { static_cast<GenerationFailureTest&>(test).fillCard(0); }},
                      GenerationCase{"fewer_rows_than_counted",
                                     [](CertificateFailureTest& test) {
                                       // The beneficiary count is set to 2, while the card's rows
                                       // are left as the fixture made them.
                                       static_cast<GenerationFailureTest&>(test).editCard(
                                           [](CardData& card) { card.appli_xml_cnt2 = 2; });
                                     }},
                      GenerationCase{"insured_row_without_scheme_slots",
                                     [](CertificateFailureTest& test) {
                                       // The insured person's row is cut to six slots, 0 to 5, so
                                       // slot 6 and every slot after it are gone.
                                       static_cast<GenerationFailureTest&>(test).editCard(
                                           [](CardData& card) { card.appli_xml_ext[0].resize(6); });
                                     }}),
    [](const auto& instance) { return std::string(instance.param.name); });

// ---- the disk is full ----

TEST_F(CertificateFailureTest, AFullDiskFailsTheStepInsteadOfLeavingAHalfFile) {
  // A 64 KiB file system of our own, in a mount namespace of this process so
  // that nothing outside the test sees it.
  const QByteArray folder = QFile::encodeName(ppal.identity().appli_dossier_commun);
  // unshare gives the process its own mount namespace. Making / recursively private keeps the
  // tmpfs from propagating outside it. Without the needed privilege the test is skipped.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "mounting a small file system is not permitted here: " << std::strerror(errno);
  // A shared_ptr holding null still runs its deleter when it goes out of scope, so the tmpfs is
  // detached even when an assertion returns early.
  const std::shared_ptr<void> unmount(nullptr, [&folder](void*) { ::umount2(folder.constData(), MNT_DETACH); });

  QFile filler(ppal.identity().appli_dossier_commun + QStringLiteral("/filler"));
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
  const QByteArray block(4096, 'f');
  // The file grows in 4096-byte blocks until a write or flush falls short, which leaves less than
  // one block free.
  while (filler.write(block) == block.size() && filler.flush()) {
  }
  filler.close();

  ppal.check_pdf();

  expectFailedWith(QStringLiteral("Impossible d'écrire dans le fichier PDF, "));
  // The step must report the write failure, and whatever is left of the file must not end as a
  // complete PDF.
  EXPECT_FALSE(certificate().endsWith("%%EOF\r\n"));
}

}  // namespace

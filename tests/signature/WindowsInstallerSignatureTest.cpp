// The installer the build made, checked under Wine by the program's own
// check, as the program checks an update: signed by the build's publisher.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "product/PublisherPin.h"
#include "programs/SystemAdapters.h"
#include "signature/VerdictPrinter.h"
#include "support/TreePaths.h"

namespace {

// The common name in a subject as CMake wrote it ("CN=..., O=...").
QString commonNameOf(const QString& subject) {
  const qsizetype start = subject.indexOf(QStringLiteral("CN=")) + 3;
  const qsizetype end = subject.indexOf(QStringLiteral(", "), start);
  return subject.mid(start, end < 0 ? -1 : end - start);
}

TEST(WindowsInstaller, IsSignedByTheBuildsPublisher) {
  QFile installer(QDir(binDir()).filePath(QStringLiteral("../velna-setup-" VELNARA_PROJECT_VERSION ".exe")));
  ASSERT_TRUE(installer.open(QIODevice::ReadOnly)) << installer.fileName().toStdString();
  const SignatureCheck check =
      makeInstallerSignature(product::kPublisherKeyPin)->check(installer.readAll(), QDateTime::currentDateTimeUtc());
  EXPECT_EQ(check.verdict, SignatureVerdict::Signed);
  EXPECT_TRUE(check.signer.contains(commonNameOf(product::kPublisherSubject))) << check.signer.toStdString();
}

}  // namespace

// What the built Windows programs carry: their application manifest where
// Windows reads it when it starts them (resource 1 of type RT_MANIFEST), read
// here from their resources as the loader reads it; and no path of the Linux
// build's.
#include <windows.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "support/TreePaths.h"

namespace {

QString manifestOf(const QString& program) {
  const std::wstring path = QDir::toNativeSeparators(QDir(binDir()).filePath(program)).toStdWString();
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return QStringLiteral("<not loaded: %1>").arg(GetLastError());
  QString text;
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    const DWORD size = SizeofResource(module, found);
    if (HGLOBAL loaded = LoadResource(module, found))
      text = QString::fromUtf8(static_cast<const char*>(LockResource(loaded)), static_cast<qsizetype>(size));
  }
  FreeLibrary(module);
  return text;
}

TEST(WindowsManifest, EveryProgramSaysWhatItWasWrittenFor) {
  const char* const expected[] = {
      "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
      "<supportedOS Id=\"{e2011457-1546-43c5-a5fe-008deee3d3f0}\"/>",  // Vista
      "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",  // 7
      "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",  // 8
      "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",  // 8.1
      "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // 10 and 11
      ">PerMonitorV2</dpiAwareness>",
      ">true/pm</dpiAware>",
      "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
  };
  for (const char* program : {"velnara.exe", "velnara-run.exe", "velnara-setup.exe"}) {
    SCOPED_TRACE(program);
    const QString manifest = manifestOf(QString::fromLatin1(program));
    ASSERT_TRUE(manifest.startsWith(QStringLiteral("<?xml"))) << manifest.left(200).toStdString();
    for (const char* part : expected) EXPECT_TRUE(manifest.contains(QLatin1String(part))) << part;
    // The ANSI code page stays the system's: the card library talks in it.
    EXPECT_FALSE(manifest.contains(QLatin1String("<activeCodePage")));
    EXPECT_FALSE(manifest.contains(QLatin1String("requireAdministrator")));
  }
}

// A Linux folder in a Windows program is a Linux adapter built in by mistake
// (the Tahoma font was once looked for in /usr/share/wine/fonts at every
// start), in 8-bit or in UTF-16 strings. Read in the installer's stage: the
// files shipped, stripped of the debug information that names the build
// machine's header folders.
TEST(WindowsPrograms, CarryNoLinuxPath) {
  for (const char* program : {"velnara.exe", "velnara-run.exe", "velnara-setup.exe"}) {
    SCOPED_TRACE(program);
    QFile file(QDir(binDir()).filePath(QStringLiteral("../installer-stage/program/") + QString::fromLatin1(program)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    for (const QString& linux : {QStringLiteral("/usr/"), QStringLiteral("/var/lib/"), QStringLiteral("/etc/")}) {
      EXPECT_FALSE(bytes.contains(linux.toLatin1())) << linux.toStdString();
      const QByteArray utf16(reinterpret_cast<const char*>(linux.utf16()), linux.size() * 2);
      EXPECT_FALSE(bytes.contains(utf16)) << linux.toStdString() << " (UTF-16)";
    }
  }
}

}  // namespace

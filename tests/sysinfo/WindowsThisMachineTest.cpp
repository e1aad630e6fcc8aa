// The real machine through WMI's COM interface, checked against what
// Windows itself says of it.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QSysInfo>

#include "platform/wmi/WindowsWmiSource.h"
#include "sysinfo/BiosInfo.h"
#include "sysinfo/OperatingSystemInfo.h"

namespace {

TEST(ThisMachineWindows, OperatingSystemValuesMatchTheSystemsOwn) {
  WindowsWmiSource source;
  TOperatingSystemInfo os(source);
  os.SetActive(true);
  ASSERT_EQ(os.ObjectsCount(), 1);
  const auto& v = os.OperatingSystemProperties();
  EXPECT_TRUE(v.Caption.contains(QStringLiteral("Windows"))) << v.Caption.toStdString();
  // Host names are compared in upper case because the two sources may differ in case.
  EXPECT_EQ(v.CSName.toUpper(), QSysInfo::machineHostName().toUpper());
  // kernelVersion() is major.minor.build.
  EXPECT_EQ(v.BuildNumber, QSysInfo::kernelVersion().section(u'.', 2, 2));
  EXPECT_FALSE(v.OSArchitecture.isEmpty());
}

// Only the count is checked, since firmware values differ from machine to machine.
TEST(ThisMachineWindows, BiosHasOneInstance) {
  WindowsWmiSource source;
  TBiosInfo bios(source);
  bios.SetActive(true);
  EXPECT_EQ(bios.ObjectsCount(), 1);
}

// An unknown namespace throws std::runtime_error, as on Linux.
TEST(ThisMachineWindows, UnknownNamespaceIsAnError) {
  WindowsWmiSource source;
  EXPECT_THROW(source.query(QStringLiteral("."), QStringLiteral("ROOT\\AUCUN"),
                            QStringLiteral("SELECT * FROM Win32_OperatingSystem")),
               std::runtime_error);
}

}  // namespace

/*
 * Drives LinuxWmiSource over a fake LinuxHost made of a fixture folder used as the root of the
 * file system, a fixed kernel identity and an optional CPUID table. Queries return one text per
 * instance, with each present property on a tab-indented line; these are compared whole, or read
 * back through the TOperatingSystemInfo, TBiosInfo and TProcessorInfo probes. The "full" tree
 * describes a PC and the "bare" tree a machine that reports little. Further cases build sysfs
 * cache folders in a temporary root, map kernel machine names to architectures, and list which
 * host, namespace and WQL combinations are answered.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/wmi/LinuxWmiSource.h"
#include "support/CaseName.h"
#include "support/TreePaths.h"
#include "sysinfo/BiosInfo.h"
#include "sysinfo/OperatingSystemInfo.h"
#include "sysinfo/ProcessorInfo.h"

namespace {

// Names a fixture tree such as "full" or "bare" under the shared fixtures folder.
QString fixtureRoot(const char* tree) {
  return fixturesDir() + QStringLiteral("/sysinfo/") + QString::fromLatin1(tree);
}

// Four characters per register, little-endian, as CPUID returns text.
quint32 chars(const char (&text)[5]) {
  // The first character lands in the low byte, so "Genu" is 'G' | 'e'<<8 | 'n'<<16 | 'u'<<24. The
  // quint8 casts keep bytes above 0x7F from sign-extending into the higher bytes.
  return quint32(quint8(text[0])) | quint32(quint8(text[1])) << 8 | quint32(quint8(text[2])) << 16 |
         quint32(quint8(text[3])) << 24;
}

using CpuIdTable = std::map<quint32, CpuIdRegisters>;

// An Intel Core i7-8700 as CPUID describes it.
CpuIdTable intelCore() {
  // Manufacturer "GenuineIntel" is leaf 0's second, fourth and third values in that order. The
  // name is the 48 bytes of leaves 0x80000002 to 0x80000004, ending at the NUL after "GHz". The
  // expected ProcessorId is leaf 1's fourth value followed by its first.
  return {
      {0x0, {0x16, chars("Genu"), chars("ntel"), chars("ineI")}},
      {0x1, {0x000906EA, 0x00100800, 0x7FFAFBBF, 0xBFEBFBFF}},
      {0x80000002, {chars("Inte"), chars("l(R)"), chars(" Cor"), chars("e(TM")}},
      {0x80000003, {chars(") i7"), chars("-870"), chars("0 CP"), chars("U @ ")}},
      {0x80000004, {chars("3.20"), chars("GHz\0"), 0, 0}},
      {0x80000006, {0, 0, 0x01006040, 0}},  // 256 KB of L2
  };
}

// Both lambdas capture by value, so the host keeps the kernel and table after this returns. A leaf
// missing from the table answers nullopt, and the default empty table means no CPUID at all.
LinuxHost fakeHost(const char* tree, KernelIdentity kernel, CpuIdTable cpuid = {}) {
  return LinuxHost(
      fixtureRoot(tree), [kernel] { return kernel; },
      [cpuid](quint32 leaf) -> std::optional<CpuIdRegisters> {
        const auto found = cpuid.find(leaf);
        if (found == cpuid.end()) return std::nullopt;
        return found->second;
      });
}

const KernelIdentity kPcKernel{"6.1.0-18-amd64", "x86_64", "poste-01"};
// The empty node name makes the OS text leave CSName out, and armv7l gives "32-bit".
const KernelIdentity kArmKernel{"6.6.0", "armv7l", ""};

// Asks the local default namespace and expects exactly one instance. value(0) gives an empty
// string when there is none, so the later comparison fails instead of indexing out of range.
QString single(LinuxWmiSource& source, const char* wql) {
  const QStringList instances =
      source.query(QStringLiteral("."), QStringLiteral("root\\cimv2"), QString::fromLatin1(wql));
  EXPECT_EQ(instances.size(), 1);
  return instances.value(0);
}

TEST(LinuxWmiSource, BuildsManagedObjectTextsFromAFullMachine) {
  LinuxWmiSource source(fakeHost("full", kPcKernel, intelCore()));
  EXPECT_EQ(single(source, "SELECT * FROM Win32_OperatingSystem"), QString::fromUtf8(R"mof(
instance of Win32_OperatingSystem
{
	BuildNumber = "6.1.0-18-amd64";
	Caption = "Velnara \"Edge\" OS 1.0 \\ test";
	CSName = "poste-01";
	OSArchitecture = "64-bit";
	SerialNumber = "55CD8B35-A896-8DD6-A458-E93C8BDBC1AC";
	Version = "1.0";
};
)mof"));
  // The query says Win32_Bios, yet the text uses the class's own spelling Win32_BIOS, so the class
  // name is matched without regard to case.
  EXPECT_EQ(single(source, "SELECT * FROM Win32_Bios"), QString::fromUtf8(R"mof(
instance of Win32_BIOS
{
	Manufacturer = "American Megatrends Inc.";
	Name = "American Megatrends Inc. 1.20 (06/15/2021)";
	ReleaseDate = "20210615000000.000000+000";
	SMBIOSBIOSVersion = "1.20";
};
)mof"));
  // The kernel's cache description wins over CPUID's.
  EXPECT_EQ(single(source, "SELECT * FROM Win32_Processor"), QString::fromUtf8(R"mof(
instance of Win32_Processor
{
	L2CacheSize = 512;
	Manufacturer = "GenuineIntel";
	Name = "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz";
	ProcessorId = "BFEBFBFF000906EA";
};
)mof"));
}

// A property the host cannot supply is left out rather than written empty: no CSName, no
// manufacturer, no cache size.
TEST(LinuxWmiSource, LeavesOutWhatAMachineDoesNotTell) {
  LinuxWmiSource source(fakeHost("bare", kArmKernel));
  EXPECT_EQ(single(source, "SELECT * FROM Win32_OperatingSystem"), QString::fromUtf8(R"mof(
instance of Win32_OperatingSystem
{
	BuildNumber = "6.6.0";
	Caption = "Plain";
	OSArchitecture = "32-bit";
	Version = "2";
};
)mof"));
  // Even with no firmware data there is still one BIOS instance, with nothing between its braces.
  EXPECT_EQ(single(source, "SELECT * FROM Win32_BIOS"), QStringLiteral("\ninstance of Win32_BIOS\n{\n};\n"));
  EXPECT_EQ(single(source, "SELECT * FROM Win32_Processor"), QString::fromUtf8(R"mof(
instance of Win32_Processor
{
	ProcessorId = "00000000410FD083";
};
)mof"));
}

TEST(LinuxWmiSource, ProcessorFallsBackOnCpuinfoAndCpuId) {
  // Without CPUID the names come from /proc/cpuinfo (first processor).
  LinuxWmiSource noCpuId(fakeHost("full", kPcKernel));
  // Without CPUID the full tree gives no ProcessorId, while the cache size still comes from sysfs.
  EXPECT_EQ(single(noCpuId, "SELECT * FROM Win32_Processor"), QString::fromUtf8(R"mof(
instance of Win32_Processor
{
	L2CacheSize = 512;
	Manufacturer = "GenuineIntel";
	Name = "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz";
};
)mof"));
  // Without the kernel's cache description the size comes from CPUID.
  LinuxWmiSource noSysfsCache(fakeHost("bare", kArmKernel, intelCore()));
  TProcessorInfo cpu(noSysfsCache);
  cpu.SetActive(true);
  // 256 comes from leaf 0x80000006, which the bare tree's missing sysfs caches leave as the only
  // source.
  EXPECT_EQ(cpu.ProcessorProperties().L2CacheSize, 256u);
  EXPECT_EQ(cpu.ProcessorProperties().ProcessorId, QStringLiteral("BFEBFBFF000906EA"));
}

TEST(LinuxWmiSource, ProbesReadTheTextsBack) {
  LinuxWmiSource full(fakeHost("full", kPcKernel, intelCore()));
  TOperatingSystemInfo os(full);
  TBiosInfo bios(full);
  TProcessorInfo cpu(full);
  os.SetActive(true);
  bios.SetActive(true);
  cpu.SetActive(true);
  const auto& v = os.OperatingSystemProperties();
  // The probes never undo the escapes of the text.
  EXPECT_EQ(v.Caption, QString::fromUtf8(R"mof(Velnara \"Edge\" OS 1.0 \\ test)mof"));
  EXPECT_EQ(v.BuildNumber, QStringLiteral("6.1.0-18-amd64"));
  EXPECT_EQ(v.OSArchitecture, QStringLiteral("64-bit"));
  EXPECT_EQ(v.CSName, QStringLiteral("poste-01"));
  EXPECT_EQ(v.SerialNumber, QStringLiteral("55CD8B35-A896-8DD6-A458-E93C8BDBC1AC"));
  EXPECT_EQ(bios.BiosProperties().Name, QStringLiteral("American Megatrends Inc. 1.20 (06/15/2021)"));
  EXPECT_EQ(cpu.ProcessorProperties().ProcessorId, QStringLiteral("BFEBFBFF000906EA"));
  EXPECT_EQ(cpu.ProcessorProperties().L2CacheSize, 512u);

  LinuxWmiSource bare(fakeHost("bare", kArmKernel));
  TBiosInfo emptyBios(bare);
  TProcessorInfo armCpu(bare);
  emptyBios.SetActive(true);
  armCpu.SetActive(true);
  // An empty instance still counts as an object, so the probe reports one BIOS with an empty name;
  // a missing cache size reads as 0.
  EXPECT_EQ(emptyBios.ObjectsCount(), 1);
  EXPECT_TRUE(emptyBios.BiosProperties().Name.isEmpty());
  EXPECT_EQ(armCpu.ProcessorProperties().L2CacheSize, 0u);
}

// A machine described by its kernel's processor folders: for each
// processor, its package and its L2 cache (size and who shares it).
struct CacheLayout {
  const char* what;
  // Sizes use the kernel's K or M suffix, and CPUs with the same shared_cpu_list share one cache.
  std::vector<std::tuple<int, const char*, const char*>> cpus;  // package, size, shared_cpu_list
  // Expected L2 total in kilobytes.
  quint32 expected;
};

// Each distinct L2 cache of package 0 is counted once. In the second layout, "0-1" and "2-3" are
// two caches, 512 + 512 = 1024. In the third, package 1's cache is dropped and 2M counts as 2048.
TEST(LinuxWmiSource, L2CacheIsTheFirstPackagesTotal) {
  const CacheLayout layouts[] = {
      {"a cache of its own per core", {{0, "1024K", "0"}, {0, "1024K", "1"}}, 2048},
      {"one cache for two cores, twice",
       {{0, "512K", "0-1"}, {0, "512K", "0-1"}, {0, "512K", "2-3"}, {0, "512K", "2-3"}},
       1024},
      {"a second package left out", {{0, "2M", "0"}, {1, "2M", "1"}}, 2048},
  };
  for (const CacheLayout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    // A fresh root for each layout, so one layout's CPU folders never leak into the next.
    QTemporaryDir root;
    const auto write = [&](const QString& path, const QByteArray& text) {
      QDir().mkpath(QFileInfo(root.filePath(path)).path());
      QFile file(root.filePath(path));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      // Sysfs files end with a newline, and the source must cope with it.
      file.write(text + '\n');
    };
    for (size_t n = 0; n < layout.cpus.size(); ++n) {
      const auto& [package, size, sharedBy] = layout.cpus[n];
      const QString cpu = QStringLiteral("sys/devices/system/cpu/cpu%1/").arg(n);
      write(cpu + QStringLiteral("topology/physical_package_id"), QByteArray::number(package));
      // The first-level caches are no part of it.
      write(cpu + QStringLiteral("cache/index0/level"), "1");
      write(cpu + QStringLiteral("cache/index0/size"), "32K");
      write(cpu + QStringLiteral("cache/index0/type"), "Data");
      write(cpu + QStringLiteral("cache/index2/level"), "2");
      write(cpu + QStringLiteral("cache/index2/size"), size);
      write(cpu + QStringLiteral("cache/index2/type"), "Unified");
      write(cpu + QStringLiteral("cache/index2/shared_cpu_list"), sharedBy);
    }
    LinuxWmiSource source(LinuxHost(
        root.path(), [] { return kPcKernel; }, [](quint32) { return std::nullopt; }));
    TProcessorInfo cpu(source);
    cpu.SetActive(true);
    EXPECT_EQ(cpu.ProcessorProperties().L2CacheSize, layout.expected);
  }
}

struct ArchitectureCase {
  const char* machine;
  const char* expected;
};

// Gives gtest a readable form of the parameter in failure messages.
void PrintTo(const ArchitectureCase& c, std::ostream* os) { *os << '"' << c.machine << '"'; }

class Architecture : public testing::TestWithParam<ArchitectureCase> {};

TEST_P(Architecture, FollowsTheKernelMachine) {
  LinuxWmiSource source(fakeHost("bare", {"6.6.0", GetParam().machine, ""}));
  TOperatingSystemInfo os(source);
  os.SetActive(true);
  EXPECT_EQ(os.OperatingSystemProperties().OSArchitecture, QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Machines, Architecture,
                         testing::Values(ArchitectureCase{"x86_64", "64-bit"}, ArchitectureCase{"aarch64", "64-bit"},
                                         ArchitectureCase{"ppc64le", "64-bit"}, ArchitectureCase{"s390x", "64-bit"},
                                         ArchitectureCase{"i686", "32-bit"}, ArchitectureCase{"armv7l", "32-bit"},
                                         ArchitectureCase{"", ""}),
                         [](const auto& instance) { return caseName(instance.param.machine); });

struct QueryCase {
  const char* host;
  const char* namespacePath;
  const char* wql;
  bool answered;
};

void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.host << " | " << c.namespacePath << " | " << c.wql; }

class Queries : public testing::TestWithParam<QueryCase> {};

// The bare tree is enough, since only whether a query is answered matters here.
TEST_P(Queries, AnswerOnlyTheLocalManagementClasses) {
  LinuxWmiSource source(fakeHost("bare", kArmKernel));
  const QueryCase& c = GetParam();
  const auto ask = [&] {
    return source.query(QString::fromLatin1(c.host), QString::fromLatin1(c.namespacePath), QString::fromLatin1(c.wql));
  };
  if (c.answered) {
    EXPECT_EQ(ask().size(), 1);
  } else {
    // A query the source does not serve throws rather than returning an empty list.
    EXPECT_THROW(ask(), std::runtime_error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, Queries,
    testing::Values(QueryCase{".", "root\\cimv2", "SELECT * FROM Win32_Processor", true},
                    QueryCase{"", "root\\cimv2", "SELECT * FROM Win32_Processor", true},
                    QueryCase{"LocalHost", "root\\cimv2", "SELECT * FROM Win32_Processor", true},
                    QueryCase{"SERVEUR", "root\\cimv2", "SELECT * FROM Win32_Processor", false},
                    QueryCase{".", "ROOT\\CIMV2", "select * from win32_bios", true},
                    QueryCase{".", "root/cimv2", "  SELECT  *  FROM  Win32_OperatingSystem ", true},
                    QueryCase{".", "root\\default", "SELECT * FROM Win32_Processor", false},
                    QueryCase{".", "root\\cimv2", "SELECT * FROM Win32_DiskDrive", false},
                    QueryCase{".", "root\\cimv2", "SELECT Caption FROM Win32_OperatingSystem", false},
                    QueryCase{".", "root\\cimv2", "", false}),
    [](const auto& instance) {
      // All three fields go into the name so that every case gets a distinct one.
      return caseName(std::string(instance.param.host) + "_" + instance.param.namespacePath + "_" + instance.param.wql);
    });

}  // namespace

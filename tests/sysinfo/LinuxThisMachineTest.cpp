/*
 * Checks the Linux management source against the running machine rather than fixtures. Each test
 * activates a probe over a fresh LinuxWmiSource, expects exactly one object, and compares its
 * fields with what shell commands, /etc/os-release, sysfs or /proc/cpuinfo report. The helpers
 * read command output and cpuinfo fields, and apply the text escaping that the probes keep, so
 * that both sides are compared in the same form.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <QFile>
#include <QRegularExpression>

#include "platform/wmi/LinuxWmiSource.h"
#include "sysinfo/BiosInfo.h"
#include "sysinfo/OperatingSystemInfo.h"
#include "sysinfo/ProcessorInfo.h"

// The real machine, checked against what its own tools say.
namespace {

// Runs the command through the shell and gathers its standard output only; stderr is not captured.
// Lines longer than the 256-byte buffer arrive in pieces but are concatenated unchanged. A command
// that cannot start yields an empty string, and the result is trimmed so the final newline does
// not count.
QString commandOutput(const char* command) {
  std::string output;
  if (FILE* pipe = popen(command, "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  return QString::fromUtf8(output).trimmed();
}

// How the text form writes a text value, which the probes keep as it is.
QString escaped(QString value) {
  return value.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
}

// Returns the trimmed text after the first colon of the first line whose trimmed key matches
// exactly, so "model" never matches "model name" and only the first processor's block is used.
// Returns empty when the file is unreadable or the key is absent.
QString cpuinfoField(const char* key) {
  QFile file(QStringLiteral("/proc/cpuinfo"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    const qsizetype colon = line.indexOf(u':');
    if (colon >= 0 && line.left(colon).trimmed() == QLatin1String(key)) return line.mid(colon + 1).trimmed();
  }
  return QString();
}

TEST(ThisMachine, OperatingSystemValuesMatchItsOwnTools) {
  LinuxWmiSource source;
  TOperatingSystemInfo os(source);
  os.SetActive(true);
  ASSERT_EQ(os.ObjectsCount(), 1);
  const auto& v = os.OperatingSystemProperties();
  EXPECT_FALSE(v.Caption.isEmpty());
  // Sourcing os-release in a shell lets the shell resolve its quoting, and the value is then
  // escaped the way the probe keeps it.
  EXPECT_EQ(v.Caption, escaped(commandOutput(". /etc/os-release && printf %s \"$PRETTY_NAME\"")));
  EXPECT_EQ(v.BuildNumber, commandOutput("uname -r"));
  EXPECT_FALSE(v.CSName.isEmpty());
  EXPECT_EQ(v.CSName, commandOutput("uname -n"));
  EXPECT_FALSE(v.OSArchitecture.isEmpty());
  if (QFile::exists(QStringLiteral("/etc/machine-id"))) {
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(v.SerialNumber)
                    .hasMatch())
        << v.SerialNumber.toStdString();
    const QString machineId = commandOutput("cat /etc/machine-id");
    // With its dashes removed, the serial must not contain the machine id's text.
    EXPECT_FALSE(QString(v.SerialNumber).remove(u'-').contains(machineId, Qt::CaseInsensitive));
  }
}

TEST(ThisMachine, BiosNameComesFromTheFirmwareTables) {
  LinuxWmiSource source;
  TBiosInfo bios(source);
  bios.SetActive(true);
  ASSERT_EQ(bios.ObjectsCount(), 1);
  const QString vendor = commandOutput("cat /sys/class/dmi/id/bios_vendor 2>/dev/null");
  // A machine without DMI tables (a container, or most ARM boards) has no vendor file; the probe
  // must then give an empty name rather than a guess.
  if (vendor.isEmpty()) {
    EXPECT_TRUE(bios.BiosProperties().Name.isEmpty());  // no firmware tables here
  } else {
    EXPECT_TRUE(bios.BiosProperties().Name.startsWith(escaped(vendor)));
  }
}

#if defined(__x86_64__) || defined(__i386__)
// The signature half of the identifier holds the family, model and stepping
// the kernel shows.
TEST(ThisMachine, ProcessorIdCarriesTheSignatureTheKernelShows) {
  LinuxWmiSource source;
  TProcessorInfo cpu(source);
  cpu.SetActive(true);
  ASSERT_EQ(cpu.ObjectsCount(), 1);
  const QString id = cpu.ProcessorProperties().ProcessorId;
  ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(id).hasMatch()) << id.toStdString();
  // The last eight hex digits are the signature word. For 000906EA: base family 6, model 0xE |
  // 0x90 = 158, stepping 0xA = 10.
  const quint32 eax = id.right(8).toUInt(nullptr, 16);
  const quint32 baseFamily = (eax >> 8) & 0xF;
  // The extended family bits are added only when the base family is 0xF, and the extended model
  // bits only for families 6 and 0xF.
  const quint32 family = baseFamily == 0xF ? baseFamily + ((eax >> 20) & 0xFF) : baseFamily;
  const quint32 model =
      (baseFamily == 0x6 || baseFamily == 0xF) ? ((eax >> 4) & 0xF) | ((eax >> 12) & 0xF0) : (eax >> 4) & 0xF;
  EXPECT_EQ(QString::number(family), cpuinfoField("cpu family"));
  EXPECT_EQ(QString::number(model), cpuinfoField("model"));
  const QString stepping = cpuinfoField("stepping");
  // Some kernels or virtual machines leave stepping out or print "unknown", so it is compared only
  // when it is given.
  if (!stepping.isEmpty() && stepping != u"unknown") {
    EXPECT_EQ(QString::number(eax & 0xF), stepping);
  }
}
#endif

}  // namespace

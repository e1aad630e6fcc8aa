#pragma once

#include <memory>

#include <QString>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/InstallerSignature.h"
#include "platform/ProxyResolver.h"
#include "platform/Shell.h"
#include "platform/WmiSource.h"

// The adapters that differ from one system to the other. Each system makes
// its own in a file of its own beside this one (LinuxAdapters.cpp,
// WindowsAdapters.cpp); the build takes the one of the system it builds for.
struct SystemAdapters {
  std::unique_ptr<Files> files;
  std::unique_ptr<IniFile> ini;
  std::unique_ptr<WmiSource> wmi;
  std::unique_ptr<CodePage> codePage;
  std::unique_ptr<InstallerSignature> installerSignature;
  // The workstation's proxies, for the update check and the download.
  std::unique_ptr<ProxyResolver> proxyResolver;
};
SystemAdapters makeSystemAdapters();

// The check of a downloaded installer against a publisher pin (the build's
// in makeSystemAdapters): Authenticode on Windows, a CMS wrapper on Linux.
std::unique_ptr<InstallerSignature> makeInstallerSignature(const QString& publisherPin);

// The system's shell: open a document, start a program with administrator
// rights.
std::unique_ptr<Shell> makeSystemShell();

// The machine-wide application-data folder (CAD): a build setting on Linux,
// the shell's ProgramData on Windows; empty when the system cannot give it.
QString systemCommonAppData();

// The user's own folder for the files they save: the shell's Documents on
// Windows, the home folder on Linux; empty when the system cannot give it.
QString systemUserDocuments();

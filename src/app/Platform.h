#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "product/Product.h"

class View;
class CardLibrary;
class ConfigDatabase;
class IniFile;
class XmlDocument;
class HttpClient;
class Downloader;
class Shell;
class WmiSource;
class Files;
class Clock;
class Folders;
class CodePage;
class InstallerSignature;

// The platform services the application object works through. Whoever
// builds a Tppal owns them and keeps them alive as long as it.
struct Platform {
  View* view = nullptr;
  CardLibrary* card = nullptr;
  ConfigDatabase* db = nullptr;
  IniFile* ini = nullptr;
  std::function<std::unique_ptr<XmlDocument>()> newXmlDocument;
  HttpClient* http = nullptr;
  Downloader* downloader = nullptr;
  Shell* shell = nullptr;
  WmiSource* wmi = nullptr;
  Files* files = nullptr;
  Clock* clock = nullptr;
  Folders* folders = nullptr;
  CodePage* codePage = nullptr;  // the card library's texts
  // Whether a downloaded installer is our publisher's, before it is started.
  const InstallerSignature* installerSignature = nullptr;
  // Deployment data: the product web site's update page and home page.
  QString updateUrl;
  QString siteUrl;
  // The program's version: the build's own; a test gives another to show
  // that it is the one the program uses.
  QString version = product::kVersion;
};

#pragma once

#include <chrono>
#include <optional>

#include <QString>

#include "product/Product.h"

// Where a program start takes its folders and URLs from: the system's own,
// or the options of the terminal runner and the tests.
struct PlatformOptions {
  QString commonData;  // empty: the system's machine-wide data folder (CAD)
  QString programDir;  // empty: the executable's own folder
  QString iniFile;     // empty: the build's fixed path, or under commonData when that was given
  QString documents;   // empty: the user's (Documents on Windows, the home folder on Linux)
  QString updateUrl = product::kUpdateUrl;
  QString siteUrl = product::kSiteUrl;
  // Tests of the terminal runner only: a shorter wait between the
  // downloader's tries than its 5 seconds.
  std::optional<std::chrono::milliseconds> downloadRetryDelay;
};

// The options completed with the system's own folders: the machine-wide data
// folder, the program's folder and the card library's settings file.
PlatformOptions withSystemFolders(PlatformOptions options);

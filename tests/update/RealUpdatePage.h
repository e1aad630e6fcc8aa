#pragma once

#include <memory>
#include <string>

#include "UpdateSite.h"
#include "platform/downloader/CurlDownloader.h"
#include "platform/http/CurlHttpClient.h"
#include "support/TestPlatform.h"

// The window on the test platform with the real HTTP client and downloader,
// both asking `proxies` (when given; else direct) for their way, the update
// page offering an update from the local update site, which serves
// `installer` as velna-last.exe. The clock stands at the signing tests'
// "now", around which their certificates are valid.
class RealUpdatePage {
 public:
  explicit RealUpdatePage(const std::string& installer, const ProxyResolver* proxies = nullptr);

  TestPlatform t;
  UpdateSite site{TestCertificate::make("localhost")};
  CurlHttpClient http;
  CurlDownloader downloader;
  std::unique_ptr<Tppal> ppal;
};

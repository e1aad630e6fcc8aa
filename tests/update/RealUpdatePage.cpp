/*
 * Sets up the update site to answer "update" and serve the installer as velna-last.exe, then
 * builds and creates the window on the test platform with the real client and downloader in place
 * of the scripted ones.
 */
#include "RealUpdatePage.h"

#include <chrono>

#include "support/SigningMaterial.h"
#include "support/http/EventLoop.h"

RealUpdatePage::RealUpdatePage(const std::string& installer, const ProxyResolver* proxies)
    : http([this] { t.view.pump(); }, proxies) {
  ensureCoreApplication();
  site.answer(200, "update");
  site.installer().setDisposition("attachment; filename=\"velna-last.exe\"");
  site.installer().setContent(installer);
  t.clock.at = signing::now();
  Platform services = t.services();
  services.http = &http;
  services.downloader = &downloader;
  services.updateUrl = QString::fromStdString(site.pageUrl());
  ppal = std::make_unique<Tppal>(services);
  ppal->FormCreate();
  downloader.setRetryDelayForTesting(std::chrono::milliseconds(20));
  downloader.setProxyResolver(proxies);
}

/*
 * Asks the server about the file with a body-less request (CURLOPT_NOBODY) before any byte is
 * fetched. It fills ResourceInfo with the announced size, range support and Content-Disposition
 * name, taken from the headers that configureDownloadRequest captures.
 */
#include "platform/downloader/ResourceProbe.h"

#include "platform/downloader/DownloadRequest.h"
#include "platform/downloader/LocalFileName.h"
#include "platform/http/CurlHandles.h"
#include "platform/http/ProxyRoutes.h"

AttemptResult probeResource(const DownloadSettings& settings, const std::function<bool()>& keepGoing,
                            ResourceInfo* info) {
  *info = ResourceInfo{};
  CurlMultiPtr multi = makeCurlMulti();
  CurlEasyPtr easy = makeCurlEasy();
  ResponseHeaders headers;
  configureDownloadRequest(easy.get(), settings, settings.url.toUtf8(), &headers);
  curl_easy_setopt(easy.get(), CURLOPT_NOBODY, 1L);

  CurlDriver driver(multi.get(), easy.get());
  driver.setIdleTimeout(settings.networkTimeout);
  const CurlDriver::Outcome outcome = driver.run(kStopCheckInterval, keepGoing);
  // A proxy's 407 is no answer of the server's.
  if (outcome.code == CURLE_HTTP_RETURNED_ERROR && !outcome.aborted && !outcome.timedOut &&
      !proxyAskedIdentification(easy.get(), settings.route))
    return AttemptResult::done();
  if (!outcome.succeeded()) return classifyFailure(easy.get(), settings.route, driver, outcome);

  curl_off_t length = -1;
  curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // libcurl reports -1 when the answer had no Content-Length.
  info->size = length;
  info->acceptsRanges = headers.acceptsRanges;
  info->serverFileName = dispositionFileName(headers.contentDisposition);
  return AttemptResult::done();
}

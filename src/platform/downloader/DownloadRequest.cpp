/*
 * Builds and reads the libcurl requests that every transfer makes. configureDownloadRequest sets
 * the shared options and points the header callback at a ResponseHeaders. onHeaderLine fills that
 * struct line by line as libcurl delivers headers, and parseContentRange reads the Content-Range
 * it keeps. After a request fails, classifyFailure turns the driver's outcome and the handle's
 * info into an AttemptResult: retried, failed, cancelled or marked as an unreachable proxy. The
 * ResponseHeaders passed in must outlive the request, because libcurl writes to it while the
 * transfer runs.
 */
#include "platform/downloader/DownloadRequest.h"

#include <QList>

#include "platform/downloader/ErrorTexts.h"
#include "platform/http/CertificatePolicy.h"
#include "platform/http/ProxyRoutes.h"
#include "platform/http/RedirectPolicy.h"

// libcurl calls this once for each header line, the status line included. Every path returns size
// * count, which tells libcurl the line was consumed, so no header ever aborts the transfer.
size_t ResponseHeaders::onHeaderLine(char* data, size_t size, size_t count, void* target) {
  auto* headers = static_cast<ResponseHeaders*>(target);
  const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
  // A status line opens a new response, for instance after a redirect. The fields of the earlier
  // response are dropped, which leaves only the last response's headers.
  if (line.startsWith("HTTP/")) {
    *headers = ResponseHeaders{};
    return size * count;
  }
  const qsizetype colon = line.indexOf(':');
  // The blank line that ends the headers has no colon and is skipped. So is any line that has no
  // name before its colon.
  if (colon <= 0) return size * count;
  const QByteArray name = line.left(colon).trimmed().toLower();
  const QByteArray value = line.mid(colon + 1).trimmed();
  // Names are compared in lowercase. For Accept-Ranges, the value is lowercased and split on
  // commas, and one piece must be exactly bytes.
  if (name == "accept-ranges")
    headers->acceptsRanges = value.toLower().split(',').contains("bytes");
  else if (name == "transfer-encoding")
    headers->chunked = value.toLower().contains("chunked");
  else if (name == "content-disposition")
    headers->contentDisposition = value;
  else if (name == "content-range")
    headers->contentRange = value;
  return size * count;
}

ContentRange parseContentRange(const QByteArray& value) {
  ContentRange range;
  const QByteArray text = value.trimmed();
  if (!text.toLower().startsWith("bytes ")) return range;
  const QByteArray byteRange = text.mid(6).trimmed();
  const qsizetype dash = byteRange.indexOf('-');
  const qsizetype slash = byteRange.indexOf('/');
  if (dash <= 0 || slash < dash) return range;
  bool firstOk = false, lastOk = false, totalOk = true;
  range.first = byteRange.left(dash).toLongLong(&firstOk);
  range.last = byteRange.mid(dash + 1, slash - dash - 1).toLongLong(&lastOk);
  const QByteArray total = byteRange.mid(slash + 1);
  if (total != "*") range.total = total.toLongLong(&totalOk);
  range.valid = firstOk && lastOk && totalOk && range.first >= 0 && range.last >= range.first;
  return range;
}

void configureDownloadRequest(CURL* easy, const DownloadSettings& settings, const QByteArray& url,
                              ResponseHeaders* headers) {
  curl_easy_setopt(easy, CURLOPT_URL, url.constData());
  // Only http and https are accepted for this request.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  applyRedirectPolicy(easy, url);
  // Stops libcurl from using signals, which matters because several transfer threads run libcurl
  // at once.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.internetAgent.constData());
  // Statuses of 400 and above end the request with CURLE_HTTP_RETURNED_ERROR instead of delivering
  // the error body. classifyFailure and probeResource both rely on that code.
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  // This covers connecting only. Callers set the idle time-out on the CurlDriver.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.networkTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &ResponseHeaders::onHeaderLine);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, headers);
  applyCertificatePolicy(easy);
  applyProxyRoute(easy, settings.route);
}

namespace {

// The codes listed fail the same way on every try, so they end the transfer. Every other code is
// retried, including codes this switch does not name.
bool worthRetrying(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:  // also a redirect to a protocol refused
    case CURLE_URL_MALFORMAT:
    case CURLE_WEIRD_SERVER_REPLY:  // a malformed answer, a NUL byte in a header among others
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_WRITE_ERROR:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT:
      return false;
    default:
      return true;
  }
}

}  // namespace

// The checks run from most specific to least. Cancellation comes first, then the proxy's own
// refusals, which would otherwise pass for server or network faults, then time-outs, and only then
// the libcurl code.
AttemptResult classifyFailure(CURL* easy, const ProxyRoute& route, const CurlDriver& driver,
                              const CurlDriver::Outcome& outcome) {
  if (outcome.aborted) return AttemptResult::cancelled();
  const QString technical = QString::fromStdString(driver.describe(outcome));
  // Asked again, the proxy would ask again.
  if (proxyAskedIdentification(easy, route))
    return AttemptResult::fail(download_text::proxyIdentificationRequired(route.hostAndPort()), 407);
  if (proxyUnreachable(easy, outcome.code, route))
    return AttemptResult::unreachableProxy(download_text::proxyUnreachable(route.hostAndPort(), technical),
                                           outcome.code);
  const QString reason = outcome.code == CURLE_WEIRD_SERVER_REPLY ? download_text::badAnswer(technical)
                                                                  : download_text::transferFailed(technical);
  // A time-out seen by the driver is retried under CURLE_OPERATION_TIMEDOUT, whatever code libcurl
  // returned.
  if (outcome.timedOut || outcome.overTime) return AttemptResult::retry(reason, CURLE_OPERATION_TIMEDOUT);
  long redirects = 0;
  curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
  const char* location = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &location);
  // An unsupported protocol after at least one redirect means a redirect led away from http and
  // https. The effective URL then names where it led.
  if (outcome.code == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0 && location)
    return AttemptResult::fail(download_text::insecureRedirect(QString::fromUtf8(location)), outcome.code);
  if (outcome.code == CURLE_HTTP_RETURNED_ERROR) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    const QString text =
        download_text::serverDidNotServe(QStringLiteral("The server answered with HTTP status %1").arg(status));
    // Example: 500, 503, 408 and 429 are retried, while 404 or 403 fail at once.
    const bool transient = status >= 500 || status == 408 || status == 429;
    return transient ? AttemptResult::retry(text, static_cast<int>(status))
                     : AttemptResult::fail(text, static_cast<int>(status));
  }
  return worthRetrying(outcome.code) ? AttemptResult::retry(reason, outcome.code)
                                     : AttemptResult::fail(reason, outcome.code);
}

/*
 * Posts a URL-encoded form through libcurl and returns the answer's body, trying each proxy route
 * of a plan in turn. post() marks the client busy and finds the plan while pumping. exchange()
 * then sets up the single reused easy handle and runs it through CurlDriver, calling the pump
 * between short waits. A close() from inside that pump only sets a flag that the wait loop reads,
 * and the handles are released once the exchange has unwound. Failures end in HttpError; an
 * unreachable proxy moves on to the next route until the last one.
 */
#include "platform/http/CurlHttpClient.h"

#include "platform/http/CertificatePolicy.h"
#include "platform/http/CurlDriver.h"
#include "platform/http/CurlHandles.h"
#include "platform/http/ProxyRoutes.h"
#include "platform/http/RedirectPolicy.h"

// Released easy handle first, then the multi handle, then the header list
// the easy handle pointed to (members end in reverse order).
struct CurlHttpClient::Connection {
  CurlSlistPtr headers;
  CurlMultiPtr multi = makeCurlMulti();
  CurlEasyPtr easy = makeCurlEasy();
};

struct CurlHttpClient::Answer {
  QByteArray body;
  bool tooLong = false;  // the server sent more than kMaxAnswerBytes
};

// libcurl hands the body over in pieces. The check subtracts the size already held from the limit
// rather than adding, so it cannot overflow. With a limit of 100 and 90 bytes held, a 20-byte
// piece is refused. Returning a count other than size*count makes libcurl stop with a write error.
size_t CurlHttpClient::onAnswerData(char* data, size_t size, size_t count, void* target) {
  auto* answer = static_cast<Answer*>(target);
  const qsizetype length = static_cast<qsizetype>(size * count);
  if (length > kMaxAnswerBytes - answer->body.size()) {
    answer->tooLong = true;
    return 0;  // ends the transfer
  }
  answer->body.append(data, length);
  return size * count;
}

namespace {

QByteArray escaped(CURL* easy, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // curl_easy_escape percent-encodes the UTF-8 bytes into memory it allocates; that memory is
  // copied and then freed with curl_free.
  char* escapedText = curl_easy_escape(easy, utf8.constData(), static_cast<int>(utf8.size()));
  if (!escapedText) throw HttpError("out of memory while encoding the form");
  QByteArray result(escapedText);
  curl_free(escapedText);
  return result;
}

QByteArray encodedForm(CURL* easy, const std::vector<std::pair<QString, QString>>& fields) {
  QByteArray form;
  for (const auto& [name, value] : fields) {
    // Pairs are joined with '&' in the order they were first set, for example a=1&b=x%20y.
    if (!form.isEmpty()) form += '&';
    form += escaped(easy, name) + '=' + escaped(easy, value);
  }
  return form;
}

// The proxy of a route could not be reached: the plan's next route is tried.
class ProxyUnreachableError : public HttpError {
 public:
  using HttpError::HttpError;
};

}  // namespace

CurlHttpClient::CurlHttpClient(std::function<void()> pump, const ProxyResolver* resolver)
    : pump_(std::move(pump)), resolver_(resolver) {}

CurlHttpClient::~CurlHttpClient() = default;

// A busy client counts as connected even before any connection exists, such as during proxy
// discovery.
bool CurlHttpClient::isConnected() const { return exchanging_ || connection_ != nullptr; }

// Setting an existing name again replaces its value in place, so the field keeps its first
// position in the form.
void CurlHttpClient::setFormField(const QString& name, const QString& value) {
  for (auto& field : fields_) {
    if (field.first == name) {
      field.second = value;
      return;
    }
  }
  fields_.emplace_back(name, value);
}

void CurlHttpClient::post(const QString& url, QByteArray& body) {
  // A post made from inside the pump of a running exchange is refused, because the handles are in
  // use further up the stack.
  if (exchanging_) throw HttpError("An exchange is already in progress");
  lastUse_ = ProxyUse{};
  Answer answer;
  try {
    exchangeThroughPlan(url, answer);
  } catch (...) {
    // By the time this runs, the exchange's guard has cleared exchanging_, so the release goes
    // through and the next post starts on a fresh connection.
    releaseConnection();
    throw;
  }
  // The caller's body is replaced only on success.
  body = answer.body;
}

void CurlHttpClient::exchangeThroughPlan(const QString& url, Answer& answer) {
  // From the proxy discovery on, the client is busy: a second post is
  // refused and close() ends this one.
  exchanging_ = true;
  closeRequested_ = false;
  // The guard clears exchanging_ on every way out, whether by return or by throw.
  struct EndOfExchange {
    bool& flag;
    ~EndOfExchange() { flag = false; }
  } endOfExchange{exchanging_};

  // The time limit counts from here, so proxy discovery and every route tried share one budget.
  const Clock::time_point started = Clock::now();
  const ProxyPlan plan = resolver_ ? planWhilePumping(*resolver_, url, pump_, kPumpInterval) : ProxyPlan{};
  // A close() during the discovery pump ends the post before any route is tried.
  if (closeRequested_) throw HttpError("The connection was closed during the exchange");
  const QList<ProxyRoute> routes = routesToTry(plan);
  for (qsizetype index = 0; index < routes.size(); ++index) {
    const ProxyRoute& route = routes[index];
    lastUse_ = {plan.source, route.hostAndPort(), ProxyUse::Outcome::Reached};
    // Each route starts with an empty answer, so no partial body from a failed route is carried
    // over.
    answer = Answer{};
    try {
      exchange(url, route, started, answer);
      return;
    } catch (const ProxyUnreachableError&) {
      lastUse_.outcome = ProxyUse::Outcome::ProxyUnreachable;
      // Only the last route's unreachable error leaves the loop. Any other HttpError leaves at
      // once without trying the remaining routes.
      if (index + 1 == routes.size()) throw;
    }
  }
}

void CurlHttpClient::exchange(const QString& url, const ProxyRoute& route, Clock::time_point started, Answer& answer) {
  // What is left of the whole budget: with a 30000 ms limit and 12000 ms already spent, this route
  // gets 18000 ms.
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(exchangeTimeLimit_ - (Clock::now() - started));
  if (left <= std::chrono::milliseconds::zero())
    throw HttpError("The exchange took longer than its limit of " + std::to_string(exchangeTimeLimit_.count()) + " ms");
  if (!connection_) {
    connection_ = std::make_unique<Connection>();
  } else {
    curl_easy_reset(connection_->easy.get());  // keeps the open connection for reuse
  }
  configureRequest(url.toUtf8(), encodedForm(connection_->easy.get(), fields_), answer);
  applyProxyRoute(connection_->easy.get(), route);

  CurlDriver driver(connection_->multi.get(), connection_->easy.get());
  driver.setIdleTimeout(networkTimeout_);
  driver.setTimeLimit(left);
  // The pump runs between waits of at most kPumpInterval. A close() it triggers is seen at the
  // next return and abandons the transfer.
  const CurlDriver::Outcome outcome = driver.run(kPumpInterval, [this] {
    if (pump_) pump_();
    return !closeRequested_;
  });
  if (outcome.aborted) throw HttpError("The connection was closed during the exchange");
  // This is checked before the outcome, because refusing a piece also fails the transfer with a
  // write error, which would otherwise read as an ordinary failure.
  if (answer.tooLong)
    throw HttpError("The answer of the server is longer than " + std::to_string(kMaxAnswerBytes) + " bytes");
  // A proxy's 407 is reported as such, not as unreachable, so no further route is tried.
  if (proxyAskedIdentification(connection_->easy.get(), route)) {
    lastUse_.outcome = ProxyUse::Outcome::IdentificationRequired;
    throw HttpError("The proxy " + route.hostAndPort().toStdString() + " asked for an identification (HTTP 407)");
  }
  if (!outcome.succeeded()) {
    if (proxyUnreachable(connection_->easy.get(), outcome.code, route))
      throw ProxyUnreachableError(driver.describe(outcome));
    throw HttpError(driver.describe(outcome));
  }

  long status = 0;
  curl_easy_getinfo(connection_->easy.get(), CURLINFO_RESPONSE_CODE, &status);
  // The transfer itself worked; a status of 400 or more still fails the post, and lower statuses
  // pass.
  if (status >= 400) throw HttpError("The server answered with HTTP status " + std::to_string(status));
}

void CurlHttpClient::configureRequest(const QByteArray& url, const QByteArray& form, Answer& answer) {
  CURL* easy = connection_->easy.get();
  CurlSlistPtr& headers = connection_->headers;
  // The previous exchange's header list is freed here, after curl_easy_reset has dropped the
  // handle's pointer to it.
  headers.reset();
  appendHeader(headers, "Content-Type: application/x-www-form-urlencoded");
  appendHeader(headers, "Accept: */*");
  appendHeader(headers, "Expect:");  // small forms go in one piece, no 100-continue round trip

  curl_easy_setopt(easy, CURLOPT_URL, url.constData());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  applyRedirectPolicy(easy, url);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
  // COPYPOSTFIELDS copies the form, so the caller's temporary may go once this returns. The size
  // is set just before it, so libcurl does not measure the data with strlen.
  curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form.constData());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent_.constData());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(networkTimeout_.count()));
  // An announced length past the limit ends the exchange before the body.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlHttpClient::onAnswerData);
  // answer lives in the caller's frame for the whole run; the handle keeps pointing at it until
  // the next reset.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
  applyCertificatePolicy(easy);
}

void CurlHttpClient::close() {
  if (exchanging_) {
    // Called from the pump while our own exchange is waiting further up the
    // stack: the handles are in use there, so ask that exchange to end and
    // let it release them.
    closeRequested_ = true;
    return;
  }
  releaseConnection();
}

void CurlHttpClient::releaseConnection() {
  // While an exchange runs, its handles stay alive; close() has set the flag for it instead.
  if (exchanging_) return;
  connection_.reset();
}

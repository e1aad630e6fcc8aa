#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/HttpClient.h"

// Form posts over HTTP(S) on libcurl. The client is used on the window thread:
// while it waits for the network it calls the pump it was given every few
// milliseconds, so the window stays alive. The pump may call back into the
// client; a second post during an exchange is refused with HttpError, and
// close() during an exchange ends that exchange with HttpError.
//
// The server is trusted no further than its host name (see
// CertificatePolicy.h), so what it can make the client do is bounded: the
// answer is read up to kMaxAnswerBytes, and a whole exchange, redirects
// included, ends within kExchangeTimeLimit however slowly the bytes come.
//
// Each exchange goes the way the proxy resolver gives for the address (its
// discovery counted in the time limit), trying the plan's routes in order
// while a proxy cannot be reached. Without a resolver it goes direct.
class CurlHttpClient : public HttpClient {
 public:
  static constexpr const char* kDefaultUserAgent = "Mozilla/4.0 (compatible; MORVEK)";
  static constexpr std::chrono::milliseconds kDefaultNetworkTimeout{60000};
  static constexpr std::chrono::milliseconds kExchangeTimeLimit{90000};
  static constexpr qsizetype kMaxAnswerBytes = 64 * 1024;
  static constexpr std::chrono::milliseconds kPumpInterval{20};

  // The resolver, when given, must outlive the client.
  explicit CurlHttpClient(std::function<void()> pump, const ProxyResolver* resolver = nullptr);
  ~CurlHttpClient() override;

  bool isConnected() const override;
  void setFormField(const QString& name, const QString& value) override;
  void post(const QString& url, QByteArray& body) override;
  void close() override;
  ProxyUse lastProxyUse() const override { return lastUse_; }

  // Tests only: a shorter network wait than the program's 60 seconds, and a
  // shorter limit on a whole exchange than its 90 seconds.
  void setNetworkTimeoutForTesting(std::chrono::milliseconds timeout) { networkTimeout_ = timeout; }
  void setExchangeTimeLimitForTesting(std::chrono::milliseconds limit) { exchangeTimeLimit_ = limit; }

 private:
  struct Answer;
  // The libcurl handles of the open connection, kept between exchanges.
  struct Connection;
  using Clock = std::chrono::steady_clock;
  static size_t onAnswerData(char* data, size_t size, size_t count, void* answer);
  void configureRequest(const QByteArray& url, const QByteArray& form, Answer& answer);
  void exchangeThroughPlan(const QString& url, Answer& answer);
  void exchange(const QString& url, const ProxyRoute& route, Clock::time_point started, Answer& answer);
  void releaseConnection();

  std::function<void()> pump_;
  const ProxyResolver* resolver_;
  ProxyUse lastUse_;
  std::vector<std::pair<QString, QString>> fields_;
  const QByteArray userAgent_ = kDefaultUserAgent;
  std::chrono::milliseconds networkTimeout_ = kDefaultNetworkTimeout;
  std::chrono::milliseconds exchangeTimeLimit_ = kExchangeTimeLimit;
  std::unique_ptr<Connection> connection_;  // null while no connection is open
  bool exchanging_ = false;
  bool closeRequested_ = false;
};

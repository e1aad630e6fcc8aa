/*
 * Holds a TLS context with the test certificate and its key, and a loopback listener served by one
 * thread. That thread runs serve, which takes connections one at a time and hands each to answer.
 * answer completes the handshake, reads up to the blank line that ends the headers, counts the
 * request, and writes the fixed answer.
 */
#include "support/http/RawHttpsServer.h"

#include <stdexcept>

#include "support/http/LoopbackSocket.h"

RawHttpsServer::RawHttpsServer(const TestCertificate& certificate, std::string answer) : answer_(std::move(answer)) {
  context_ = SSL_CTX_new(TLS_server_method());
  if (!context_ || SSL_CTX_use_certificate(context_, certificate.certificate.get()) != 1 ||
      SSL_CTX_use_PrivateKey(context_, certificate.key.get()) != 1)
    throw std::runtime_error("the raw test server has no valid TLS set-up");
  const LoopbackListener listener = listenOnLoopback(8);
  listener_ = listener.socket;
  port_ = listener.port;
  // The thread starts last, once the context, listener and port it uses are set.
  thread_ = std::thread([this] { serve(); });
}

RawHttpsServer::~RawHttpsServer() {
  stopping_ = true;
  // serve polls for at most 50 ms between checks of stopping_, so the join returns promptly. It
  // must come before the listener and context are freed, since the thread uses both.
  if (thread_.joinable()) thread_.join();
  closeSocket(listener_);
  SSL_CTX_free(context_);
}

std::string RawHttpsServer::url(const std::string& path) const {
  return "https://localhost:" + std::to_string(port_) + path;
}

void RawHttpsServer::serve() {
  while (!stopping_) {
    // A client that stops talking cannot hold the server.
    const std::optional<SocketHandle> connection = acceptWithin(listener_, 50, 5);
    if (!connection) continue;
    answer(*connection);
    closeSocket(*connection);
  }
}

void RawHttpsServer::answer(SocketHandle connection) {
  SSL* tls = SSL_new(context_);
  SSL_set_fd(tls, static_cast<int>(connection));  // OpenSSL takes a Windows socket as an int too
  if (SSL_accept(tls) == 1) {
    std::string request;
    char buffer[4096];
    // Only the headers are read; anything after the blank line is ignored.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const int got = SSL_read(tls, buffer, sizeof buffer);
      if (got <= 0) break;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    // A read that failed or closed before the headers ended leaves the request uncounted and
    // unanswered.
    if (request.find("\r\n\r\n") != std::string::npos) {
      ++requests_;
      SSL_write(tls, answer_.data(), static_cast<int>(answer_.size()));
      SSL_shutdown(tls);
    }
  }
  SSL_free(tls);
}

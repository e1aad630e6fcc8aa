/*
 * Tests the blocking HTTPS client by posting to a local HTTPS server whose update page records
 * each request and answers as the test sets it. The fixture starts one server for each test and
 * installs the same page on it and on any extra server a test starts. Each test sets the answer
 * with answer(), answerInChunks() or holdAnswers(), runs one or more posts through a fresh client,
 * and then checks the returned body, the thrown HttpError and isConnected(). It also checks what
 * the server saw through requests(). The pump callback passed to the client runs while the client
 * waits on the network, so tests use it to call back into the same client.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/http/CurlHttpClient.h"
#include "support/http/EventLoop.h"
#include "support/http/LocalHttpsServer.h"

using namespace std::chrono_literals;

namespace {

// One request as the page saw it; hadCookie is true whenever any Cookie header arrived, whatever
// its value.
struct RecordedRequest {
  std::string method;
  std::string body;
  std::string contentType;
  std::string accept;
  std::string userAgent;
  bool hadCookie = false;
};

// The update page of a test server: records each request and answers with
// the status and body the test chose, optionally after holding the answer,
// with its length or in chunks. /hop/N redirects to /hop/N-1, and /hop/0 to
// the page, keeping the post a post.
class UpdatePage {
 public:
  void install(httplib::Server& server) {
    // The request is recorded before the hold, so it counts even when the client gives up while
    // the answer is held. Every answer sets a cookie, which gives the client one it could send
    // back on its next post.
    server.Post("/check", [this](const httplib::Request& request, httplib::Response& response) {
      record(request);
      hold();
      std::lock_guard lock(mutex_);
      response.status = status_;
      response.set_header("Set-Cookie", "session=abc; Path=/");
      if (!chunked_) {
        response.set_content(body_, "text/html");
        return;
      }
      // The provider captures a copy of body_ taken under the lock, so a later answer() cannot
      // change a response already being sent. The offset is the number of bytes sent so far, and
      // each call writes at most 4096, so 65537 bytes go out as 16 full pieces and then 1 byte.
      response.set_chunked_content_provider("text/html", [body = body_](std::size_t offset, httplib::DataSink& sink) {
        if (offset < body.size())
          return sink.write(body.data() + offset, std::min<std::size_t>(body.size() - offset, 4096));
        sink.done();
        return true;
      });
    });
    // 307 keeps the method and body by HTTP rule. /hop/2 goes to /hop/1, then /hop/0, then /check:
    // three redirects. This route records nothing, so only a request that reaches /check appears
    // in requests().
    server.Post(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      const int left = std::stoi(request.matches[1]);
      response.set_redirect(left == 0 ? "/check" : "/hop/" + std::to_string(left - 1), 307);
    });
  }
  void answerInChunks(bool chunked) {
    std::lock_guard lock(mutex_);
    chunked_ = chunked;
  }
  void answer(int status, const std::string& body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = body;
  }
  // Holds every answer until release() or `duration` passed.
  void holdAnswers(std::chrono::milliseconds duration) {
    std::lock_guard lock(mutex_);
    holdFor_ = duration;
    // Cleared here, so every answer from now on waits in hold() until release() sets it again or
    // the duration runs out.
    released_ = false;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    // Notifies after the lock is dropped, so woken handlers can take the mutex at once; the
    // predicate in hold() sees released_ set.
    wake_.notify_all();
  }
  // Returns a copy, so callers can read it while server threads keep appending.
  std::vector<RecordedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void record(const httplib::Request& request) {
    std::lock_guard lock(mutex_);
    requests_.push_back({request.method, request.body, request.get_header_value("Content-Type"),
                         request.get_header_value("Accept"), request.get_header_value("User-Agent"),
                         request.has_header("Cookie")});
  }
  // The predicate makes the wait return at once when released_ is true or holdFor_ is zero.
  // Otherwise it waits up to holdFor_, and the answer is sent either way.
  void hold() {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, holdFor_, [this] { return released_; });
  }

  // One mutex guards every field below; it is mutable so that requests() can lock it while const.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  int status_ = 200;
  std::string body_ = "ok";
  bool chunked_ = false;
  std::chrono::milliseconds holdFor_{0};
  // Starts true, so answers are never held until holdAnswers() is called.
  bool released_ = true;
  std::vector<RecordedRequest> requests_;
};

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureCoreApplication(); }

  void SetUp() override { server_ = startServer(TestCertificate::make("localhost")); }
  // Wakes any handler still waiting in hold(), so it returns rather than sitting out a hold of up
  // to 60 s.
  void TearDown() override { page_.release(); }

  // Every server gets the same page, so requests to any of them land in one record.
  std::unique_ptr<LocalHttpsServer> startServer(const TestCertificate& certificate) {
    auto server = std::make_unique<LocalHttpsServer>(certificate);
    page_.install(server->server());
    server->start();
    return server;
  }

  QString checkUrl(const LocalHttpsServer& server) const { return QString::fromStdString(server.url("/check")); }

  void fillUpdateForm(CurlHttpClient& client) {
    client.setFormField(QStringLiteral("logiciel"), QStringLiteral("velna"));
    client.setFormField(QStringLiteral("version"), QStringLiteral(VELNARA_PROJECT_VERSION));
  }

  // Declared before server_, so server_ is destroyed first and no handler can reach a destroyed
  // page.
  UpdatePage page_;
  std::unique_ptr<LocalHttpsServer> server_;
};

TEST_F(HttpClientTest, AnswerBodyReachesTheCallerByteForByte) {
  // The cases include CRLF, an empty answer and a UTF-8 byte-order mark. body starts as "left
  // over", so an empty answer also proves the body is replaced, not appended to.
  for (const std::string answer : {"update", "update\r\n", "Update", "error", "", "\xEF\xBB\xBFupdate"}) {
    SCOPED_TRACE(answer);
    page_.answer(200, answer);
    CurlHttpClient client(nullptr);
    fillUpdateForm(client);
    QByteArray body("left over");
    client.post(checkUrl(*server_), body);
    EXPECT_EQ(body.toStdString(), answer);
  }
}

TEST_F(HttpClientTest, FinalStatusOf400OrMoreIsAnError) {
  // Statuses from 400 up throw and leave the client disconnected; 399 is the edge that must still
  // deliver its body.
  for (const int status : {400, 404, 500, 503}) {
    SCOPED_TRACE(status);
    page_.answer(status, "update");
    CurlHttpClient client(nullptr);
    QByteArray body;
    EXPECT_THROW(client.post(checkUrl(*server_), body), HttpError);
    EXPECT_FALSE(client.isConnected());
  }
  page_.answer(399, "fine");
  CurlHttpClient client(nullptr);
  QByteArray body;
  client.post(checkUrl(*server_), body);
  EXPECT_EQ(body, "fine");
}

// A longer answer ends the exchange as a network error, whether its length
// was announced or not.
TEST_F(HttpClientTest, AnswerIsReadUpTo64KiB) {
  const struct {
    const char* what;
    std::size_t size;
    bool chunked;
    bool read;
  } cases[] = {
      {"64 KiB with its length", 64 * 1024, false, true},
      {"64 KiB in chunks", 64 * 1024, true, true},
      {"a byte more, with its length", 64 * 1024 + 1, false, false},
      {"a byte more, in chunks", 64 * 1024 + 1, true, false},
  };
  for (const auto& answer : cases) {
    SCOPED_TRACE(answer.what);
    // answerInChunks persists on the page, so every case sets it again.
    page_.answer(200, std::string(answer.size, 'u'));
    page_.answerInChunks(answer.chunked);
    CurlHttpClient client(nullptr);
    QByteArray body("left over");
    if (answer.read) {
      client.post(checkUrl(*server_), body);
      EXPECT_EQ(body.size(), static_cast<qsizetype>(answer.size));
    } else {
      EXPECT_THROW(client.post(checkUrl(*server_), body), HttpError);
      // A refused answer leaves the caller's buffer as it was.
      EXPECT_EQ(body, "left over");
      EXPECT_FALSE(client.isConnected());
    }
  }
}

TEST_F(HttpClientTest, RedirectsAreFollowedForAtMostFiveHops) {
  page_.answer(200, "update");
  // hops counts redirects. With 5, the post starts at /hop/4 and passes /hop/3 through /hop/0 to
  // /check, which is five redirects. With 6 it needs a sixth and fails before /check, so only the
  // first run is recorded.
  for (const auto& [hops, followed] : {std::pair{5, true}, std::pair{6, false}}) {
    SCOPED_TRACE(hops);
    CurlHttpClient client(nullptr);
    QByteArray body;
    const QString start = QString::fromStdString(server_->url("/hop/" + std::to_string(hops - 1)));
    if (followed) {
      client.post(start, body);
      EXPECT_EQ(body, "update");
    } else {
      EXPECT_THROW(client.post(start, body), HttpError);
    }
  }
  // The redirects kept the post a post, and the form with it.
  ASSERT_EQ(page_.requests().size(), 1u);
  EXPECT_EQ(page_.requests()[0].method, "POST");
}

TEST_F(HttpClientTest, FormIsPostedUrlEncodedInOrderWithItsHeaders) {
  CurlHttpClient client(nullptr);
  fillUpdateForm(client);
  QByteArray body;
  client.post(checkUrl(*server_), body);

  const std::vector<RecordedRequest> requests = page_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  // The fields go in the order they were first set, joined with '&'.
  EXPECT_EQ(requests[0].body, "logiciel=velna&version=" VELNARA_PROJECT_VERSION);
  EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].accept, "*/*");
  EXPECT_EQ(requests[0].userAgent, "Mozilla/4.0 (compatible; MORVEK)");
}

TEST_F(HttpClientTest, FieldsAreEscapedAndASetFieldKeepsItsPlace) {
  CurlHttpClient client(nullptr);
  client.setFormField(QStringLiteral("logiciel"), QStringLiteral("first"));
  // Setting a key again keeps its first place and takes the last value. A space becomes %20, not
  // '+', é is sent as its UTF-8 bytes, and &, =, + and / are all escaped.
  client.setFormField(QStringLiteral("x y"), QString::fromUtf8("é&=+/"));
  client.setFormField(QStringLiteral("logiciel"), QStringLiteral("velna"));
  QByteArray body;
  client.post(checkUrl(*server_), body);
  ASSERT_EQ(page_.requests().size(), 1u);
  EXPECT_EQ(page_.requests()[0].body, "logiciel=velna&x%20y=%C3%A9%26%3D%2B%2F");
}

TEST_F(HttpClientTest, CookiesAreNeitherKeptNorSent) {
  CurlHttpClient client(nullptr);
  QByteArray body;
  client.post(checkUrl(*server_), body);
  client.post(checkUrl(*server_), body);
  const std::vector<RecordedRequest> requests = page_.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The first answer set a session cookie, and the second post must still send no Cookie header.
  EXPECT_FALSE(requests[1].hadCookie);
}

TEST_F(HttpClientTest, UnreachableOrWrongServersAreErrors) {
  // This server carries the same page, so any request reaching it would show in page_.requests().
  const std::unique_ptr<LocalHttpsServer> otherHost = startServer(TestCertificate::make("other.example"));
  const struct {
    const char* what;
    QString url;
  } cases[] = {
      {"closed port", QStringLiteral("https://127.0.0.1:%1/check").arg(closedPort())},
      {"name not resolved", QStringLiteral("https://velnara-nowhere.invalid/check")},
      {"certificate for another host", checkUrl(*otherHost)},
  };
  for (const auto& unreachable : cases) {
    SCOPED_TRACE(unreachable.what);
    CurlHttpClient client(nullptr);
    fillUpdateForm(client);
    QByteArray body;
    EXPECT_THROW(client.post(unreachable.url, body), HttpError);
    EXPECT_FALSE(client.isConnected());
  }
  EXPECT_TRUE(page_.requests().empty()) << "no request may reach a server whose name does not match";
}

TEST_F(HttpClientTest, ExpiredSelfSignedCertificateForTheHostIsAccepted) {
  // A certificate for localhost whose validity has passed; the post must succeed, so only the host
  // name is checked.
  const std::unique_ptr<LocalHttpsServer> expired = startServer(TestCertificate::make("localhost", -60, -1));
  page_.answer(200, "update");
  CurlHttpClient client(nullptr);
  QByteArray body;
  client.post(checkUrl(*expired), body);
  EXPECT_EQ(body, "update");
}

TEST_F(HttpClientTest, PumpRunsWhileWaitingAndMayCallBackIn) {
  page_.answer(200, "update");
  // The 300 ms hold leaves time for the client to call the pump while it waits.
  page_.holdAnswers(300ms);
  int pumps = 0;
  int refusedNestedPosts = 0;
  bool connectedWhilePumping = true;
  std::unique_ptr<CurlHttpClient> client;
  // The client is reached through the unique_ptr, which is set before post() runs, so the pump can
  // call back into the same client. Each nested post must throw, so refusedNestedPosts equals
  // pumps, and the single recorded request shows none reached the server.
  client = std::make_unique<CurlHttpClient>([&] {
    ++pumps;
    connectedWhilePumping = connectedWhilePumping && client->isConnected();
    QByteArray nestedBody;
    try {
      client->post(checkUrl(*server_), nestedBody);
    } catch (const HttpError&) {
      ++refusedNestedPosts;
    }
  });
  fillUpdateForm(*client);
  QByteArray body;
  client->post(checkUrl(*server_), body);

  EXPECT_EQ(body, "update");
  EXPECT_GT(pumps, 0);
  EXPECT_EQ(refusedNestedPosts, pumps);
  EXPECT_TRUE(connectedWhilePumping);
  EXPECT_EQ(page_.requests().size(), 1u);
  EXPECT_TRUE(client->isConnected()) << "the connection stays open until close()";
  client->close();
  EXPECT_FALSE(client->isConnected());
}

TEST_F(HttpClientTest, NetworkWaitLongerThanTheTimeOutIsAnError) {
  page_.holdAnswers(60s);
  int pumps = 0;
  CurlHttpClient client([&] { ++pumps; });
  // 300 ms is far below the 60 s hold, so the wait must end by the time-out, with the pump still
  // called meanwhile.
  client.setNetworkTimeoutForTesting(300ms);
  QByteArray body;
  EXPECT_THROW(client.post(checkUrl(*server_), body), HttpError);
  EXPECT_GT(pumps, 0);
  EXPECT_FALSE(client.isConnected());
}

TEST_F(HttpClientTest, CloseFromThePumpEndsTheExchangeAndTheClientStaysUsable) {
  page_.holdAnswers(60s);
  bool closeAsked = false;
  std::unique_ptr<CurlHttpClient> client;
  client = std::make_unique<CurlHttpClient>([&] {
    // Closes on the first pump call only. Later calls just keep the flag set.
    if (!closeAsked) client->close();
    closeAsked = true;
  });
  QByteArray body;
  EXPECT_THROW(client->post(checkUrl(*server_), body), HttpError);
  EXPECT_FALSE(client->isConnected());

  // Lets the hold from the first post end, so the same client's next post gets a prompt answer.
  page_.release();
  page_.answer(200, "again");
  client->post(checkUrl(*server_), body);
  EXPECT_EQ(body, "again");
}

}  // namespace

/*
 * Fetches one byte range of the file into the shared DownloadFile, one try per call to attempt.
 * attempt resets the per-try state, asks for a Range starting at position_, and runs the request
 * through a CurlDriver. libcurl then calls onData. On the first chunk, startResponse checks the
 * answer; after that, writeBatch writes and advances position_, so a retry resumes where the last
 * try stopped. A failed check records failure_ and makes the write callback return 0, which ends
 * the request. finish then turns the recorded flags and the driver's outcome into an
 * AttemptResult.
 */
#include "platform/downloader/PartTransfer.h"

#include <algorithm>
#include <utility>

#include "platform/downloader/ErrorTexts.h"
#include "platform/downloader/LocalFileName.h"
#include "platform/http/CurlHandles.h"

// A negative end means the part runs to the end of the file, whose size only the response reveals.
// fixedEnd_ remembers whether the caller set the end, because end_ can be filled in later.
PartTransfer::PartTransfer(const DownloadSettings& settings, qint64 begin, qint64 end, DownloadFile& file,
                           TransferProgress& progress, TransferHost& host, std::function<bool()> keepGoing,
                           Refusal refusal)
    : settings_(settings),
      file_(file),
      progress_(progress),
      host_(host),
      keepGoing_(std::move(keepGoing)),
      refusal_(std::move(refusal)),
      fixedEnd_(end >= 0),
      position_(begin),
      end_(end) {}

AttemptResult PartTransfer::attempt() {
  CurlMultiPtr multi = makeCurlMulti();
  CurlEasyPtr easy = makeCurlEasy();
  easy_ = easy.get();
  // position_ and end_ are not reset, so a retry continues after the bytes already written.
  headers_ = ResponseHeaders{};
  responseStarted_ = false;
  streamPosition_ = 0;
  complete_ = false;
  cancelled_ = false;
  failure_.reset();

  configureDownloadRequest(easy_, settings_, settings_.url.toUtf8(), &headers_);
  // One network read per batch, so that each progress event follows one read.
  curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, static_cast<long>(settings_.batchSize));
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &PartTransfer::onData);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  prepareRange(easy_);

  CurlDriver driver(multi.get(), easy_);
  driver.setIdleTimeout(settings_.networkTimeout);
  const CurlDriver::Outcome outcome = driver.run(kStopCheckInterval, keepGoing_);
  AttemptResult result = finish(easy_, driver, outcome);
  // The handle is freed when easy goes out of scope, so easy_ must not keep pointing at it.
  easy_ = nullptr;
  return result;
}

// end_ is exclusive while HTTP ranges are inclusive. Example: a part from 1000 to 2000 asks for
// 1000-1999, and an open-ended part retried at 5000 asks for 5000-. A fresh open-ended part from 0
// sends no Range at all.
void PartTransfer::prepareRange(CURL* easy) {
  if (position_ == 0 && !fixedEnd_) return;
  const QByteArray range =
      QByteArray::number(position_) + '-' + (fixedEnd_ ? QByteArray::number(end_ - 1) : QByteArray());
  curl_easy_setopt(easy, CURLOPT_RANGE, range.constData());  // libcurl copies it
}

size_t PartTransfer::onData(char* data, size_t size, size_t count, void* part) {
  return static_cast<PartTransfer*>(part)->take(data, static_cast<qint64>(size * count));
}

size_t PartTransfer::take(const char* data, qint64 size) {
  if (!responseStarted_) {
    responseStarted_ = true;
    // Returning 0 aborts the request, with failure_ already set by startResponse.
    if (!startResponse(easy_)) return 0;
  }
  qint64 used = 0;
  // After a 200 the stream starts at 0, even on a retry. Example: with position_ at 5000 and a
  // chunk of 16384 bytes, the first 5000 are skipped rather than written again.
  if (streamPosition_ < position_) {  // bytes this part already holds
    used = std::min(size, position_ - streamPosition_);
    streamPosition_ += used;
  }
  // Each batch is at most batchSize and never crosses end_. The loop stops at end_ or when the
  // chunk runs out.
  while (used < size && (end_ < 0 || position_ < end_)) {
    qint64 batch = std::min<qint64>(size - used, settings_.batchSize);
    if (end_ >= 0) batch = std::min(batch, end_ - position_);
    // Example: with maxBytes 100 and position_ 90, a batch of 16 fails the part, while a batch of
    // 10 that exactly reaches the limit is allowed.
    if (batch > settings_.maxBytes - position_) {  // a body without size that goes on and on
      failure_ = AttemptResult::fail(download_text::grewTooLarge(settings_.maxBytes), CURLE_FILESIZE_EXCEEDED);
      return 0;
    }
    if (!writeBatch(data + used, batch)) return 0;
    used += batch;
  }
  if (end_ >= 0 && position_ >= end_) complete_ = true;
  // Returning less than given ends the response early: the part is complete
  // and the server keeps sending what another part fetches.
  return used < size ? 0 : static_cast<size_t>(size);
}

// keepGoing is checked after every batch, so a stop or another part's failure ends this request
// within one batch.
bool PartTransfer::writeBatch(const char* data, qint64 size) {
  QString error;
  if (!file_.writeAt(position_, data, size, &error)) {
    failure_ = AttemptResult::fail(download_text::fileFailed(error), CURLE_WRITE_ERROR);
    return false;
  }
  position_ += size;
  streamPosition_ += size;
  progress_.addBytes(size);
  host_.reportProgress();
  if (!keepGoing_()) {
    cancelled_ = true;
    return false;
  }
  return true;
}

// Runs once per try, either on the first body chunk or from finish when the body was empty.
bool PartTransfer::startResponse(CURL* easy) {
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t length = -1;
  curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  qint64 total = -1;  // the size of the whole file, as this response tells it
  // A 206 must carry a valid Content-Range. Its first byte says where the stream starts, and its
  // total gives the file size, or -1 for "*". A 200 starts at 0, and its Content-Length, if there
  // is one, is the size.
  if (status == 206) {
    const ContentRange range = parseContentRange(headers_.contentRange);
    if (!range.valid) {
      failure_ = AttemptResult::fail(
          download_text::badAnswer(QStringLiteral("The server sent a part without its range")), 206);
      return false;
    }
    streamPosition_ = range.first;
    total = range.total;
  } else if (status == 200) {
    streamPosition_ = 0;
    total = length;
  } else {
    failure_ = AttemptResult::fail(
        download_text::serverDidNotServe(QStringLiteral("The server answered with HTTP status %1").arg(status)),
        static_cast<int>(status));
    return false;
  }
  // A body ended only by the connection's end looks whole when it was cut:
  // HTTP/1 needs a length or chunks to tell.
  long version = 0;
  curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version);
  if (length < 0 && !headers_.chunked && version < CURL_HTTP_VERSION_2_0) {
    failure_ = AttemptResult::fail(download_text::endNotVerifiable(), 0);
    return false;
  }
  // The refusal callback receives the Content-Disposition name and the total. An empty text means
  // the file is accepted.
  if (const QString refusal = refusal_(dispositionFileName(headers_.contentDisposition), total); !refusal.isEmpty()) {
    failure_ = AttemptResult::fail(refusal, 0);
    return false;
  }
  // An open-ended part learns its end here, so take stops at the file's size and finish can spot a
  // connection that was cut.
  if (!fixedEnd_ && total >= 0) {
    end_ = total;
    progress_.setResourceSize(total);
  }
  // A stream that starts past position_ would leave a hole in the file. One that starts earlier is
  // trimmed in take.
  if (streamPosition_ > position_) {
    failure_ =
        AttemptResult::fail(download_text::badAnswer(QStringLiteral("The server resumed at the wrong offset")), 206);
    return false;
  }
  return true;
}

// The order matters. A cancel or a recorded failure explains an aborted write callback, so both
// are read before the driver's outcome. complete_ turns the early end of a response that sent more
// than this part needs into success.
AttemptResult PartTransfer::finish(CURL* easy, const CurlDriver& driver, const CurlDriver::Outcome& outcome) {
  if (cancelled_ || outcome.aborted) return AttemptResult::cancelled();
  if (failure_) return *failure_;
  if (complete_) return AttemptResult::done();
  if (!outcome.succeeded()) return classifyFailure(easy, settings_.route, driver, outcome);
  if (!responseStarted_) {  // an empty body: still check what answered
    responseStarted_ = true;
    if (!startResponse(easy)) return *failure_;
  }
  // A clean end short of end_ means the connection was cut. The retry resumes from position_.
  if (end_ >= 0 && position_ < end_)
    return AttemptResult::retry(
        download_text::transferFailed(QStringLiteral("The connection ended before the data was complete")),
        CURLE_PARTIAL_FILE);
  return AttemptResult::done();
}

/*
 * Runs one whole transfer on the calling thread. It clears leftovers, probes the server, refuses
 * the file early when its name or size is unacceptable, and creates a temporary file. It then
 * fetches the file in parts on several threads and commits it under the target name. failed_ is
 * exchanged atomically: the first fail sets it and reports, while keepGoing and pause read it. So
 * one part's failure stops every other part's request and wait. probe sets settings_.route, which
 * every PartTransfer then uses.
 */
#include "platform/downloader/TransferJob.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

#include <pthread.h>

#include <QFile>
#include <QUrl>

#include "platform/downloader/DownloadRequest.h"
#include "platform/downloader/ErrorTexts.h"
#include "platform/downloader/LocalFileName.h"
#include "platform/downloader/PartTransfer.h"
#include "platform/http/ProxyRoutes.h"

// Gives each helper thread the same fixed name.
void nameTransferThread() { pthread_setname_np(pthread_self(), "velnara-dl"); }

TransferJob::TransferJob(DownloadSettings settings, TransferHost& host, TransferProgress& progress)
    : settings_(std::move(settings)), host_(host), progress_(progress) {}

bool TransferJob::keepGoing() const { return !failed_ && !host_.stopRequested(); }

// Example: a 5000 ms delay runs as 100 steps of 50 ms. A false from host_.pause, or a failure set
// in between, ends the wait and stops the retries.
bool TransferJob::pause(std::chrono::milliseconds delay) {
  // In short steps, so that a part that gave up ends the others' waits too.
  using namespace std::chrono_literals;
  while (delay > 0ms) {
    const auto step = std::min<std::chrono::milliseconds>(delay, kStopCheckInterval);
    if (!host_.pause(step) || failed_) return false;
    delay -= step;
  }
  return true;
}

void TransferJob::fail(const QString& error, int code) {
  // Parts refused alike at the same moment report it once.
  if (failed_.exchange(true)) return;
  host_.reportError(error, code);
}

void TransferJob::run() {
  // Runs first, so files a killed transfer left in the folder are removed.
  DownloadFile::removeLeftoversIn(settings_.localFolder);
  ResourceInfo info;
  if (!probe(&info)) return;
  // A size of zero or an unknown size leaves the resource size unset here. An open-ended part sets
  // it later from its GET.
  if (info.size > 0) progress_.setResourceSize(info.size);

  // Refused before any byte is fetched whenever the server told enough: a
  // script's URL names nothing, so its name may only come with the GET.
  probedName_ = info.serverFileName;
  // Example: for a URL with a query and no Content-Disposition name, only the size is checked now.
  // The name is judged when a part's GET answers, through refusalOf.
  const bool nameKnown = !QUrl(settings_.url).hasQuery() || !info.serverFileName.isEmpty();
  if (const QString refusal = nameKnown ? refusalOf(QString(), info.size) : sizeRefusal(info.size);
      !refusal.isEmpty()) {
    fail(refusal, 0);
    return;
  }

  QString error;
  const QString target = localPathFor(settings_.localFolder, settings_.fileName, &error);
  if (target.isEmpty()) {
    fail(download_text::cannotStart(error), 0);
    return;
  }
  std::unique_ptr<DownloadFile> file = DownloadFile::createIn(settings_.localFolder, &error);
  if (!file) {
    fail(download_text::fileFailed(error), 0);
    return;
  }

  fetchParts(planParts(info, settings_.threadCount, settings_.batchSize), *file);
  if (!keepGoing()) return;  // the temporary file goes with `file`
  if (!file->commitAs(target, &error)) fail(download_text::fileFailed(error), 0);
}

bool TransferJob::probe(ResourceInfo* info) {
  // Asked once per transfer; its discovery is bounded by the resolver.
  const ProxyPlan plan = settings_.proxyResolver ? settings_.proxyResolver->planFor(settings_.url) : ProxyPlan{};
  const AttemptResult result = runAttempts(
      settings_.attempts, settings_.retryDelay,
      [&](int) {
        // Each try walks the plan from its first route while proxies cannot
        // be reached; the route that answered serves every part.
        AttemptResult tried;
        for (const ProxyRoute& route : routesToTry(plan)) {
          settings_.route = route;
          tried = probeResource(
              settings_, [this] { return keepGoing(); }, info);
          // Only an unreachable proxy moves on to the next route. Any other result, success
          // included, ends the walk and leaves settings_.route at the route that produced it.
          if (!tried.proxyUnreachable) break;
        }
        return tried;
      },
      [this](std::chrono::milliseconds delay) { return pause(delay); });
  // Any result other than Done ends run, but only a Fail is reported here.
  if (result.kind == AttemptResult::Kind::Fail) fail(result.error, result.code);
  return result.kind == AttemptResult::Kind::Done;
}

// A name from a part's Content-Disposition wins over the probe's name. The name is checked before
// the size, so a wrong name is the reason reported even when the size would also be refused.
QString TransferJob::refusalOf(const QString& dispositionName, qint64 size) const {
  const QString name = dispositionName.isEmpty() ? probedName_ : dispositionName;
  const QString refusal = offeredNameRefusal(offeredFileName(QUrl(settings_.url), name), settings_.fileName);
  return refusal.isEmpty() ? sizeRefusal(size) : refusal;
}

QString TransferJob::sizeRefusal(qint64 size) const {
  if (size < 0) return {};
  if (size > settings_.maxBytes) return download_text::announcedTooLarge(size, settings_.maxBytes);
  // What the parts have written already takes its room in the folder.
  const qint64 needed = size - progress_.bytesProceed();
  std::error_code failed;
  const std::filesystem::space_info volume =
      std::filesystem::space(std::filesystem::path(settings_.localFolder.toStdU16String()), failed);
  // When the free space cannot be read, the space check is skipped rather than refusing the file.
  if (failed) return {};
  // The free space is capped at the largest qint64 before conversion, so a huge value cannot turn
  // negative.
  const qint64 available = qint64(std::min<std::uintmax_t>(volume.available, std::numeric_limits<qint64>::max()));
  if (needed > available) return download_text::notEnoughSpace(settings_.localFolder, size, available);
  return {};
}

// Example: size 1000, batch 300 and 4 threads give count 3 and share 333, so the ranges are
// [0,333), [333,666) and [666,1000), the last taking the remainder. Ranges are split only when the
// size is known and the server accepts ranges, and never into pieces shorter than one batch. A
// single part is {0, -1}, which runs open-ended with no Range.
std::vector<TransferJob::ByteRange> TransferJob::planParts(const ResourceInfo& info, int threadCount, int batchSize) {
  const qint64 batch = std::max(1, batchSize);
  const qint64 count =
      info.size > 0 && info.acceptsRanges ? std::min<qint64>(std::max(1, threadCount), info.size / batch) : 1;
  if (count < 2) return {{0, -1}};
  std::vector<ByteRange> ranges;
  const qint64 share = info.size / count;
  for (qint64 index = 0; index < count; ++index)
    ranges.emplace_back(index * share, index + 1 == count ? info.size : (index + 1) * share);
  return ranges;
}

// Part 0 runs on the calling thread and each other part on a helper thread. Every helper is joined
// before returning, because the helpers use parts, fetch and this.
void TransferJob::fetchParts(const std::vector<ByteRange>& ranges, DownloadFile& file) {
  std::vector<std::unique_ptr<PartTransfer>> parts;
  const auto refusal = [this](const QString& name, qint64 size) { return refusalOf(name, size); };
  for (const auto& [first, end] : ranges)
    parts.push_back(std::make_unique<PartTransfer>(
        settings_, first, end, file, progress_, host_, [this] { return keepGoing(); }, refusal));
  auto fetch = [this](PartTransfer& part) {
    try {
      const AttemptResult result = runAttempts(
          settings_.attempts, settings_.retryDelay, [&](int) { return part.attempt(); },
          [this](std::chrono::milliseconds delay) { return pause(delay); });
      if (result.kind == AttemptResult::Kind::Fail) fail(result.error, result.code);
    } catch (const std::exception& error) {
      fail(download_text::transferFailed(QString::fromLocal8Bit(error.what())), 0);
    }
  };
  std::vector<std::thread> helpers;
  try {
    for (size_t index = 1; index < parts.size(); ++index)
      helpers.emplace_back([&fetch, &part = *parts[index]] {
        nameTransferThread();
        fetch(part);
      });
  } catch (const std::system_error& error) {
    // The parts already running see it and end.
    fail(download_text::transferFailed(QString::fromLocal8Bit(error.what())), 0);
  }
  fetch(*parts.front());
  for (std::thread& helper : helpers) helper.join();
}

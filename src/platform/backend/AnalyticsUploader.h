#pragma once
// Sends analytics events to a collector over HTTP(S), in order, in the format the collector
// speaks (AnalyticsWire.h): JSON arrays of the events file's lines, PostHog batches or
// Measurement Protocol requests. Whatever the format, the queue and the outbox hold the
// events file's lines; they are put in the collector's format as each batch is sent.
//
// Contract:
// - enqueue() is safe from any thread (the event writer calls it) and never blocks on the
//   network.
// - At most one batch is in flight. A batch counts as delivered on a 2xx answer only; on an
//   unreachable collector or any other status it is sent again after a back-off that doubles
//   from initialBackoffSeconds up to maxBackoffSeconds, and nothing is lost meanwhile.
//   One warning line per outage (an error line when the service refused the key), one
//   information line when the collector answers again. A batch the service refuses for good
//   (AnalyticsWire.h) is dropped with one error line per streak, so it does not hold up the
//   events behind it.
// - setSharing(false) (the player declined consent) discards what waits, outbox included, and
//   sends nothing until setSharing(true); events enqueued meanwhile are not kept for sending.
// - At most maxQueued events wait; beyond that the oldest are dropped, with one warning line
//   per overflow episode.
// - With an outbox path, every event is appended there as it is queued (and synced to disk
//   within a second), delivered events leave it, and what is still waiting at the next launch
//   is sent then: a kill or crash loses nothing. Lines that do not read back as JSON objects
//   are reported and skipped.
// - The HttpClient must outlive the uploader; answers arriving after it is gone are dropped.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/backend/AnalyticsWire.h"
#include "platform/backend/BackendTime.h"
#include "platform/backend/HttpClient.h"

namespace bw {

struct AnalyticsUploadOptions {
    std::string collectorAddress;  // http:// or https://
    AnalyticsFormat format = AnalyticsFormat::Jsonl;
    std::string key;         // posthog: project key; measurement-protocol: api_secret
    std::string installId;   // the anonymous id of posthog and measurement-protocol events
    BackendClock clock;      // empty = the system clock (the age limit of measurement-protocol)
    std::string outboxPath;  // empty = unsent events are lost at shutdown
    std::size_t maxQueued = 10000;
    std::size_t batchSize = 100;
    double initialBackoffSeconds = 1.0;
    double maxBackoffSeconds = 60.0;
};

class AnalyticsUploader {
  public:
    AnalyticsUploader(AnalyticsUploadOptions options, HttpClient& http);
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    void enqueue(std::string eventJson);  // one JSON object (a line of the events file)
    void setSharing(bool allowed);        // false: the player declined consent
    // Stops sending and saves what is still waiting to the outbox. Idempotent.
    void shutdown();

    std::size_t queued() const;       // waiting, including the batch in flight
    std::uint64_t delivered() const;  // events the collector accepted
    std::uint64_t dropped() const;    // dropped at the bound, refused for good or too old
    bool sharing() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace bw

#pragma once
// The backend's HTTP(S) client: libcurl on one worker thread, answers on the main thread.
//
// Contract:
// - send() may be called from any thread and never blocks on the network. The completion
//   always runs later on the main thread (posted to the MainThreadQueue), never inside send().
// - TLS certificates and host names are verified; only http:// and https:// are accepted,
//   also across redirects.
// - Each request is bounded by the connect and whole-request time-outs (5 s by default);
//   an answer body above maxResponseBytes fails with "response larger than 1 MiB".
// - Failure is a value: HttpResponse::error names it (status 0). Non-2xx answers are not
//   transport failures: they arrive with their status and an empty error.
// - With the network switched off (the testers' toggle) requests fail at once, still through
//   the queue, with "network unreachable"; requests in flight are aborted the same way.
// - The owner overload drops the completion when the owner has gone by the time it runs,
//   so a service may die with requests outstanding.
// - shutdown() (also run by the destructor) aborts the request in flight, fails the queued
//   ones with "request cancelled: backend shutting down" (HttpResponse::cancelled set), runs
//   queued worker tasks and joins.
//   Send and runOnWorker remain safe afterwards.
#include <atomic>
#include <functional>
#include <memory>

#include "platform/backend/BackgroundWorker.h"
#include "platform/backend/HttpTypes.h"
#include "platform/core/MainThreadQueue.h"

namespace bw {

class HttpClient {
  public:
    using Completion = std::function<void(const HttpResponse&)>;

    explicit HttpClient(HttpClientOptions options = {}, MainThreadQueue& queue = mainThreadQueue());
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void send(HttpRequest request, Completion done);
    void send(HttpRequest request, std::weak_ptr<void> owner, Completion done);

    // Runs a task on the same worker thread as the requests (file reads and writes of the
    // backend services), optionally after a delay. Thread-safe.
    void runOnWorker(std::function<void()> task, double delaySeconds = 0.0);

    void setNetworkAvailable(bool available);
    bool networkAvailable() const;

    void shutdown();

    const HttpClientOptions& options() const { return options_; }
    MainThreadQueue& queue() { return queue_; }

  private:
    void submit(HttpRequest request, std::weak_ptr<void> owner, bool guarded, Completion done);
    void deliver(HttpResponse response, std::weak_ptr<void> owner, bool guarded, Completion done);
    HttpResponse perform(const HttpRequest& request);

    HttpClientOptions options_;
    MainThreadQueue& queue_;
    std::atomic<bool> network_{true};
    std::atomic<bool> stopping_{false};
    void* curl_ = nullptr;  // the worker's reusable easy handle (keeps connections warm)
    BackgroundWorker worker_;
};

}  // namespace bw

#pragma once
// Shared helpers of the backend tests: pumping the main-thread queue, temporary folders, a
// loopback HTTP server and a clock the test moves.
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/BackendTime.h"
#include "support/LoopbackServer.h"

namespace bw::test {

// Drains the main-thread queue with short sleeps until done() holds or the time is up.
bool pumpUntil(const std::function<bool()>& done, double timeoutSeconds = 10.0);
// Drains for a while (to show that something does NOT arrive).
void pumpFor(double seconds);

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

std::vector<std::string> readLines(const std::string& path);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// A port on 127.0.0.1 that is bound but not listening: connecting to it is refused, and
// nobody else can take it until release().
class ReservedPort {
  public:
    ReservedPort();
    ~ReservedPort();
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const;
    void release();

  private:
    int fd_ = -1;
    int port_ = 0;
};

class FakeClock {
  public:
    explicit FakeClock(double start = 1'700'000'000.25)
        : now_(std::make_shared<std::atomic<double>>(start)) {}
    BackendClock clock() const {
        return [now = now_] { return now->load(); };
    }
    double now() const { return now_->load(); }
    void advance(double seconds) { now_->store(now_->load() + seconds); }

  private:
    std::shared_ptr<std::atomic<double>> now_;
};

}  // namespace bw::test

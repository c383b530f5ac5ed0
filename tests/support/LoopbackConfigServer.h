#pragma once
// A remote configuration address on loopback (GET /config) whose answer a test chooses.
#include <atomic>
#include <string>
#include <thread>

#include "support/LoopbackServer.h"

namespace bw::test {

class LoopbackConfigServer {
  public:
    LoopbackConfigServer() {
        http_.server().Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            res.status = status;
            if (!retryAfter.empty()) res.set_header("Retry-After", retryAfter);
            res.set_content(body, "application/json");
        });
        http_.start();
    }
    std::string url() const { return http_.url("/config"); }

    std::atomic<int> requests{0};
    std::atomic<int> delayMs{0};
    // Set these before the request they are for.
    int status = 200;
    std::string retryAfter;
    std::string body =
        R"({"Admob_Banner_Id": "ca-app-pub-1/banner", "Volume": 0.75, "Enabled": true})";

  private:
    LoopbackServer http_;
};

}  // namespace bw::test

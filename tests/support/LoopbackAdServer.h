#pragma once
// An ad server on loopback: answers GET /ad with the creative (or the status and body a test
// sets), and remembers what was asked: requests in all and per format, the units, the last
// request's parameters.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackServer.h"

namespace bw::test {

class LoopbackAdServer {
  public:
    explicit LoopbackAdServer(std::string creative = "") : body_(std::move(creative)) {
        http_.server().Get("/ad", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                lastParams_ = req.params;
                ++perFormat_[req.get_param_value("format")];
                units_.push_back(req.get_param_value("unit"));
            }
            ++requests;
            if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            std::lock_guard lock(mutex_);
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        http_.start();
    }
    std::string url() const { return http_.url(""); }

    void answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    int requestsFor(const std::string& format) {
        std::lock_guard lock(mutex_);
        return perFormat_[format];
    }
    std::vector<std::string> units() {
        std::lock_guard lock(mutex_);
        return units_;
    }
    std::string param(const std::string& key) {  // of the last request; "<absent>" when not sent
        std::lock_guard lock(mutex_);
        auto it = lastParams_.find(key);
        return it == lastParams_.end() ? "<absent>" : it->second;
    }

    std::atomic<int> requests{0};
    std::atomic<int> delayMs{0};  // before each answer

  private:
    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::map<std::string, int> perFormat_;
    std::vector<std::string> units_;
    httplib::Params lastParams_;
    LoopbackServer http_;
};

}  // namespace bw::test

#pragma once
// An ad server on loopback that answers every request with one creative and counts the
// requests per format.
#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace bw::test {

class LoopbackAdServer {
  public:
    explicit LoopbackAdServer(std::string creative) : creative_(std::move(creative)) {
        server_.Get("/ad", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++requests_[req.get_param_value("format")];
            units_.push_back(req.get_param_value("unit"));
            res.status = 200;
            res.set_content(creative_, "application/json");
        });
        // One request per connection: stopping then never waits for an idle client.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackAdServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requests(const std::string& format) {
        std::lock_guard lock(mutex_);
        return requests_[format];
    }
    std::vector<std::string> units() {
        std::lock_guard lock(mutex_);
        return units_;
    }

  private:
    std::string creative_;
    std::mutex mutex_;
    std::map<std::string, int> requests_;
    std::vector<std::string> units_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace bw::test

#pragma once
// A multicast list of handlers for one ad event, raised on the main thread.
//
// Handlers run in subscription order. raise() works on a copy of the list, so a handler may
// subscribe, unsubscribe, destroy the ad that raised the event or load a new one.
#include <functional>
#include <utility>
#include <vector>

namespace bw {

template <class... A>
class AdEvent {
  public:
    using Handler = std::function<void(A...)>;

    int subscribe(Handler fn) {  // returns an id for unsubscribe
        int id = next_++;
        handlers_.emplace_back(id, std::move(fn));
        return id;
    }
    void unsubscribe(int id) {
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    }
    void clear() { handlers_.clear(); }
    size_t listenerCount() const { return handlers_.size(); }

    void raise(A... args) const {
        auto copy = handlers_;
        for (const auto& [id, fn] : copy) {
            if (fn) fn(args...);
        }
    }

  private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 1;
};

}  // namespace bw

#include "services/FirebaseRemoteConfigHandler.h"

namespace bw {

int Notification::subscribe(std::function<void()> fn) {
    int id = next_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void Notification::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Notification::raise() const {
    // In subscription order; a listener may unsubscribe others while the list is raised.
    auto copy = listeners_;
    for (const auto& [id, fn] : copy)
        fn();
}

}  // namespace bw

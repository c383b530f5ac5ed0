#pragma once
// What the command line asked to play straight away (`busway --level N [--bus B]`). The main
// menu consumes it once, as if the player had picked that bus and level, so the level scene
// is reached through the normal start-up, menu and loading screen.
#include <optional>

namespace bw {

struct LaunchRequest {
    std::optional<int> level;  // 1 to 10
    std::optional<int> bus;    // 0 to 3
};

// The request of this run; empty unless the command line set it.
LaunchRequest& launchRequest();

}  // namespace bw

#pragma once
// What the command line asked to play straight away (`busway --level N [--bus B]`,
// `busway --level-file PATH`). The main menu consumes it once, as if the player had picked
// that bus and level, so the level scene is reached through the normal start-up, menu and
// loading screen.
#include <filesystem>
#include <optional>

namespace bw {

struct LaunchRequest {
    std::optional<int> level;  // 1 to the catalogue's count
    std::optional<int> bus;    // 0 to 3
    // --level-file: this file is played as level levelFileAs (--level N), else as one level
    // past the catalogue's. Kept for the whole run (the level scene reads it on each load).
    std::optional<std::filesystem::path> levelFile;
    std::optional<int> levelFileAs;
    bool watch = false;  // --watch: the level is built again when the file is saved
};

// The request of this run; empty unless the command line set it.
LaunchRequest& launchRequest();

}  // namespace bw

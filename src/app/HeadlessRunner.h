#pragma once
// Runs the world without a window at a fixed step, as fast as the CPU allows, until a bound
// (--seconds, --frames), the script's end, a quit request or a scene that does not load.
#include <optional>
#include <string>

namespace bw {

class World;
class ScriptRunner;
class FrameLog;

struct RunBounds {
    double dt = 1.0 / 60.0;
    std::optional<double> seconds;
    std::optional<long> frames;
    FrameLog* frameLog = nullptr;  // set: a line per frame (present and wait read 0)
};

// Exit code: 0 done, 1 a failed expectation, 3 a scene that did not load.
int runHeadless(World& world, const RunBounds& bounds, ScriptRunner* script);

}  // namespace bw

/*
 * Carries one failure message from the level to the main menu in a static string, which outlives
 * the scene load.
 */
#include "level/LevelAbort.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace bw {

namespace {

std::string& pending() {
    static std::string message;
    return message;
}

}  // namespace

void abortLevel(World& world, const std::string& message) {
    logError("level: " + message);
    pending() = message;
    // Reset before the load, so a paused or slowed level does not pass its time scale on.
    Time::setTimeScale(1.0f);
    world.loadScene(1);
}

std::string takeLevelAbortMessage() {
    std::string m = std::move(pending());
    pending().clear();
    return m;
}

const std::string& pendingLevelAbortMessage() {
    return pending();
}

}  // namespace bw

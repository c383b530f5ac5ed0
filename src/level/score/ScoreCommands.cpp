/*
 * Adds the expect-stars script command, which checks the star count of the finished ride. The
 * argument is checked at once; the returned step is then polled, runs until a score exists or two
 * seconds have passed, and ends as done or failed. Asking for the score may itself trigger the
 * grading and storing.
 */
#include "level/score/ScoreComponents.h"

#include <string>

#include "level/score/RideReport.h"
#include "platform/core/ScriptCommands.h"
#include "platform/core/World.h"

namespace bw {

namespace {

// The level's ride report has N stars; it waits up to two seconds for the report, so that
// the line may follow the complete panel's wait-shown at once.
Result<ScriptStep> expectStars(World& w, const std::vector<std::string>& args) {
    int wanted = -1;
    try {
        size_t used = 0;
        wanted = std::stoi(args[0], &used);
        // stoi accepts trailing characters, so "2x" parses as 2 with one character used and is
        // rejected here.
        if (used != args[0].size()) wanted = -1;
    } catch (...) {
        wanted = -1;
    }
    if (wanted < 1 || wanted > 3) {
        return Error{"expect-stars: the stars must be 1, 2 or 3, not '" + args[0] + "'"};
    }
    // The step outlives this call, so it captures a pointer and plain values by copy.
    World* world = &w;
    Ticks deadline = w.clock().realNow + secondsToTicks(2);
    return [world, deadline, wanted]() -> StepResult {
        const score::RideScore* s = RideReport::Instance ? RideReport::Instance->score() : nullptr;
        if (!s) {
            if (world->clock().realNow < deadline) return StepResult::running();
            return StepResult::failed(
                "expect-stars: there is no ride report (the level has not "
                "been completed)");
        }
        if (s->stars == wanted) return StepResult::done();
        std::string parts;
        // Lists only the parts that lost points, which shows where the missing stars went.
        for (const score::RidePart& p : s->parts) {
            if (p.points < p.of)
                parts += "; " + p.name + " " + std::to_string(p.points) + "/" +
                         std::to_string(p.of) + " (" + p.figure + ")";
        }
        return StepResult::failed("expect-stars: expected " + std::to_string(wanted) +
                                  " stars, found " + std::to_string(s->stars) + " (" +
                                  std::to_string(s->points) + " of " + std::to_string(s->of) +
                                  " points" + parts + ")");
    };
}

}  // namespace

void registerScoreCommands() {
    // expectStars reads args[0] without checking, so an argument must be present.
    registerScriptCommand({"expect-stars", "expect-stars N", 1, 1, expectStars});
}

}  // namespace bw

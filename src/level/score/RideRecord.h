#pragma once
// A ride as the grader sees it: what the bus did on each physics step of a level, the level's
// plan (its stops, turns, speed limit and timetable) and the moments worth a mark (doors,
// kerbs, collisions). RideRecorder fills one while the player drives; the rules
// (RideRules.h) read it and nothing else, so a ride can be written by hand in a test.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bw::score {

enum class Signal { Off = 0, Left = 1, Right = 2 };

// One physics step of the ride.
struct RideSample {
    double t = 0;         // seconds since the recording began (physics steps only)
    Vec2 position{0, 0};  // the bus's origin on the ground (x, z)
    Vec2 velocity{0, 0};  // m/s on the ground
    Vec2 forward{0, 1};   // the way the bus faces, on the ground, unit length
    float routeAt = 0;    // metres along the level's route
    Signal signal = Signal::Off;
    bool frozen = false;     // held in place (parked by a stop, paused, hidden): not driven
    bool clockRuns = false;  // counts toward the timetable: driving, not waiting at a stop
    int leg = 0;             // stops reached so far: leg 0 leads to the first stop
    float speed() const { return glm::length(velocity); }
};

struct CourseStop {
    std::string name;                   // "Pick1", "Drop"
    bool passenger = false;             // a pick-up or the final stop: graded for the bay
    bool pickUp = false;                // passengers board here: graded for pulling out
    Vec2 marker{0, 0};                  // where the bus's origin stands in the bay
    Vec2 forward{0, 1};                 // the way the bay faces
    Signal pullOutSide = Signal::Left;  // toward the road, away from the kerb
};

struct CourseTurn {
    float at = 0;  // metres along the route where the turn begins
    Signal side = Signal::Right;
    float degrees = 90;
};

// The level's plan.
struct Course {
    float speedLimitKmh = 50;
    std::vector<float> timetableMinutes;  // per leg; empty: the level has no timetable
    std::vector<CourseStop> stops;        // in route order, one leg each
    std::vector<CourseTurn> turns;        // those that want the indicator
    Vec2 doorOffset{1.2f, 4.6f};          // the door in the bus's frame: (right, forward)
};

struct StopVisit {
    int stop = 0;           // index into Course::stops
    size_t arrival = 0;     // the last sample before the stop took the bus over
    double boardedAt = -1;  // pick-ups: when the boarding ended (-1: it never did)
};

struct RideEvent {
    double t = 0;
    float speed = 0;   // m/s of the bus at that moment
    std::string what;  // for collisions: what the bus hit
};

struct Ride {
    Course course;
    std::vector<RideSample> samples;
    std::vector<StopVisit> visits;  // in the order reached
    std::vector<RideEvent> doorOpenings;
    std::vector<RideEvent> kerbStrikes;  // a wheel climbing a kerb
    std::vector<RideEvent> collisions;   // the bus's body touching something solid
};

}  // namespace bw::score

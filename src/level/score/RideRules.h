#pragma once
// The marks for driving well, each a rule of numbers over a recorded ride (docs/levels.md,
// "Driving well"). Pure functions: no world, no clock, no store.
#include <string>
#include <vector>

#include "level/score/RideRecord.h"

namespace bw::score {

// A moment the passengers felt, for the comfort part and the ride report.
struct RoughMoment {
    double t = 0;           // seconds into the ride
    bool sideways = false;  // false: a jolt (jerk)
    float value = 0;        // m/s² sideways, or m/s³ of jerk
    float over = 0;         // value / its limit
};

struct RidePart {
    std::string name;    // "Comfort", "Bay", ...
    std::string figure;  // "2 rough moments", "door 0.8 m from the mark"
    int points = 0;
    int of = 0;
};

struct RideScore {
    std::vector<RidePart> parts;     // in the order of the report
    std::vector<RoughMoment> worst;  // the roughest moments, roughest first, at most three
    int points = 0;
    int of = 0;
    int stars = 1;  // 1 to 3: a completed ride earns one at least
};

// The rules' numbers, as docs/levels.md gives them.
namespace rules {
inline constexpr float feltWindow = 0.5f;     // s: acceleration felt = velocity change over this
inline constexpr float sidewaysLimit = 2.5f;  // m/s²
inline constexpr float jerkLimit = 4.0f;      // m/s³: change of the felt forward acceleration
inline constexpr float momentGap = 1.0f;      // s below both limits ends a rough moment
inline constexpr int comfortOf = 25, comfortPerMoment = 5;

inline constexpr float standstill = 0.3f;         // m/s
inline constexpr float bayApproach = 10;          // m: a standstill this near the mark is the stop
inline constexpr float bayFull = 2, bayNone = 4;  // m from the mark: all points, none
inline constexpr float bayTooFast = 3;            // m/s: faster into the bay gives none
inline constexpr int bayOf = 20;

inline constexpr int doorsOf = 10, doorsPerRolling = 5;

inline constexpr float turnBefore = 60, turnAfter = 5;  // m of route round a turn's start
inline constexpr float pullOutDistance = 15;            // m from the mark the pull-out lasts
inline constexpr int indicatorsOf = 15;

inline constexpr float farOver = 1.1f;  // of the limit: each second costs double
inline constexpr int speedOf = 10;

inline constexpr float impactGap = 1.0f;  // s: strikes closer than this are one
inline constexpr int kerbsOf = 10, perKerb = 2, perCollision = 5;

inline constexpr float lateNone = 0.5f;  // a leg late by half its time gets no points
inline constexpr int timetableOf = 10;

inline constexpr int twoStars = 70, threeStars = 90;
}  // namespace rules

RidePart gradeComfort(const Ride& ride, std::vector<RoughMoment>* worst = nullptr);
RidePart gradeBay(const Ride& ride);
RidePart gradeDoors(const Ride& ride);
RidePart gradeIndicators(const Ride& ride);
RidePart gradeSpeed(const Ride& ride);
RidePart gradeKerbs(const Ride& ride);
RidePart gradeTimetable(const Ride& ride);

// Every part, the total and the stars.
RideScore gradeRide(const Ride& ride);
int starsFor(int points, int of);

// The rough moments of a ride, in time order.
std::vector<RoughMoment> roughMoments(const std::vector<RideSample>& samples);
// The signed distance of the door from its place in the bay (+ past it, - short of it).
float doorFromMark(const Course& course, const CourseStop& stop, const RideSample& s);
// Events closer than rules::impactGap to the one before count once.
int distinctImpacts(const std::vector<RideEvent>& events);

std::string clockText(double seconds);  // "1:05"

}  // namespace bw::score

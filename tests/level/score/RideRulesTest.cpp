// The rules of a ride's grade, on rides written step by step: a bus on a straight road along
// +z, sampled at 60 steps a second, stopping at a final stop 200 m on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level/score/RideRules.h"

namespace bw::score {
namespace {

constexpr double kStep = 1.0 / 60;

// Writes a ride as the recorder would see it, one sample a step. The clock and the distance run on
// from part to part, so the order of the calls is the order of the ride. The course has a 50 km/h
// limit, one leg of one minute and a drop at z = 200, and since the road is straight, the distance
// along the route equals z.
struct RideWriter {
    Ride ride;
    double t = 0;
    float z = 0;
    Signal signal = Signal::Off;

    RideWriter() {
        ride.course.speedLimitKmh = 50;
        ride.course.timetableMinutes = {1.0f};
        CourseStop drop;
        drop.name = "Drop";
        drop.passenger = true;
        drop.marker = Vec2(0, 200);
        ride.course.stops.push_back(drop);
    }
    // Records the bus where it is now and moves just the clock; the caller moves z. A frozen
    // sample has no speed and a stopped leg clock, and its leg number is the count of visits made
    // so far.
    void sample(float speed, bool frozen) {
        RideSample s;
        s.t = t;
        s.position = Vec2(0, z);
        s.velocity = Vec2(0, frozen ? 0 : speed);
        s.routeAt = z;
        s.signal = signal;
        s.frozen = frozen;
        s.clockRuns = !frozen;
        s.leg = int(ride.visits.size());
        ride.samples.push_back(s);
        t += kStep;
    }
    // Drives for seconds at the speed the function gives for the time since this part began.
    void drive(double seconds, const std::function<float(double)>& speedAt) {
        // The small margin keeps rounding in the summed steps from adding a sample at the end: 3 s
        // should give 180 samples, not 181.
        for (double u = 0; u < seconds - 1e-9; u += kStep) {
            float v = speedAt(u);
            sample(v, false);
            z += v * float(kStep);
        }
    }
    void accelerate(float from, float to, float rate) {
        // The time follows from the change of speed, so the rate must be positive for braking too:
        // 0 to 8 m/s at 0.8 takes 10 s, and 8 to 0 at 6 takes 1.33 s.
        drive(std::abs(to - from) / rate,
              [=](double u) { return from + (to > from ? 1 : -1) * rate * float(u); });
    }
    void cruise(float speed, double seconds) {
        drive(seconds, [=](double) { return speed; });
    }
    // The stop takes the bus over where it is.
    void arrive(double heldSeconds = 4) {
        // Taken before the held samples are added, so after a drive it marks the last driven one,
        // where the bus's speed on arrival can still be read.
        size_t last = ride.samples.size() - 1;
        for (double u = 0; u < heldSeconds; u += kStep)
            sample(0, true);
        // The visit is added after the held samples, so these still belong to the leg that ends
        // here and the next leg starts with the next sample.
        ride.visits.push_back({0, last, -1});
    }
};

// 0 to 8 m/s at 0.8 m/s², 15 s at 8 m/s, then 0.8 m/s² down to a standstill at the mark.
RideWriter smoothStop(float shortBy = 0) {
    // The distances are 40 m speeding up, 120 m at 8 m/s and 40 m braking, 200 m in all and 35 s
    // long. Stopping short takes its metres from the middle part: 3 m less is 0.375 s less at 8
    // m/s.
    RideWriter w;
    w.accelerate(0, 8, 0.8f);
    w.cruise(8, 15 - shortBy / 8);
    w.accelerate(8, 0, 0.8f);
    return w;
}

// One row asks about a single part of the grade. The ride is made by a function, so each row
// builds its own, and the figure needs to be just a piece of the text.
struct Case {
    const char* ride;
    std::function<Ride()> make;
    const char* part;
    int points;
    const char* figure;  // a part of the part's figure
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"a smooth stop in the bay",
         [] {
             auto w = smoothStop();
             w.arrive();
             return w.ride;
         },
         "Bay", 20, "m short"},
        {"a smooth stop in the bay",
         [] {
             auto w = smoothStop();
             w.arrive();
             return w.ride;
         },
         "Comfort", 25, "smooth all the way"},
        {"a stop 3 m short, then a creep into the bay",
         [] {
             // The bus stands at 197 m for 2 s and then covers the last 3 m at 0.5 m/s. The grade
             // goes by the first standstill, so creeping up to the mark doesn't win the points
             // back.
             auto w = smoothStop(3);
             w.cruise(0, 2);
             w.cruise(0.5f, 6);
             w.arrive();
             return w.ride;
         },
         "Bay", 10, "door 3.0 m short"},
        {"a stop run into at 5 m/s",
         [] {
             RideWriter w;
             w.accelerate(0, 5, 0.8f);
             // Reads z after speeding up, which took about 15.6 m, so that the rest of the way
             // ends at the mark with the bus still at 5 m/s.
             w.cruise(5, (200 - w.z) / 5);
             w.arrive();
             return w.ride;
         },
         "Bay", 0, "too fast into Drop"},
        {"a door opened at a standstill",
         [] {
             auto w = smoothStop();
             w.ride.doorOpenings.push_back({w.t, 0, ""});
             w.arrive();
             return w.ride;
         },
         "Doors", 10, "at a standstill"},
        {"a door opened while rolling",
         [] {
             auto w = smoothStop();
             // At 20 s the bus is in its steady stretch, which lasts from 10 s to 25 s, so the
             // opening is given the 8 m/s it has there.
             w.ride.doorOpenings.push_back({20, 8, ""});
             w.arrive();
             return w.ride;
         },
         "Doors", 5, "1 opened while rolling"},
        {"a turn without an indicator",
         [] {
             auto w = smoothStop();
             w.ride.course.turns.push_back({100, Signal::Right, 90});
             w.arrive();
             return w.ride;
         },
         "Indicators", 0, "0 of 1 signalled"},
        {"a turn signalled the other way",
         [] {
             RideWriter w;
             w.ride.course.turns.push_back({100, Signal::Right, 90});
             w.signal = Signal::Left;
             auto s = smoothStop();
             s.ride.course = w.ride.course;
             // The signal is written into the finished samples, since the helper drove the ride
             // with the indicator off.
             for (auto& x : s.ride.samples)
                 x.signal = Signal::Left;
             s.arrive();
             return s.ride;
         },
         "Indicators", 0, "0 of 1 signalled"},
        {"a turn signalled 40 m before it",
         [] {
             auto w = smoothStop();
             w.ride.course.turns.push_back({100, Signal::Right, 90});
             // Signals on the 40 m right before the turn at 100 m, which is enough for full
             // points.
             for (auto& x : w.ride.samples)
                 if (x.routeAt > 60 && x.routeAt < 100) x.signal = Signal::Right;
             w.arrive();
             return w.ride;
         },
         "Indicators", 15, "1 of 1 signalled"},
        {"a turn signalled only 80 m before it",
         [] {
             auto w = smoothStop();
             w.ride.course.turns.push_back({100, Signal::Right, 90});
             // Signals from 85 m to 75 m before the turn and is off again by then, which is too
             // early to count.
             for (auto& x : w.ride.samples)
                 if (x.routeAt > 15 && x.routeAt < 25) x.signal = Signal::Right;
             w.arrive();
             return w.ride;
         },
         "Indicators", 0, "0 of 1 signalled"},
        {"20% over the limit for 3 s",
         [] {
             RideWriter w;
             // Dividing by 3.6 turns km/h into m/s. At 60 against a limit of 50 three seconds cost
             // more than the same time at 52.5 in the next row, so both the excess and its length
             // matter.
             w.cruise(60 / 3.6f, 3);
             w.arrive();
             return w.ride;
         },
         "Speed", 4, "over 50 km/h, top 60"},
        {"5% over the limit for 3 s",
         [] {
             RideWriter w;
             w.cruise(52.5f / 3.6f, 3);
             w.arrive();
             return w.ride;
         },
         "Speed", 7, "over 50 km/h"},
        {"an emergency stop",
         [] {
             RideWriter w;
             w.accelerate(0, 8, 0.8f);
             w.cruise(8, 5);
             // Braking at 6 m/s² gives a single rough moment, which takes 5 of the 25 comfort
             // points.
             w.accelerate(8, 0, 6);
             w.cruise(0, 3);
             w.arrive();
             return w.ride;
         },
         "Comfort", 20, "1 rough moment"},
        {"two kerbs (one of them twice in a second) and a collision",
         [] {
             auto w = smoothStop();
             // The strikes at 5 s and 5.4 s are less than a second apart and count as one, so
             // there are two kerbs. With 5 points gone for the collision, they take 2 each: 10 - 5
             // - 4 leaves 1.
             w.ride.kerbStrikes = {{5, 4, "kerb"}, {5.4, 4, "kerb"}, {9, 8, "kerb"}};
             w.ride.collisions = {{12, 8, "Solids"}};
             w.arrive();
             return w.ride;
         },
         "Kerbs", 1, "2 kerbs, 1 collision"},
        {"a leg of 35 s against a minute",
         [] {
             auto w = smoothStop();
             w.arrive();
             return w.ride;
         },
         "Timetable", 10, "every leg on time"},
        {"a leg driven in 75 s against a minute",
         [] {
             auto w = smoothStop();
             // This ride lends just its course, with the drop moved to 520 m. The slow ride covers
             // that as 40 + 440 + 40 m in 10 + 55 + 10 s, so it is 15 s over its minute.
             w.ride.course.stops[0].marker.y = 200 + 8 * 40;  // 40 s more at 8 m/s
             RideWriter slow;
             slow.ride.course = w.ride.course;
             slow.accelerate(0, 8, 0.8f);
             slow.cruise(8, 55);
             slow.accelerate(8, 0, 0.8f);
             slow.arrive();
             return slow.ride;
         },
         "Timetable", 5, "leg 1 0:15 late"},
    };
    return table;
}

// The result points into the score passed in, which has to outlive it. An unknown name gives null,
// and the caller checks for that first.
const RidePart* partNamed(const RideScore& s, const std::string& name) {
    for (const RidePart& p : s.parts)
        if (p.name == name) return &p;
    return nullptr;
}

TEST(RideRules, EachRideGetsThePointsTheRulesGive) {
    for (const Case& c : cases()) {
        RideScore s = gradeRide(c.make());
        const RidePart* p = partNamed(s, c.part);
        ASSERT_NE(p, nullptr) << c.part;
        EXPECT_EQ(p->points, c.points) << c.ride << ": " << p->name << " " << p->figure;
        EXPECT_NE(p->figure.find(c.figure), std::string::npos)
            << c.ride << ": the figure reads \"" << p->figure << "\"";
    }
}

TEST(RideRules, ASmoothRideInTheBayEarnsThreeStarsAndEveryPoint) {
    auto w = smoothStop();
    // The door opens after the bus has stopped and before it is held. The course has no turns, so
    // a full 100 also shows that nothing is lost when no signal was needed.
    w.ride.doorOpenings.push_back({w.t, 0, ""});
    w.arrive();
    RideScore s = gradeRide(w.ride);
    EXPECT_EQ(s.of, 100);
    EXPECT_EQ(s.points, 100);
    EXPECT_EQ(s.stars, 3);
    EXPECT_TRUE(s.worst.empty());
}

TEST(RideRules, TheRoughestMomentsAreShownRoughestFirst) {
    RideWriter w;
    w.accelerate(0, 8, 0.8f);
    // The jolt lasts from 10 s to 10.8 s, which is where the time checked below comes from. The
    // milder braking starts near 15.8 s and takes 1.33 s, long enough for its start and its end to
    // count separately. Three moments at 5 points each leave 10 of 25.
    w.accelerate(8, 4, 5);  // a hard jolt
    w.cruise(4, 5);
    w.accelerate(4, 0, 3);  // a milder one, braking on and off more than a second apart
    w.cruise(0, 3);
    w.arrive();
    std::vector<RoughMoment> worst;
    RidePart comfort = gradeComfort(w.ride, &worst);
    ASSERT_EQ(worst.size(), 3u) << comfort.figure;
    EXPECT_FALSE(worst[0].sideways);
    EXPECT_GE(worst[0].value, worst[1].value);
    EXPECT_GE(worst[1].value, worst[2].value);
    EXPECT_NEAR(worst[0].t, 10.5, 1.0) << "the hard jolt comes first";
    EXPECT_EQ(comfort.points, 10);
}

TEST(RideRules, SidewaysAccelerationInACornerCountsAsARoughMoment) {
    // Round a circle of 20 m at 8 m/s (3.2 m/s² sideways), then at 6 m/s (1.8 m/s²).
    for (float speed : {8.0f, 6.0f}) {
        Ride ride;
        const float r = 20;
        for (int i = 0; i < 600; ++i) {
            // The angle grows by speed / r a second, and the forward direction set below is the
            // tangent at that angle. Speed stays constant, so the sole acceleration is the one
            // across the bus.
            float a = speed / r * float(i * kStep);
            RideSample s;
            s.t = i * kStep;
            s.position = Vec2(r * std::sin(a), r * std::cos(a));
            s.forward = Vec2(std::cos(a), -std::sin(a));
            s.velocity = s.forward * speed;
            ride.samples.push_back(s);
        }
        auto moments = roughMoments(ride.samples);
        if (speed > 7) {
            // The bus corners for all of the 10 s, yet this is one moment and not a series. The
            // limit lies somewhere between the two rides' 1.8 and 3.2 m/s².
            ASSERT_EQ(moments.size(), 1u);
            EXPECT_TRUE(moments[0].sideways);
            EXPECT_NEAR(moments[0].value, speed * speed / r, 0.1);
        } else {
            EXPECT_TRUE(moments.empty());
        }
    }
}

TEST(RideRules, PullingOutOfAPickUpWantsTheIndicatorTowardTheRoad) {
    for (Signal shown : {Signal::Left, Signal::Off, Signal::Right}) {
        RideWriter w;
        CourseStop pick;
        pick.name = "Pick1";
        pick.passenger = pick.pickUp = true;
        pick.marker = Vec2(0, 0);
        // The pick-up goes in front of the drop, so that it is the first stop of the course and
        // the ride starts by standing at it.
        w.ride.course.stops.insert(w.ride.course.stops.begin(), pick);
        w.arrive(2);
        // Boarding ends with the hold, so the pull-out that follows is what gets judged.
        w.ride.visits.back().boardedAt = w.t;
        // The writer stamps this signal on the samples that follow, here the 10 s of speeding up,
        // and it is switched off before the steady part.
        w.signal = shown;
        w.accelerate(0, 8, 0.8f);
        w.signal = Signal::Off;
        w.cruise(8, 5);
        RidePart p = gradeIndicators(w.ride);
        EXPECT_EQ(p.points, shown == Signal::Left ? 15 : 0) << int(shown) << ": " << p.figure;
    }
}

TEST(RideRules, StarsFollowThePointsFromOneToThree) {
    // Both sides of each border are listed: 90 and 70 still belong to the higher grade, 89 and 69
    // don't. Even a ride with no points gets one star.
    struct {
        int points, stars;
    } table[] = {{100, 3}, {90, 3}, {89, 2}, {70, 2}, {69, 1}, {0, 1}};
    for (auto row : table)
        EXPECT_EQ(starsFor(row.points, 100), row.stars) << row.points;
}

}  // namespace
}  // namespace bw::score

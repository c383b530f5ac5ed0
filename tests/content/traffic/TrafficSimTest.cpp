// The simulated street: cars wait at give-way lines for a gap, keep their distance, stop for
// people on a zebra, count what the bus touches, and do all of it the same way every run.
#include <gtest/gtest.h>

#include <filesystem>

#include "TrafficFixture.h"
#include "content/traffic/TrafficSim.h"

namespace bw::test {
namespace {

using traffic::BusState;
using traffic::LaneGraph;
using traffic::LaneKind;
using traffic::TrafficSim;

const char* kSideStreet =
    R"({"path": [{"straight": 400}], "junctions": [{"at": 200, "arms": ["right"], "length": 40}]})";

int laneOf(const LaneGraph& g, LaneKind kind) {
    for (size_t i = 0; i < g.lanes().size(); ++i)
        if (g.lane(int(i)).kind == kind) return int(i);
    return -1;
}

const traffic::Car* carWithId(const TrafficSim& sim, int id) {
    for (const auto& c : sim.cars())
        if (c.id == id) return &c;
    return nullptr;
}

struct GiveWayCase {
    const char* name;
    std::vector<float> mainCars;  // route distances of cars on the forward lane, at 10 m/s
};

class GiveWay : public ::testing::TestWithParam<GiveWayCase> {};

// A car out of the side street stands at the give-way line while the main road's cars pass
// (none of them has to slow for it), and goes once the road is clear.
TEST_P(GiveWay, WaitsForAGapThenGoes) {
    const GiveWayCase& c = GetParam();
    // The main road's cars drive straight on, so none has a turn of its own to slow for.
    levels::LevelSpec spec = levelSpec(kSideStreet, R"({"turns": 0})");
    LaneGraph g = LaneGraph::build(spec);
    TrafficSim sim(g, spec.traffic, 1);
    sim.setSpawning(false);
    const int armIn = laneOf(g, LaneKind::ArmIn);
    ASSERT_TRUE(sim.addCar(armIn, 8, 6));
    const int sideCar = sim.cars().back().id;
    std::vector<int> mainIds;
    for (float r : c.mainCars) {
        ASSERT_TRUE(sim.addCar(g.mainForward(), g.mainS(g.mainForward(), r), 10));
        const_cast<traffic::Car&>(sim.cars().back()).desired = 10;
        mainIds.push_back(sim.cars().back().id);
    }
    const float line = g.lane(armIn).giveWay.at;
    BusState noBus;
    double lastClear = 0, went = -1;
    for (int frame = 0; frame < 60 * 40 && went < 0; ++frame) {
        sim.step(noBus);
        double t = frame / 60.0;
        for (int id : mainIds) {
            const traffic::Car* m = carWithId(sim, id);
            // Inside the stretch the side street watches: from 55 m before it to 8 m past.
            if (m && m->lane == g.mainForward() && m->s - m->length / 2 < g.mainS(0, 208) &&
                m->s + m->length / 2 > g.mainS(0, 145))
                lastClear = t;
            if (m) {
                EXPECT_GT(m->v, 8.0f) << c.name << ": a main-road car braked at " << t << " s";
            }
        }
        const traffic::Car* s = carWithId(sim, sideCar);
        ASSERT_NE(s, nullptr);
        if (s->lane != armIn || s->s + s->length / 2 > line + 0.3f) went = t;
    }
    ASSERT_GE(went, 0) << c.name << ": the side-street car never went";
    EXPECT_GE(went, lastClear) << c.name;
    EXPECT_LT(went - lastClear, 8.0) << c.name << ": it waited on after the road was clear";
    if (c.mainCars.empty()) {
        EXPECT_LT(went, 8.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Traffic, GiveWay,
                         ::testing::Values(GiveWayCase{"clear", {}}, GiveWayCase{"one", {150}},
                                           GiveWayCase{"a stream", {20, 60, 100, 140, 180}}),
                         [](const auto& p) {
                             std::string n = p.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

struct LeaderCase {
    const char* name;
    bool bus;  // a standing bus ahead, or a standing car
};

class KeepsItsGap : public ::testing::TestWithParam<LeaderCase> {};

TEST_P(KeepsItsGap, StopsBehindWhatStands) {
    levels::LevelSpec spec = levelSpec(R"({"path": [{"straight": 400}]})");
    LaneGraph g = LaneGraph::build(spec);
    TrafficSim sim(g, spec.traffic, 1);
    sim.setSpawning(false);
    BusState bus;
    float ahead = g.mainS(0, 250);
    if (GetParam().bus) {
        bus.present = true;
        bus.position = spec.route.at(250).offset(2.2f);  // at a stop, by the kerb
        bus.forward = spec.route.at(250).forward();
        // A car parked across the road from it: no going round (PassesTheBus has that).
        ASSERT_TRUE(sim.addCar(g.mainBackward(), g.mainS(g.mainBackward(), 250), 0));
        const_cast<traffic::Car&>(sim.cars().back()).desired = 0.0f;
    } else {
        ASSERT_TRUE(sim.addCar(0, ahead, 0));
        const_cast<traffic::Car&>(sim.cars().back()).desired = 0.0f;
    }
    ASSERT_TRUE(sim.addCar(0, g.mainS(0, 60), 11));
    const int follower = sim.cars().back().id;
    for (int i = 0; i < 60 * 40; ++i)
        sim.step(bus);
    const traffic::Car* f = carWithId(sim, follower);
    ASSERT_NE(f, nullptr);
    float leaderBack = ahead - (GetParam().bus ? 6.0f : 2.2f);
    float gap = leaderBack - (f->s + f->length / 2);
    EXPECT_NEAR(f->v, 0, 0.05f);
    EXPECT_GT(gap, 1.0f) << GetParam().name;
    EXPECT_LT(gap, 4.0f) << GetParam().name;
    EXPECT_EQ(sim.collisions().cars, 0);
}

INSTANTIATE_TEST_SUITE_P(Traffic, KeepsItsGap,
                         ::testing::Values(LeaderCase{"bus", true}, LeaderCase{"car", false}),
                         [](const auto& p) { return std::string(p.param.name); });

struct PassCase {
    const char* name;
    const char* route;    // the street
    const char* traffic;  // its rule (crossings)
    float oncomingAt;     // a car standing in the oncoming lane here; < 0 none
    bool passes;
    bool doorsOpen = true;  // serving its stop, not held in the traffic
};

class PassesTheBus : public ::testing::TestWithParam<PassCase> {};

// A car queued behind a bus standing at its stop goes round it through the oncoming lane
// where the road allows, and pulls back in ahead of it; where it does not, it waits behind.
TEST_P(PassesTheBus, WhereTheRoadAllows) {
    const PassCase& k = GetParam();
    levels::LevelSpec spec = levelSpec(k.route, k.traffic);
    LaneGraph g = LaneGraph::build(spec);
    TrafficSim sim(g, spec.traffic, 1);
    sim.setSpawning(false);
    BusState bus;
    bus.present = true;
    bus.position = spec.route.at(250).offset(2.2f);
    bus.forward = spec.route.at(250).forward();
    bus.length = 11.9f;
    bus.doorsOpen = k.doorsOpen;
    if (k.oncomingAt >= 0) {
        ASSERT_TRUE(sim.addCar(g.mainBackward(), g.mainS(g.mainBackward(), k.oncomingAt), 0));
        const_cast<traffic::Car&>(sim.cars().back()).desired = 0.0f;
    }
    ASSERT_TRUE(sim.addCar(0, g.mainS(0, 150), 11));
    const int id = sim.cars().back().id;
    float widest = 0;
    for (int i = 0; i < 60 * 45; ++i) {
        sim.step(bus);
        widest = std::max(widest, carWithId(sim, id)->shift);
    }
    const traffic::Car* c = carWithId(sim, id);
    ASSERT_NE(c, nullptr);
    const float busFront = g.mainS(0, 250) + bus.length / 2;
    if (k.passes) {
        EXPECT_GT(c->s - c->length / 2, busFront + 3) << "still behind the bus";
        EXPECT_GT(widest, 3.0f) << "it should have gone round through the oncoming lane";
        EXPECT_EQ(c->shift, 0.0f) << "back in its own lane";
    } else {
        EXPECT_LT(c->s + c->length / 2, busFront - bus.length) << "it went round";
        EXPECT_LT(widest, 0.5f);
        EXPECT_LT(c->v, 0.05f);
    }
    EXPECT_EQ(sim.collisions().cars, 0);
}

const char* kStraight = R"({"path": [{"straight": 400}]})";
INSTANTIATE_TEST_SUITE_P(
    Traffic, PassesTheBus,
    ::testing::Values(
        PassCase{"ClearRoad", kStraight, "{}", -1, true},
        PassCase{"DoorsShut", kStraight, "{}", -1, false, false},
        PassCase{"OncomingCar", kStraight, "{}", 300, false},
        PassCase{"OncomingFarBehind", kStraight, "{}", 120, true},
        PassCase{"JunctionAhead",
                 R"({"path": [{"straight": 400}], "junctions": [{"at": 266, "arms": ["left"]}]})",
                 "{}", -1, false},
        PassCase{"ZebraAhead", kStraight, R"({"crossings": [262]})", -1, false},
        PassCase{"Bend",
                 R"({"path": [{"straight": 245}, {"turn": 90, "radius": 16}, {"straight": 200}]})",
                 "{}", -1, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Two cars turning across each other's lane from opposite sides of a crossroads pass in
// front of each other, as drivers do, instead of each waiting for the other for ever.
TEST(Traffic, OpposingTurnsAcrossTheRoadDoNotWaitForEachOther) {
    levels::LevelSpec spec = levelSpec(
        R"({"path": [{"straight": 400}], "junctions": [{"at": 200, "arms": ["left", "right"]}]})");
    LaneGraph g = LaneGraph::build(spec);
    TrafficSim sim(g, spec.traffic, 1);
    sim.setSpawning(false);
    // The turn off a main lane that has a give-way line of its own: the one across the road.
    auto acrossTurn = [&](int main) {
        const auto& links = g.lane(main).links;
        for (size_t i = 0; i < links.size(); ++i)
            if (links[i].turn && g.lane(links[i].to).giveWay.at >= 0) return int(i);
        return -1;
    };
    int ids[2];
    for (int main : {g.mainForward(), g.mainBackward()}) {
        int link = acrossTurn(main);
        ASSERT_GE(link, 0) << "no turn across the road off lane " << main;
        ASSERT_TRUE(sim.addCar(main, g.lane(main).links[size_t(link)].at - 12, 0));
        auto& car = const_cast<traffic::Car&>(sim.cars().back());
        car.plan = link;
        car.plannedTo = g.lane(main).links[size_t(link)].at;
        ids[main] = car.id;
    }
    for (int i = 0; i < 60 * 30; ++i)
        sim.step(BusState{});
    for (int id : ids) {
        const traffic::Car* c = carWithId(sim, id);
        ASSERT_NE(c, nullptr);
        EXPECT_NE(g.lane(c->lane).kind, LaneKind::Main) << "car " << id << " never turned off";
    }
    EXPECT_EQ(sim.collisions().cars, 0);
}

TEST(Traffic, CarsStopForPeopleOnAZebraAndGoAfter) {
    levels::LevelSpec spec =
        levelSpec(R"({"path": [{"straight": 400}]})", R"({"crossings": [200]})");
    LaneGraph g = LaneGraph::build(spec);
    TrafficSim sim(g, spec.traffic, 1);
    sim.setSpawning(false);
    ASSERT_EQ(g.crossings().size(), 1u);
    sim.addWalkerOnCrossing(0, 0.02f);
    ASSERT_TRUE(sim.addCar(0, g.mainS(0, 180), 10));
    const int id = sim.cars().back().id;
    const auto& span = g.lane(0).crossings.at(0);
    bool stood = false;
    for (int i = 0; i < 60 * 30; ++i) {
        sim.step(BusState{});
        const traffic::Car* c = carWithId(sim, id);
        ASSERT_NE(c, nullptr);
        if (sim.crossingBusy(0)) {
            EXPECT_LE(c->s + c->length / 2, span.from + 0.3f) << "onto the zebra at frame " << i;
            stood = stood || c->v < 0.05f;
        }
    }
    EXPECT_TRUE(stood);
    EXPECT_FALSE(sim.crossingBusy(0));
    EXPECT_GT(carWithId(sim, id)->s, span.to) << "it never went on";
    EXPECT_EQ(sim.walkers().back().side, 1) << "the walker got across";
}

TEST(Traffic, CountsEachTouchOnceAndTheCarStands) {
    levels::LevelSpec spec =
        levelSpec(R"({"path": [{"straight": 400}]})", R"({"crossings": [200]})");
    LaneGraph g = LaneGraph::build(spec);
    TrafficSim sim(g, spec.traffic, 1);
    sim.setSpawning(false);
    ASSERT_TRUE(sim.addCar(0, g.mainS(0, 100), 0));
    const_cast<traffic::Car&>(sim.cars().back()).desired = 0.0f;
    BusState bus;
    bus.present = true;
    bus.forward = spec.route.at(100).forward();
    bus.position = spec.route.at(100 - 30).offset(2);
    // The bus rolls into the car's back and stays against it for a second.
    for (float r = 70; r < 93.5f; r += 0.1f) {
        bus.position = spec.route.at(r).offset(2);
        sim.step(bus);
    }
    for (int i = 0; i < 60; ++i)
        sim.step(bus);
    EXPECT_EQ(sim.collisions().cars, 1);
    EXPECT_TRUE(sim.cars().back().hit);
    // A person on the zebra, and the bus over it.
    sim.addWalkerOnCrossing(0, 0.5f);
    bus.position = spec.route.at(200).offset(0);
    for (int i = 0; i < 30; ++i)
        sim.step(bus);
    EXPECT_EQ(sim.collisions().pedestrians, 1);
    EXPECT_EQ(sim.collisions().cars, 1);
}

// A busy level's street, the bus driving its route: the same seed gives the same street to
// the last bit, another seed another street.
TEST(Traffic, TheSameSeedGivesTheSamePositions) {
    auto spec = levels::readLevelFile(BUSWAY_SOURCE_DIR "/assets/levels/level4.json",
                                      BUSWAY_SOURCE_DIR "/assets/prefabs");
    ASSERT_TRUE(spec) << spec.error();
    levels::TrafficRule rule = spec->traffic;
    rule.cars = std::max(rule.cars, 40.0f);
    rule.pedestrians = std::max(rule.pedestrians, 60.0f);
    if (rule.crossings.empty()) rule.crossings = {300, 700};
    spec->traffic = rule;
    LaneGraph g = LaneGraph::build(*spec);
    auto run = [&](unsigned seed) {
        levels::TrafficRule r = rule;
        r.seed = seed;
        TrafficSim sim(g, r, 1.7f);
        std::vector<uint64_t> prints;
        BusState bus;
        bus.present = true;
        int cars = 0;
        for (int i = 0; i < 60 * 90; ++i) {
            float at = 10 + 8.0f * float(i) / 60;
            bus.position = spec->route.at(at).offset(spec->road.lane);
            bus.forward = spec->route.at(at).forward();
            bus.speed = 8;
            sim.step(bus);
            if (i % 300 == 0) prints.push_back(sim.fingerprint());
            cars = std::max(cars, int(sim.cars().size()));
        }
        EXPECT_GT(cars, 5);
        EXPECT_GT(sim.walkers().size(), 3u);
        return prints;
    };
    auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.back(), c.back());
}

}  // namespace
}  // namespace bw::test

// The lane graph of a route: two main lanes, a lane in and out of every arm, the turns that
// join them, the give-way lines and the zebra crossings.
#include <gtest/gtest.h>

#include <algorithm>

#include "TrafficFixture.h"
#include "content/traffic/LaneGraph.h"

namespace bw::test {
namespace {

using traffic::LaneGraph;
using traffic::LaneKind;

struct RouteCase {
    const char* name;
    const char* route;
    const char* traffic;
    int arms;       // junction arms in all
    int crossings;  // main-road zebras plus one per arm
};

const RouteCase kRoutes[] = {
    {"straight", R"({"path": [{"straight": 300}]})", "{}", 0, 0},
    {"bend", R"({"path": [{"straight": 100}, {"turn": 90, "radius": 30}, {"straight": 100}]})",
     R"({"crossings": [50, 180]})", 0, 2},
    {"right arm", R"({"path": [{"straight": 300}], "junctions": [{"at": 150, "arms": ["right"]}]})",
     "{}", 1, 1},
    {"crossroads",
     R"({"path": [{"straight": 300}, {"turn": -60, "radius": 40}, {"straight": 200}],
         "junctions": [{"at": 100, "arms": ["left", "right"], "length": 50},
                       {"at": 420, "arms": ["left"], "length": 30}]})",
     R"({"crossings": [200]})", 3, 4},
};

class LaneGraphRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(LaneGraphRoutes, BuildsLanesTurnsAndCrossings) {
    const RouteCase& c = GetParam();
    levels::LevelSpec spec = levelSpec(c.route, c.traffic);
    LaneGraph g = LaneGraph::build(spec);
    auto count = [&](LaneKind k) {
        return int(std::count_if(g.lanes().begin(), g.lanes().end(),
                                 [&](const traffic::Lane& l) { return l.kind == k; }));
    };
    EXPECT_EQ(count(LaneKind::Main), 2);
    EXPECT_EQ(count(LaneKind::ArmIn), c.arms);
    EXPECT_EQ(count(LaneKind::ArmOut), c.arms);
    EXPECT_EQ(count(LaneKind::Turn), 4 * c.arms);  // in from both ways, out to both ways
    EXPECT_EQ(int(g.crossings().size()), c.crossings);

    // The main lanes run the route's length on either side of the centre line, each way.
    const float len = spec.route.length();
    for (int m : {g.mainForward(), g.mainBackward()}) {
        EXPECT_NEAR(g.lane(m).length(), len, len * 0.1f) << c.name;
        float side = 0;
        Vec3 mid = spec.route.at(len / 2).offset(m == g.mainForward() ? 2.0f : -2.0f);
        g.project(m, mid, side);
        EXPECT_LT(side, 0.05f) << c.name << ": lane " << m << " lies 2 m off the centre line";
    }
    EXPECT_GT(glm::dot(g.pose(g.mainForward(), 1).forward, spec.route.at(1).forward()), 0.99f);
    EXPECT_LT(glm::dot(g.pose(g.mainBackward(), 1).forward, spec.route.at(len - 1).forward()),
              -0.99f);

    for (size_t i = 0; i < g.lanes().size(); ++i) {
        const traffic::Lane& l = g.lane(int(i));
        // Every turn starts where its lane leaves another and ends where it joins one.
        for (const auto& link : l.links) {
            Vec3 here = g.pose(int(i), link.at).position;
            Vec3 there = g.pose(link.to, link.toAt).position;
            EXPECT_LT(glm::length(here - there), 0.6f)
                << c.name << ": lane " << i << " to " << link.to << " jumps";
        }
        if (l.kind == LaneKind::ArmIn) {
            // Out of a side street: the give-way line before the turns, watching both main
            // lanes; and the arm's zebra on the way.
            ASSERT_GE(l.giveWay.at, 0) << c.name;
            EXPECT_LT(l.giveWay.at, l.links.front().at);
            int watchesMain =
                int(std::count_if(l.giveWay.clear.begin(), l.giveWay.clear.end(),
                                  [&](const traffic::Conflict& k) { return k.lane <= 1; }));
            EXPECT_EQ(watchesMain, 2);
            EXPECT_EQ(l.links.size(), 2u);
        }
        if (l.kind == LaneKind::ArmOut) {
            EXPECT_EQ(l.crossings.size(), 1u) << c.name;
        }
        if (l.kind == LaneKind::Turn) {
            // No turn so tight that a car would crawl it.
            float slowest = *std::min_element(l.limit.begin(), l.limit.end());
            EXPECT_GT(slowest, 2.5f) << c.name;
        }
    }
    // Main-road zebras are crossed by both main lanes.
    for (size_t k = 0; k < g.crossings().size(); ++k) {
        if (g.crossings()[k].junction >= 0) continue;
        for (int m : {0, 1}) {
            const auto& spans = g.lane(m).crossings;
            EXPECT_TRUE(std::any_of(spans.begin(), spans.end(),
                                    [&](const auto& x) { return x.crossing == int(k); }))
                << c.name << ": main lane " << m << " misses crossing " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, LaneGraphRoutes, ::testing::ValuesIn(kRoutes), [](const auto& p) {
    std::string n = p.param.name;
    std::replace(n.begin(), n.end(), ' ', '_');
    return n;
});

TEST(LaneGraph, BendsAreSlowerThanStraights) {
    LaneGraph g = LaneGraph::build(
        levelSpec(
            R"({"path": [{"straight": 200}, {"turn": 90, "radius": 25}, {"straight": 200}]})"),
        12);
    // Mid-bend a car takes about sqrt(2.2 m/s² x 27 m); well before it, its top speed.
    float inBend = g.limitAt(g.mainForward(), 200 + 19.6f);
    EXPECT_NEAR(inBend, std::sqrt(LaneGraph::kLateralAccel * 27), 1.0f);
    EXPECT_FLOAT_EQ(g.limitAt(g.mainForward(), 60), 12);
    // Braked for: 10 m before the bend the limit already lies between the two.
    float before = g.limitAt(g.mainForward(), 190);
    EXPECT_GT(before, inBend);
    EXPECT_LT(before, 12);
}

TEST(TrafficRuleFile, RefusesWhatItCannotRead) {
    struct Bad {
        const char* traffic;
        const char* says;
    };
    const Bad cases[] = {
        {R"({"cars": -1})", "\"cars\" should be a number"},
        {R"({"kinds": ["tram"]})", "unknown car kind \"tram\""},
        {R"({"crossings": [900]})", "crossing at 900 lies off the route"},
        {R"({"lorries": 3})", "unknown key \"lorries\""},
        {R"([1])", "should be an object"},
    };
    for (const Bad& b : cases) {
        std::string text = std::string(R"({"route": {"path": [{"straight": 300}]},
            "start": {"at": 5}, "stops": [{"zone": "Drop", "at": 40}], "traffic": )") +
                           b.traffic + "}";
        auto spec = levels::parseLevel(nlohmann::json::parse(text), "lv.json",
                                       BUSWAY_SOURCE_DIR "/assets/prefabs");
        EXPECT_FALSE(spec) << b.traffic;
        const std::string& error = spec.error();
        EXPECT_NE(error.find("lv.json: traffic: "), std::string::npos) << error;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
    auto ok = levels::parseLevel(
        nlohmann::json::parse(R"({"route": {"path": [{"straight": 300}]}, "start": {"at": 5},
            "stops": [{"zone": "Drop", "at": 40}],
            "traffic": {"cars": 20, "kinds": ["van", "taxi"], "crossings": [120, 60]}})"),
        "lv.json", BUSWAY_SOURCE_DIR "/assets/prefabs");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->traffic.cars, 20);
    EXPECT_EQ(ok->traffic.kinds, (std::vector<std::string>{"van", "taxi"}));
    EXPECT_EQ(ok->traffic.crossings, (std::vector<float>{60, 120}));
}

}  // namespace
}  // namespace bw::test

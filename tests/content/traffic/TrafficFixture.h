#pragma once
// Level specs written for the test: a route, junctions and a traffic rule, parsed as a level
// file is, so the lane graph is built from what the game would read.
#include <gtest/gtest.h>

#include <string>

#include "content/levels/LevelFile.h"

namespace bw::test {

inline levels::LevelSpec levelSpec(const std::string& route, const std::string& traffic = "{}",
                                   const std::string& road = R"({"width": 8, "pavement": 3})") {
    std::string text = R"({"road": )" + road + R"(, "route": )" + route +
                       R"(, "start": {"at": 5}, "stops": [{"zone": "Drop", "at": 40}],
                           "traffic": )" +
                       traffic + "}";
    auto spec = levels::parseLevel(nlohmann::json::parse(text), "test.json",
                                   BUSWAY_SOURCE_DIR "/assets/prefabs");
    EXPECT_TRUE(spec) << spec.error();
    return spec ? *spec : levels::LevelSpec{};
}

}  // namespace bw::test

#pragma once
// The number of levels the shipped catalogue lists, for tests run once per level.
#include <fstream>
#include <nlohmann/json.hpp>

namespace bw::test {

inline int shippedLevelCount() {
    nlohmann::json catalogue;
    std::ifstream(BUSWAY_SOURCE_DIR "/assets/levels/catalogue.json") >> catalogue;
    return int(catalogue.at("levels").size());
}

}  // namespace bw::test

#pragma once
// The best ride of each level, as stars, beside the stored progress (PrefKeys.h):
//   "LevelStars1".."LevelStarsN"   int  0  best stars of that level's ride report, 1 to 3
//                                          (0: never completed since the grading came in)
// Written by the ride report (level/score) only when a ride beats the stored one; read by
// the level map's star marks (menus).
#include <string>

namespace bw::PrefKeys {

inline std::string levelStars(int level) {
    return "LevelStars" + std::to_string(level);
}

}  // namespace bw::PrefKeys

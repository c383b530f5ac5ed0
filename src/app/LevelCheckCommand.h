#pragma once
#include <string>
#include <vector>

namespace bw {

// `busway level check FILE...`: reads each level file as the game would (its prefabs from
// the assets folder) and prints every fault, one line each with the file and the place, then
// a line per file that is good. Returns 0 when every file is good, 1 otherwise.
int runLevelCheck(const std::string& assetsDir, const std::vector<std::string>& files);

}  // namespace bw

/*
 * Runs levels::checkLevelFile on the files in turn and prints the results to standard output; a
 * faulty file does not stop the rest from being checked.
 */
#include "app/LevelCheckCommand.h"

#include <cstdio>
#include <filesystem>

#include "content/levels/LevelFile.h"

namespace bw {

int runLevelCheck(const std::string& assetsDir, const std::vector<std::string>& files) {
    const std::filesystem::path prefabs = std::filesystem::path(assetsDir) / "prefabs";
    // Counts files, not faults: a file with three faults adds one.
    int bad = 0;
    for (const std::string& file : files) {
        auto faults = levels::checkLevelFile(file, prefabs);
        for (const std::string& f : faults)
            std::printf("%s\n", f.c_str());
        if (faults.empty())
            std::printf("%s: good\n", file.c_str());
        else
            ++bad;
    }
    if (bad) std::printf("%d of %zu level files have faults\n", bad, files.size());
    return bad ? 1 : 0;
}

}  // namespace bw

// `busway import-osm` as a player runs it: a route of an extract made into a level, checked,
// listed on the level map after the ten and completed by the autopilot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/RunBusway.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// Both folder names end in a slash, so a test appends the bare file name. BUSWAY_SOURCE_DIR has to
// be a string literal, because it is joined to the text beside it at compile time.
const std::string kExtracts = BUSWAY_SOURCE_DIR "/tests/content/osm/extracts/";
const std::string kScripts = BUSWAY_SOURCE_DIR "/tests/scripts/osm/";

// Three runs share one temporary folder: the import writes line7.json, `level check` reads it, and
// the headless game then plays that same file with the driving script. The import is therefore
// asserted, since the two later runs mean nothing without its file.
TEST(ImportOsmCommand, AnImportedRouteChecksAndTheAutopilotCompletesIt) {
    TempDir dir;
    const std::string level = dir.str() + "/line7.json";
    RunResult made = runBusway("import-osm " + quoteArg(kExtracts + "town_route.osm") +
                               " --route 7 --out " + quoteArg(level));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_NE(made.output.find("Line 7: Station - Market: 1.0 km, 3 stops, 2 junctions, 3 "
                               "buildings, 2 areas, 6 trees, 2 lamps"),
              std::string::npos)
        << made.output;
    RunResult check = runBusway("level check " + quoteArg(level));
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // The player's data goes in a subfolder of the same temporary folder, so progress made on the
    // drive ends up beside the level file and is removed with it.
    RunResult drive =
        runBusway("--headless --data-dir " + quoteArg(dir.str() + "/data") + " --level-file " +
                  quoteArg(level) + " --script " + quoteArg(kScripts + "town_route.txt"));
    EXPECT_EQ(drive.exitCode, 0) << drive.output;
}

// With no --out the level lands in the `levels` folder of the data directory, so all three runs
// must be given the same --data-dir: the second has to find the first's entry, and the map script
// has to find the level.
TEST(ImportOsmCommand, WithoutOutTheLevelMapListsItAfterTheTen) {
    TempDir data;
    RunResult made = runBusway("import-osm " + quoteArg(kExtracts + "town_route.osm") +
                               " --route 7 --data-dir " + quoteArg(data.str()));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const fs::path file = fs::path(data.str()) / "levels" / "osm-line-7-station-market.json";
    // Ten shipped levels put the first imported one at 11.
    EXPECT_NE(made.output.find("wrote " + file.string() + ": level 11 on the level map"),
              std::string::npos)
        << made.output;
    EXPECT_TRUE(fs::is_regular_file(file));
    // Imported again: the same entry, not a second one.
    RunResult again = runBusway("import-osm " + quoteArg(kExtracts + "town_route.osm") +
                                " --route 7 --data-dir " + quoteArg(data.str()));
    // A duplicate entry would have been reported as level 12.
    EXPECT_NE(again.output.find(": level 11 on the level map"), std::string::npos) << again.output;
    RunResult map = runBusway("--headless --data-dir " + quoteArg(data.str()) + " --script " +
                              quoteArg(kScripts + "level_map.txt"));
    EXPECT_EQ(map.exitCode, 0) << map.output;
}

// The two failures have different exit codes: 1 for a route that was read but refused, 2 for a
// command line that lacks --route.
TEST(ImportOsmCommand, ARefusedRouteWritesNothing) {
    TempDir dir;
    const std::string level = dir.str() + "/hairpin.json";
    RunResult r = runBusway("import-osm " + quoteArg(kExtracts + "corners.osm") +
                            " --route H --out " + quoteArg(level));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("corners.osm: route Hairpin: way w82 (Hairpin Lane), node n1601: a "
                            "corner of 124 degrees"),
              std::string::npos)
        << r.output;
    // The refusal must come before the output is written, or a rejected level would be left at the
    // --out path.
    EXPECT_FALSE(fs::exists(level));
    RunResult usage = runBusway("import-osm " + quoteArg(kExtracts + "corners.osm"));
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.output.find("import-osm: expected 'busway import-osm EXTRACT --route "
                                "REF|NAME|ID'"),
              std::string::npos)
        << usage.output;
}

}  // namespace
}  // namespace bw::test

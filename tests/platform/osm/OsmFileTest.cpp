// Extracts through libosmium: what is written as .osm.pbf reads back the same, and a file
// that is no extract fails with its name.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/osm/OsmFile.h"

namespace bw::osm {
namespace {

namespace fs = std::filesystem;

struct Folder {
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path path = fs::temp_directory_path() / ("busway-osm-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
        // The overload taking an error code does not throw for file system errors. An exception
        // leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(OsmFile, APbfExtractReadsBackAsItWasWritten) {
    auto xml =
        readExtract(fs::path(BUSWAY_SOURCE_DIR) / "tests/content/osm/extracts/town_route.osm");
    ASSERT_TRUE(xml) << xml.error();
    Folder dir;
    const fs::path pbf = dir.path / "town.osm.pbf";
    ASSERT_TRUE(writeExtract(pbf, *xml));
    auto back = readExtract(pbf);
    ASSERT_TRUE(back) << back.error();
    // These must be ASSERTs: they leave the test on a mismatch, and the loops below index both
    // extracts with the same i.
    ASSERT_EQ(back->nodes.size(), xml->nodes.size());
    ASSERT_EQ(back->ways.size(), xml->ways.size());
    ASSERT_EQ(back->relations.size(), xml->relations.size());
    for (size_t i = 0; i < xml->nodes.size(); ++i) {
        EXPECT_EQ(back->nodes[i].id, xml->nodes[i].id);
        // PBF keeps places to 1e-7 degrees (a centimetre).
        EXPECT_NEAR(back->nodes[i].lat, xml->nodes[i].lat, 1e-7);
        EXPECT_NEAR(back->nodes[i].lon, xml->nodes[i].lon, 1e-7);
        EXPECT_EQ(back->nodes[i].tags, xml->nodes[i].tags);
    }
    for (size_t i = 0; i < xml->ways.size(); ++i) {
        EXPECT_EQ(back->ways[i].nodes, xml->ways[i].nodes);
        EXPECT_EQ(back->ways[i].tags, xml->ways[i].tags);
    }
    // Only the first relation is compared member by member, so the source extract must contain at
    // least one.
    const Relation& r = back->relations.front();
    ASSERT_EQ(r.members.size(), xml->relations.front().members.size());
    for (size_t i = 0; i < r.members.size(); ++i) {
        EXPECT_EQ(r.members[i].type, xml->relations.front().members[i].type);
        EXPECT_EQ(r.members[i].ref, xml->relations.front().members[i].ref);
        EXPECT_EQ(r.members[i].role, xml->relations.front().members[i].role);
    }
    EXPECT_EQ(tagOf(r.tags, "ref"), "7");
    EXPECT_EQ(tagOf(r.tags, "colour"), "");
}

TEST(OsmFile, AFileThatIsNoExtractFailsWithItsName) {
    Folder dir;
    const fs::path bad = dir.path / "broken.osm";
    // The text stops in the middle of an element. The unnamed stream is destroyed at the end of
    // this statement, which writes out and closes the file before it is read.
    std::ofstream(bad) << "<osm version=\"0.6\"><node id=\"1\" lat=\"52\"";
    auto read = readExtract(bad);
    ASSERT_FALSE(read);
    // rfind from position 0 can match only at the start, so this checks a prefix. The reason
    // inside the bracket is left open.
    EXPECT_EQ(read.error().rfind(bad.string() + ": not a map extract we can read (", 0), 0u)
        << read.error();
    auto missing = readExtract(dir.path / "none.osm.pbf");
    ASSERT_FALSE(missing);
    // A missing file has a message of its own, compared whole, and not the one for unreadable
    // content.
    EXPECT_EQ(missing.error(), (dir.path / "none.osm.pbf").string() + ": no such file");
}

}  // namespace
}  // namespace bw::osm

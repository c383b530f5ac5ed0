/*
 * Runs the built busway program through a shell and checks what it leaves behind: exit code,
 * printed text and the busway.log in its data folder. The first two tests start the copy in the
 * build tree with runBusway; the last installs into a temporary prefix and starts that copy itself
 * with std::system. The tests work in TempDir folders, which are deleted when the test ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "RunBusway.h"

namespace bw::test {
namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Install, VersionIsPrintedAndOpensTheLog) {
    auto r = runBusway("--version");
    EXPECT_EQ(r.exitCode, 0);
    std::smatch m;
    // regex_match has to cover the whole output, so one extra line on stdout or stderr fails the
    // test. The match m points into r.output, which must stay unchanged until m[1] is used below.
    ASSERT_TRUE(std::regex_match(r.output, m, std::regex("busway ([0-9]+\\.[0-9]+\\.[0-9]+)\n")))
        << r.output;

    TempDir data;
    auto run = runBusway("--headless --frames 2 --data-dir " + quoteArg(data.str()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::string log = readFile(std::filesystem::path(data.str()) / "busway.log");
    // rfind from position 0 matches only at the very start, so the version has to be the first
    // thing in the log: for 1.2.3 it begins "[info] busway 1.2.3".
    EXPECT_EQ(log.rfind("[info] busway " + m[1].str(), 0), 0u) << log;
}

TEST(Install, AFolderWithoutTheGameDataIsNamed) {
    TempDir empty;
    auto byOption = runBusway("--headless --frames 1 --assets " + quoteArg(empty.str()));
    EXPECT_EQ(byOption.exitCode, 1);
    EXPECT_NE(byOption.output.find("no game data in " + empty.str()), std::string::npos)
        << byOption.output;

    // No --assets here: the folder comes from the environment alone and must lead to the same
    // message.
    auto byEnv = runBusway("--headless --frames 1 --data-dir " + quoteArg(empty.str() + "/d"),
                           "BUSWAY_ASSETS=" + quoteArg(empty.str()));
    EXPECT_EQ(byEnv.exitCode, 1);
    EXPECT_NE(byEnv.output.find("no game data in " + empty.str()), std::string::npos)
        << byEnv.output;
}

// The installed copy finds its data under the prefix, wherever the build tree is.
TEST(Install, AnInstalledProgramFindsItsDataUnderThePrefix) {
    TempDir prefix;
    std::string install = std::string(BUSWAY_CMAKE) + " --install " + quoteArg(BUSWAY_BINARY_DIR) +
                          " --prefix " + quoteArg(prefix.str()) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0);
    auto share = std::filesystem::path(prefix.str()) / "share";
    EXPECT_TRUE(std::filesystem::exists(share / "busway" / "scenes" / "build.json"));
    EXPECT_TRUE(std::filesystem::exists(share / "doc" / "busway" / "README.md"));
    EXPECT_TRUE(
        std::filesystem::exists(share / "applications" / "io.github.busway.Busway.desktop"));
    EXPECT_TRUE(std::filesystem::exists(share / "icons/hicolor/scalable/apps/busway.svg"));

    TempDir data;
    std::string scriptFile = data.file("menu.txt", "wait-scene 1 20\n");
    // Starting from / keeps a path relative to the build tree from finding the data by accident.
    // The output is thrown away, so the log has to show which data folder was used.
    std::string cmd = "cd / && SDL_AUDIODRIVER=dummy " + quoteArg(prefix.str() + "/bin/busway") +
                      " --headless --data-dir " + quoteArg(data.str()) + " --config " +
                      quoteArg(data.str() + "/none.toml") + " --script " + quoteArg(scriptFile) +
                      " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string log = readFile(std::filesystem::path(data.str()) / "busway.log");
    EXPECT_NE(log.find("(data " + (share / "busway").string() + ")"), std::string::npos) << log;
}

}  // namespace
}  // namespace bw::test

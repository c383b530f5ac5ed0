// The player's files: made 0600 in 0700 folders, replaced whole or not at all, and a failing
// write (the full disk the test fault stands in for) reported naming the file.
#include "platform/core/PrivateFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace bw {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return unsigned(info.st_mode) & 0777u;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PrivateFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "busway-private-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        setWriteFaultForTests({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string at(const std::string& name) const { return (fs::path(dir_) / name).string(); }
    std::string dir_;
};

TEST_F(PrivateFiles, NewFilesAndTheFoldersMadeForThemAreThePlayersAlone) {
    // Whatever the umask lets through, the modes are the ones asked for.
    const mode_t before = ::umask(0);
    const std::string file = at("a/b/answer.json");
    Status saved = replacePrivateFile(file, "{}\n");
    const int appendFd = openPrivateForAppend(at("c/log.txt"));
    ::umask(before);
    ASSERT_TRUE(saved) << saved.error();
    ASSERT_GE(appendFd, 0);
    ::close(appendFd);
    EXPECT_EQ(readAll(file), "{}\n");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(at("a")), 0700u);
    EXPECT_EQ(modeOf(at("a/b")), 0700u);
    EXPECT_EQ(modeOf(at("c/log.txt")), 0600u);
    EXPECT_EQ(modeOf(at("c")), 0700u);
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST_F(PrivateFiles, FilesAnOlderBuildLeftReadableAreTightenedWhenWrittenAgain) {
    for (const char* name : {"replaced.json", "appended.log"}) {
        std::ofstream(at(name)) << "old\n";
        ::chmod(at(name).c_str(), 0644);
    }
    ASSERT_TRUE(replacePrivateFile(at("replaced.json"), "new\n"));
    const int fd = openPrivateForAppend(at("appended.log"));
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(modeOf(at("replaced.json")), 0600u);
    EXPECT_EQ(modeOf(at("appended.log")), 0600u);
    EXPECT_EQ(readAll(at("appended.log")), "old\n") << "appending keeps what is there";
}

// A full disk fails the write after the temporary was made: the file keeps its old bytes (or
// stays absent), no temporary is left, and the error says which file and why.
TEST_F(PrivateFiles, AWriteThatFailsLeavesTheFileAsItWasAndSaysWhy) {
    struct Case {
        const char* what;
        bool existed;
    } cases[] = {{"over an earlier file", true}, {"where there was none", false}};
    for (const auto& c : cases) {
        const std::string file = at(std::string("f") + (c.existed ? "1" : "2"));
        if (c.existed) std::ofstream(file) << "earlier\n";
        setWriteFaultForTests([&](const std::string& path) { return path == file ? ENOSPC : 0; });
        Status saved = replacePrivateFile(file, "later\n");
        ASSERT_FALSE(saved) << c.what;
        EXPECT_EQ(saved.error(), "cannot write " + file + ".tmp: No space left on device")
            << c.what;
        EXPECT_EQ(fs::exists(file), c.existed) << c.what;
        if (c.existed) {
            EXPECT_EQ(readAll(file), "earlier\n") << c.what;
        }
        EXPECT_FALSE(fs::exists(file + ".tmp")) << c.what;

        // Other files are written as usual meanwhile, and this one once the fault is gone.
        EXPECT_TRUE(replacePrivateFile(at("other"), "x"));
        setWriteFaultForTests({});
        ASSERT_TRUE(replacePrivateFile(file, "later\n")) << c.what;
        EXPECT_EQ(readAll(file), "later\n") << c.what;
    }
}

TEST_F(PrivateFiles, AFolderThatCannotBeMadeIsNamed) {
    std::ofstream(at("plain")) << "a file, not a folder";
    Status made = makePrivateDirectories(at("plain/inner"));
    ASSERT_FALSE(made);
    EXPECT_NE(made.error().find(at("plain/inner")), std::string::npos) << made.error();
    Status saved = replacePrivateFile(at("plain/inner/x.json"), "{}");
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find(at("plain/inner")), std::string::npos) << saved.error();
}

}  // namespace
}  // namespace bw

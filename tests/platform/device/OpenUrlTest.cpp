// Opening an address hands it to the desktop's opener as one argument and leaves no process
// of it behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/Device.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// The processes, running or ended but not yet reaped, whose parent is this one.
int childProcesses() {
    int n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // pid (comm) state ppid ...: comm may hold spaces, so read after its last ')'.
        size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 &&
            ppid == long(::getpid()))
            ++n;
    }
    return n;
}

// A stand-in for xdg-open, first on PATH, that writes down what it was given and exits.
class FakeOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("busway-open-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const fs::path opener = dir_ / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> \"" << record().string()
                              << "\"\n";
        fs::permissions(opener, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
        Device::setOpenURLsForReal(true);
    }
    void TearDown() override {
        Device::setOpenURLsForReal(false);
        ::setenv("PATH", oldPath_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path record() const { return dir_ / "opened.txt"; }
    std::string opened() const {
        std::ifstream in(record());
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Waits until the opener has written n lines.
    bool openedLines(size_t n) const {
        for (int i = 0; i < 500; ++i) {
            std::string text = opened();
            if (size_t(std::count(text.begin(), text.end(), '\n')) >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

  private:
    fs::path dir_;
    std::string oldPath_;
};

TEST_F(FakeOpener, TheOpenersProcessesAreReapedWhenTheyEnd) {
    const char* urls[] = {"https://busway.example.org/a", "http://busway.example.org/b?x=1&y=2",
                          "market://details?id=busway"};
    for (const char* url : urls)
        ASSERT_TRUE(Device::openURL(url)) << url;
    ASSERT_TRUE(openedLines(3)) << opened();
    // The openers run side by side, so their lines come in any order.
    std::vector<std::string> lines;
    std::istringstream text(opened());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"1:http://busway.example.org/b?x=1&y=2",
                                               "1:https://busway.example.org/a",
                                               "1:market://details?id=busway"}));
    // Each ended opener is reaped by the game: soon after they have all ended, no process of
    // ours is left, not even a zombie. The test looks in /proc rather than waiting for
    // children itself, which would race the game's own reaping on a busy machine.
    int left = -1;
    for (int i = 0; i < 500 && left != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = childProcesses();
    }
    EXPECT_EQ(left, 0) << "an opener was left unreaped";
}

TEST_F(FakeOpener, OnlyWebAndStoreAddressesAreOpened) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-x https://a", ""})
        EXPECT_FALSE(Device::openURL(url)) << url;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(opened(), "");
}

}  // namespace
}  // namespace bw

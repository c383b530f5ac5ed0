// Opening an address hands it to the desktop's opener as one argument and leaves no process
// of it behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/device/Device.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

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
    EXPECT_EQ(opened(),
              "1:https://busway.example.org/a\n1:http://busway.example.org/b?x=1&y=2\n"
              "1:market://details?id=busway\n");
    // Each ended opener is reaped by the game: a moment after they have all ended, none is
    // left for anyone else to wait for (an unreaped one would be returned here, a zombie).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const pid_t left = ::waitpid(-1, nullptr, WNOHANG);
    EXPECT_TRUE(left < 0 && errno == ECHILD) << "an opener was left unreaped (pid " << left << ")";
}

TEST_F(FakeOpener, OnlyWebAndStoreAddressesAreOpened) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-x https://a", ""})
        EXPECT_FALSE(Device::openURL(url)) << url;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(opened(), "");
}

}  // namespace
}  // namespace bw

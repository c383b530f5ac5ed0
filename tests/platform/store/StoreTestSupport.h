#pragma once
// Shared pieces of the store tests: a fresh data directory per test, file helpers, and
// forked children for the tests that need a second process.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/Store.h"

namespace bw::test {

namespace fs = std::filesystem;

// Opens the store of dataDir; a store that does not open fails the test with the store's
// words and gives null.
inline std::unique_ptr<Store> openStore(const std::string& dataDir) {
    auto opened = Store::open(dataDir);
    EXPECT_TRUE(opened) << opened.error();
    return opened ? std::move(opened).value() : nullptr;
}

// A new empty directory, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::path(::testing::TempDir()) / "busway-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }

  private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names in dir that start with prefix, sorted.
inline std::vector<std::string> filesStartingWith(const std::string& dir,
                                                  const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A forked child that reports to the parent through a pipe. The child leaves with _exit so
// that nothing inherited from the parent (its stores, gtest's state) is torn down twice.
class Child {
  public:
    template <class Body>  // int body(int writeFd): the child's exit code
    explicit Child(Body body) {
        int fds[2];
        if (::pipe(fds) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            int code = body(fds[1]);
            ::close(fds[1]);
            ::_exit(code);
        }
        ::close(fds[1]);
        fd_ = fds[0];
        if (pid_ < 0) ADD_FAILURE() << "fork failed";
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (fd_ >= 0) ::close(fd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    // Blocks until the child has written n bytes (or closed the pipe); returns what came.
    std::string read(size_t n) {
        std::string got;
        char buf[256];
        while (got.size() < n) {
            ssize_t r = ::read(fd_, buf, std::min(sizeof buf, n - got.size()));
            if (r <= 0) break;
            got.append(buf, size_t(r));
        }
        return got;
    }
    // Everything until the child closes the pipe.
    std::string readToEnd() {
        std::string got;
        char buf[256];
        ssize_t r;
        while ((r = ::read(fd_, buf, sizeof buf)) > 0)
            got.append(buf, size_t(r));
        return got;
    }
    // The raw waitpid status.
    int wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool reaped_ = false;
};

inline void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w <= 0) return;
        done += size_t(w);
    }
}

}  // namespace bw::test

/*
 * Takes an exclusive, non-blocking flock on a file in the data directory and keeps its descriptor
 * open for the life of the returned object. The winner records its pid in the file, and a refused
 * caller reads it back for the error message.
 */
#include "platform/store/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/PrivateFile.h"

namespace bw {

namespace {

// The holder writes its pid into the lock file; only for the refusal message, never trusted.
std::string holderPid(int fd) {
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return {};
    std::string pid(buf, size_t(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' '))
        pid.pop_back();
    // Anything but pure digits counts as unknown, and the message then leaves the pid out.
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return {};
    return pid;
}

}  // namespace

Result<std::unique_ptr<DataDirLock>> DataDirLock::acquire(const std::string& dataDir) {
    std::string path = (std::filesystem::path(dataDir) / "store.lock").string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0)
        return Error{"store: cannot create the lock file " + path + ": " + std::strerror(errno)};
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved at once, because the read and close below can overwrite errno.
        int err = errno;
        std::string pid = err == EWOULDBLOCK ? holderPid(fd) : std::string();
        ::close(fd);
        if (err == EWOULDBLOCK) {
            return Error{"store: another Busway process" +
                         (pid.empty() ? "" : " (pid " + pid + ")") +
                         " is using the data directory " + dataDir + " (" + path + " is locked)"};
        }
        return Error{"store: cannot lock " + path + ": " + std::strerror(err)};
    }
    std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, since writing 99 over 12345 would leave old digits behind. A failure here
    // costs only the pid, as the lock is already held.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return std::unique_ptr<DataDirLock>(new DataDirLock(fd, std::move(path)));
}

DataDirLock::~DataDirLock() {
    ::close(fd_);
}

}  // namespace bw

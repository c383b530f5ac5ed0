#pragma once
// One Busway process per data directory: two writers on one store.db would each keep their
// own copy in memory and overwrite each other's keys at every flush. The lock is an flock on
// <dataDir>/store.lock, so the kernel drops it when the process dies, however it dies.
#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace bw {

class DataDirLock {
  public:
    // Fails, with a message naming the directory, when another process (or another open in
    // this one) holds it or the lock file cannot be made.
    [[nodiscard]] static Result<std::unique_ptr<DataDirLock>> acquire(const std::string& dataDir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    const std::string& path() const { return path_; }

  private:
    DataDirLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::string path_;
};

}  // namespace bw

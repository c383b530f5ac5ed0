/*
 * Creates folders and files with owner-only modes and writes them through raw POSIX calls. Both
 * file functions first make the parent folder; a whole-file replacement then fills a temporary,
 * optionally syncs it, closes it and renames it over the target, in that order. Failures travel as
 * errno values until a public function turns them into text. The one piece of shared state is a
 * mutex-guarded fault hook, consulted just before the bytes are written.
 */
#include "platform/core/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace bw {

namespace {

struct FaultHolder {
    std::mutex mutex;
    WriteFault fault;
};

FaultHolder& faults() {
    static FaultHolder holder;
    return holder;
}

// The fault runs while the mutex is held, so it must not call setWriteFaultForTests itself.
int injectedFault(const std::string& path) {
    auto& h = faults();
    std::lock_guard lock(h.mutex);
    return h.fault ? h.fault(path) : 0;
}

std::string reason(int err) {
    return std::strerror(err);
}

// Writes every byte; 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // Zero progress on a non-empty write would otherwise loop forever.
        if (n == 0) return EIO;
        // A short write is resumed: if 4 of 10 bytes went out, the next pass offers the remaining
        // 6.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

Status makeParentOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name such as "log.txt" has no parent and needs no folder.
    if (parent.empty()) return {};
    return makePrivateDirectories(parent.string());
}

}  // namespace

Status makePrivateDirectories(const std::string& dir) {
    if (dir.empty()) return {};
    // Outermost missing folder first; those already there are left as they are.
    std::vector<std::filesystem::path> missing;
    std::error_code ec;
    for (std::filesystem::path p = std::filesystem::path(dir).lexically_normal();
         !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        // The root is its own parent, so climbing further would never end.
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is accepted because another process may have made the folder since the check; the
        // test below catches a non-folder.
        if (::mkdir(it->c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
            return Error{"cannot create the folder " + it->string() + ": " + reason(errno)};
        }
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        return Error{"cannot create the folder " + dir + ": something else is there"};
    }
    return {};
}

Status replacePrivateFile(const std::string& path, std::string_view bytes,
                          const ReplaceOptions& options) {
    if (auto made = makeParentOf(path); !made) return made;
    const std::string temp = path + options.tempSuffix;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0) return Error{"cannot create " + temp + ": " + reason(errno)};
    // A temporary left 0644 by an older build keeps that mode through O_TRUNC.
    (void)::fchmod(fd, kPrivateFileMode);
    // The first error is kept and skips the later steps, but the descriptor is closed either way.
    int err = injectedFault(path);
    if (err == 0) err = writeAll(fd, bytes);
    if (err == 0 && options.sync && ::fsync(fd) != 0) err = errno;
    // Some file systems report a full disk only when the file is closed.
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return Error{"cannot write " + temp + ": " + reason(err)};
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        // Saved now, since unlink may overwrite errno.
        err = errno;
        ::unlink(temp.c_str());
        return Error{"cannot replace " + path + ": " + reason(err)};
    }
    return {};
}

int openPrivateForAppend(const std::string& path) {
    // A folder that cannot be made shows as the open's own ENOENT or EACCES.
    (void)makeParentOf(path);
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kPrivateFileMode);
    // Skipped after a failed open, leaving its errno for the caller.
    if (fd >= 0) (void)::fchmod(fd, kPrivateFileMode);
    return fd;
}

void setWriteFaultForTests(WriteFault fault) {
    auto& h = faults();
    std::lock_guard lock(h.mutex);
    h.fault = std::move(fault);
}

}  // namespace bw

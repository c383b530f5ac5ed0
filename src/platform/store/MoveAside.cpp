/*
 * Finds a name that is free for the database and both its companions, then renames the three in
 * turn, main file first, returning at the first rename that fails.
 */
#include "platform/store/MoveAside.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace bw {

namespace fs = std::filesystem;

namespace {

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Checks all three names because rename silently replaces an existing file. symlink_status does
// not follow links, so a dangling link counts as taken too.
bool taken(const std::string& base) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (fs::exists(fs::symlink_status(base + suffix, ec))) return true;
    }
    return false;
}

// The WAL must travel with its database: left behind, SQLite would replay it into the fresh
// file that takes the old name.
Status moveIfPresent(const std::string& from, const std::string& to) {
    std::error_code ec;
    // A missing file counts as success, since a database need not have -wal or -shm beside it.
    if (!fs::exists(fs::symlink_status(from, ec))) return {};
    fs::rename(from, to, ec);
    if (ec) return Error{"cannot rename " + from + " to " + to + ": " + ec.message()};
    return {};
}

}  // namespace

Result<std::string> moveAsideDamaged(const std::string& path) {
    std::string base = path + ".damaged-" + timestamp();
    std::string aside = base;
    // Counting starts at 2: a second move within the same second ends in -2, the next in -3.
    for (int n = 2; taken(aside); ++n)
        aside = base + "-" + std::to_string(n);

    for (const char* part : {"", "-wal", "-shm"}) {
        if (auto moved = moveIfPresent(path + part, aside + part); !moved) return moved.failure();
    }
    return aside;
}

}  // namespace bw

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

bool taken(const std::string& base) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (fs::exists(fs::symlink_status(base + suffix, ec))) return true;
    }
    return false;
}

// The WAL must travel with its database: left behind, SQLite would replay it into the fresh
// file that takes the old name.
bool moveIfPresent(const std::string& from, const std::string& to, std::string* error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) return true;
    fs::rename(from, to, ec);
    if (ec) {
        if (error) *error = "cannot rename " + from + " to " + to + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> moveAsideDamaged(const std::string& path, std::string* error) {
    std::string base = path + ".damaged-" + timestamp();
    std::string aside = base;
    for (int n = 2; taken(aside); ++n)
        aside = base + "-" + std::to_string(n);

    if (!moveIfPresent(path, aside, error)) return std::nullopt;
    if (!moveIfPresent(path + "-wal", aside + "-wal", error)) return std::nullopt;
    if (!moveIfPresent(path + "-shm", aside + "-shm", error)) return std::nullopt;
    return aside;
}

}  // namespace bw

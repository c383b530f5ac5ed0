#include "platform/store/StoreFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/PrivateFile.h"

namespace bw {

namespace {

// A flush waits this long for a writer outside the game (someone's sqlite3 shell) before it
// gives up and keeps the keys dirty for the next try; long enough for a short transaction,
// short enough not to freeze the frame loop.
constexpr int kBusyTimeoutMs = 200;

constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

// Busy, full or failing storage says nothing about the file itself, so the file is left
// where it is; everything else means the bytes at that path are not a store we can use.
StoreFile::Outcome classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_INTERRUPT:
        case SQLITE_READONLY:
            return StoreFile::Outcome::Failed;
        default:
            return StoreFile::Outcome::Damaged;
    }
}

// Runs a statement to the end, keeping the first column of the first row.
int queryFirst(sqlite3* db, const char* sql, std::string* first) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool haveRow = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!haveRow && first) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *first = text ? reinterpret_cast<const char*>(text) : "";
        }
        haveRow = true;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int tableNames(sqlite3* db, std::vector<std::string>* names) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1,
                                &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        names->push_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string quoted(const std::string& key) {
    return "'" + key + "'";
}

// SQLite makes a new database file 0644, and its -wal and -shm files take the database file's
// mode: made (or tightened) first, the store and its journal are the player's alone.
void makePrivate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0) return;  // the open below says why
    (void)::fchmod(fd, kPrivateFileMode);
    ::close(fd);
}

}  // namespace

StoreFile::OpenResult StoreFile::open(const std::string& path) {
    OpenResult result;
    makePrivate(path);
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        result.outcome = classify(rc);
        result.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return result;
    }
    std::unique_ptr<StoreFile> file(new StoreFile(db, path));
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing the last connection normally checkpoints the WAL into the file and deletes it.
    // Until the file has passed its checks, closing must leave the WAL as it was found: it
    // travels with a damaged file when that is moved aside.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto fail = [&](int code, const std::string& why) {
        result.outcome = classify(code);
        result.reason = why;
        return std::move(result);
    };
    auto damaged = [&](const std::string& why) {
        result.outcome = Outcome::Damaged;
        result.reason = why;
        return std::move(result);
    };

    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "it is read-only");

    // Checked before anything writes to it, so a damaged file is moved aside as it was found.
    // The full check, not quick_check: only it compares the key index with the rows, and a
    // store whose index has drifted from them files writes under keys nobody finds again.
    std::string verdict;
    rc = queryFirst(db, "PRAGMA integrity_check", &verdict);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (verdict != "ok") return damaged("integrity_check: " + verdict);

    std::vector<std::string> tables;
    rc = tableNames(db, &tables);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    bool hasPrefs = false;
    std::string others;
    for (const auto& name : tables) {
        if (name == "prefs") {
            hasPrefs = true;
        } else {
            others += (others.empty() ? "" : ", ") + name;
        }
    }
    // Another program's database at our path is not ours to add a table to.
    if (!hasPrefs && !tables.empty()) {
        return damaged("not a Busway store: no prefs table, but tables " + others);
    }

    std::string mode;
    rc = queryFirst(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (mode != "wal")
        return fail(SQLITE_IOERR, "cannot switch it to WAL (journal mode " + mode + ")");
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));

    if (!hasPrefs) {
        rc = sqlite3_exec(db,
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind "
                          "INTEGER NOT NULL, value)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    }

    // Preparing against the table is the layout check: a missing column, or a key that is not
    // unique (so the upsert has nothing to conflict on), fails here.
    struct Prepared {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Prepared statements[] = {
        {&file->select_, "SELECT key, kind, value FROM prefs"},
        {&file->upsert_,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&file->begin_, "BEGIN IMMEDIATE"},
        {&file->commit_, "COMMIT"},
        {&file->rollback_, "ROLLBACK"},
    };
    for (const auto& p : statements) {
        rc = sqlite3_prepare_v3(db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
        if (rc != SQLITE_OK) {
            if ((rc & 0xff) == SQLITE_ERROR) {
                return damaged(std::string("unexpected layout: ") + sqlite3_errmsg(db));
            }
            return fail(rc, sqlite3_errmsg(db));
        }
    }

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    result.file = std::move(file);
    result.outcome = Outcome::Opened;
    return result;
}

StoreFile::~StoreFile() {
    for (sqlite3_stmt* stmt : {select_, upsert_, begin_, commit_, rollback_}) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db_);
}

Status StoreFile::readAll(std::vector<StoreEntry>* out, std::vector<std::string>* skipped) {
    int rc;
    while ((rc = sqlite3_step(select_)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(select_, 0);
        if (!keyText) {
            if (skipped) skipped->push_back("a row with no key");
            continue;
        }
        std::string key(reinterpret_cast<const char*>(keyText),
                        size_t(sqlite3_column_bytes(select_, 0)));
        int kindType = sqlite3_column_type(select_, 1);
        int64_t kind = sqlite3_column_int64(select_, 1);
        int valueType = sqlite3_column_type(select_, 2);

        std::string problem;
        if (kindType != SQLITE_INTEGER) {
            problem = "its kind is not a number";
        } else if (kind == kKindInt) {
            int64_t v = sqlite3_column_int64(select_, 2);
            if (valueType != SQLITE_INTEGER) {
                problem = "an integer key whose value is not an integer";
            } else if (v < std::numeric_limits<int32_t>::min() ||
                       v > std::numeric_limits<int32_t>::max()) {
                problem = "integer " + std::to_string(v) + " does not fit 32 bits";
            } else {
                out->push_back({std::move(key), StoreValue(int32_t(v))});
            }
        } else if (kind == kKindFloat) {
            const double d = sqlite3_column_double(select_, 2);
            const double maxF = double(std::numeric_limits<float>::max());
            if ((valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER) && std::isfinite(d) &&
                std::fabs(d) > maxF) {
                problem = "float " + std::to_string(d) + " does not fit 32 bits";
            } else if (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER) {
                out->push_back({std::move(key), StoreValue(float(d))});
            } else if (valueType == SQLITE_NULL) {
                out->push_back(
                    {std::move(key), StoreValue(std::numeric_limits<float>::quiet_NaN())});
            } else {
                problem = "a float key whose value is not a number";
            }
        } else if (kind == kKindString) {
            if (valueType != SQLITE_TEXT) {
                problem = "a string key whose value is not text";
            } else {
                const unsigned char* text = sqlite3_column_text(select_, 2);
                out->push_back({std::move(key),
                                StoreValue(std::string(reinterpret_cast<const char*>(text),
                                                       size_t(sqlite3_column_bytes(select_, 2))))});
            }
        } else {
            problem = "kind " + std::to_string(kind) + " is not one this build knows";
        }
        // key has moved only on the paths that leave problem empty.
        // NOLINTNEXTLINE(bugprone-use-after-move)
        if (!problem.empty() && skipped) skipped->push_back("key " + quoted(key) + ": " + problem);
    }
    sqlite3_reset(select_);
    if (rc != SQLITE_DONE) return Error{failure(rc)};
    return {};
}

Status StoreFile::begin() {
    return step(begin_);
}

Status StoreFile::put(const std::string& key, const StoreValue& value) {
    // SQLITE_STATIC: the caller's strings outlive the step below, and copying every key on
    // every flush buys nothing.
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 2, kKindInt);
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(upsert_, 2, kKindFloat);
        if (std::isnan(*f)) {
            sqlite3_bind_null(upsert_, 3);
        } else {
            sqlite3_bind_double(upsert_, 3, double(*f));
        }
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_int(upsert_, 2, kKindString);
        sqlite3_bind_text(upsert_, 3, s.data(), int(s.size()), SQLITE_STATIC);
    }
    Status stepped = step(upsert_);
    sqlite3_clear_bindings(upsert_);
    return stepped;
}

Status StoreFile::commit() {
    return step(commit_);
}

void StoreFile::rollback() {
    // A rollback that fails leaves nothing more to undo; the next begin() reports the file.
    if (!sqlite3_get_autocommit(db_)) (void)step(rollback_);
}

Status StoreFile::exec(const std::string& sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    Status done;
    if (rc != SQLITE_OK) done = Error{message ? message : sqlite3_errstr(rc)};
    sqlite3_free(message);
    return done;
}

Status StoreFile::step(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    Status stepped;
    if (!ok) stepped = Error{failure(rc)};
    sqlite3_reset(stmt);
    return stepped;
}

std::string StoreFile::failure(int rc) const {
    std::string message = sqlite3_errmsg(db_);
    if (message.empty() || message == "not an error") message = sqlite3_errstr(rc);
    return message;
}

}  // namespace bw

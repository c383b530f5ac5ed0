#pragma once
// The SQLite file behind a Store: opens and checks it, reads every row, and commits batches
// of writes through statements prepared once. Only this file's .cpp sees sqlite3.h.
//
// Layout: one table prefs(key TEXT PRIMARY KEY, kind INTEGER, value), kind 0 = int32,
// 1 = float (stored as REAL; NULL stands for NaN, which SQLite cannot hold), 2 = text.
// The file runs in WAL mode with synchronous=NORMAL: a killed process loses at most the
// transactions it had not committed, and the file always opens afterwards.
#include <memory>
#include <string>
#include <vector>

#include "platform/store/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bw {

class StoreFile {
  public:
    enum class Outcome {
        Opened,
        Damaged,  // not a database, fails its check, or not laid out as a store
        Failed,   // could not be opened for a reason that says nothing about the file (busy, full)
    };
    struct OpenResult {
        std::unique_ptr<StoreFile> file;  // set when Opened
        Outcome outcome = Outcome::Failed;
        std::string reason;  // why not, for Damaged and Failed
    };
    // Creates the file (and the table in an empty database) when missing.
    static OpenResult open(const std::string& path);
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Every row that is a valid entry. Rows it cannot represent (an unknown kind, an integer
    // out of range) are described in skipped and stay in the file untouched.
    [[nodiscard]] Status readAll(std::vector<StoreEntry>* out, std::vector<std::string>* skipped);

    // One transaction: begin(), put() per key, commit(). After a failed put or commit,
    // rollback() leaves the file as it was before begin().
    [[nodiscard]] Status begin();
    [[nodiscard]] Status put(const std::string& key, const StoreValue& value);
    [[nodiscard]] Status commit();
    void rollback();

    // Runs SQL with no parameters; for maintenance and for tests that need to hold the
    // file's write lock or lay out a file by hand.
    [[nodiscard]] Status exec(const std::string& sql);

    const std::string& path() const { return path_; }

  private:
    StoreFile(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    Status step(sqlite3_stmt* stmt);
    std::string failure(int rc) const;

    sqlite3* db_;
    std::string path_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace bw

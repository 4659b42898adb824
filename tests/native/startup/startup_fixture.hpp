// A database file for start-up tests: started once for real, then changed by hand the way a
// crash, an older build or an outside tool would leave it, then started again.
#pragma once

#include <gtest/gtest.h>

#include "../support/test_support.hpp"
#include "db/init.hpp"

namespace startup_test {

using quillmark_lib::db::Pool;

class StartupFile {
public:
    StartupFile() : path_(dir_.file("pos.sqlite")) {}

    const std::filesystem::path& path() const { return path_; }

    // start: one full start-up; the pool is closed at once unless kept.
    tl::expected<Pool, std::string> start() { return quillmark_lib::db::init_database_at(path_); }

    // started: start-up that must succeed.
    Pool started() {
        auto pool = start();
        EXPECT_TRUE(pool) << pool.error();
        return *pool;
    }

    // raw: a pool without the start-up, to change the file by hand.
    Pool raw() {
        quillmark_lib::db::PoolOptions options;
        options.path = path_.string();
        return *Pool::create(options);
    }

    void sql(const std::string& statement) {
        Pool pool = raw();
        auto done = pool.execute(statement);
        ASSERT_TRUE(done) << statement << ": " << done.error();
        pool.close();
    }

    std::optional<std::string> kv(const std::string& key) {
        Pool pool = raw();
        auto row = pool.fetch_optional("SELECT value FROM kv_store WHERE key = ?", {key});
        pool.close();
        if (!row || !*row) return std::nullopt;
        return (*row)->opt_text("value");
    }

    std::int64_t count(const std::string& sql) {
        Pool pool = raw();
        auto row = pool.fetch_one(sql);
        pool.close();
        EXPECT_TRUE(row) << sql;
        return row ? row->int64(std::string("n")).value_or(-1) : -1;
    }

private:
    test_support::TempDir dir_;
    std::filesystem::path path_;
};

inline std::string path_line(const StartupFile& f) {
    return "info quillmark_lib::db: POS DB path: " + f.path().string();
}

}  // namespace startup_test

// The SQLite layer and the pool: error texts, connection settings, bounded borrowing,
// transactions, overlapping writers, and reading stored values.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../support/test_support.hpp"
#include "db/pool.hpp"

namespace pool_test {

using namespace quillmark_lib::db;
using test_support::TempDir;

namespace {

Pool make_pool(const TempDir& dir, std::size_t max = 5,
               std::chrono::milliseconds acquire = std::chrono::seconds(30)) {
    PoolOptions options;
    options.path = dir.file("t.sqlite").string();
    options.max_connections = max;
    options.acquire_timeout = acquire;
    auto pool = Pool::create(options);
    EXPECT_TRUE(pool) << pool.error();
    return *pool;
}

void must(const tl::expected<std::int64_t, std::string>& r) {
    ASSERT_TRUE(r) << r.error();
}

}  // namespace

TEST(SqliteErrors, TextsCarryTheExtendedResultCode) {
    TempDir dir;
    Pool pool = make_pool(dir);
    must(pool.execute("CREATE TABLE parent (id TEXT PRIMARY KEY)"));
    must(pool.execute("CREATE TABLE t (id TEXT PRIMARY KEY, v TEXT NOT NULL, p TEXT REFERENCES parent(id))"));
    must(pool.execute("INSERT INTO t (id, v) VALUES ('a', 'x')"));
    struct Case {
        const char* sql;
        const char* text;
    } cases[] = {
        {"INSERT INTO t (id, v) VALUES ('a', 'y')",
         "error returned from database: (code: 1555) UNIQUE constraint failed: t.id"},
        {"INSERT INTO t (id, v) VALUES ('b', NULL)",
         "error returned from database: (code: 1299) NOT NULL constraint failed: t.v"},
        {"INSERT INTO t (id, v, p) VALUES ('c', 'x', 'nope')",
         "error returned from database: (code: 787) FOREIGN KEY constraint failed"},
        {"SELEC 1", "error returned from database: (code: 1) near \"SELEC\": syntax error"},
        {"SELECT * FROM missing", "error returned from database: (code: 1) no such table: missing"},
    };
    for (const auto& c : cases) {
        auto r = pool.execute(c.sql);
        ASSERT_FALSE(r) << c.sql;
        EXPECT_EQ(r.error(), c.text) << c.sql;
    }
    auto none = pool.fetch_one("SELECT id FROM t WHERE id = ?", {"zz"});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "no rows returned by a query that expected to return at least one row");
}

TEST(PoolSettings, EveryConnectionHasTheSameSettings) {
    TempDir dir;
    Pool pool = make_pool(dir);
    std::vector<Lease> leases;
    for (int i = 0; i < 5; ++i) {
        auto lease = pool.acquire();
        ASSERT_TRUE(lease) << lease.error();
        leases.push_back(std::move(*lease));
    }
    EXPECT_EQ(pool.open_connections(), 5u);
    for (auto& lease : leases) {
        auto row = lease->fetch_one(
            "SELECT (SELECT journal_mode FROM pragma_journal_mode) AS jm, (SELECT synchronous FROM "
            "pragma_synchronous) AS sy, "
            "(SELECT foreign_keys FROM pragma_foreign_keys) AS fk, (SELECT timeout FROM pragma_busy_timeout) "
            "AS bt");
        ASSERT_TRUE(row) << row.error();
        EXPECT_EQ(row->text("jm").value_or(""), "wal");
        EXPECT_EQ(row->int64("sy").value_or(-1), 1);  // NORMAL
        EXPECT_EQ(row->int64("fk").value_or(-1), 1);
        EXPECT_GT(row->int64("bt").value_or(0), 0);
    }
}

TEST(PoolBorrowing, AtMostFiveConnectionsAndWaitersGetTheNextFreeOne) {
    TempDir dir;
    Pool pool = make_pool(dir, 5, std::chrono::milliseconds(50));
    std::vector<Lease> held;
    for (int i = 0; i < 5; ++i) held.push_back(std::move(*pool.acquire()));
    auto sixth = pool.acquire();
    ASSERT_FALSE(sixth);
    EXPECT_EQ(sixth.error(), "pool timed out while waiting for an open connection");

    Pool patient = make_pool(dir, 5, std::chrono::minutes(5));
    std::vector<Lease> all;
    for (int i = 0; i < 5; ++i) all.push_back(std::move(*patient.acquire()));
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        auto lease = patient.acquire();
        got = static_cast<bool>(lease);
    });
    all.pop_back();  // gives one back; the waiter takes it
    waiter.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(patient.open_connections(), 5u);
}

TEST(PoolTransactions, FailurePartWayLeavesNoTraceAndTheConnectionServesAgain) {
    TempDir dir;
    Pool pool = make_pool(dir, 1);
    must(pool.execute("CREATE TABLE t (id TEXT PRIMARY KEY)"));
    {
        auto tx = pool.begin();
        ASSERT_TRUE(tx) << tx.error();
        must(tx->execute("INSERT INTO t VALUES ('a')"));
        ASSERT_FALSE(tx->execute("INSERT INTO t VALUES ('a')"));
    }  // no commit: rolled back
    {
        auto tx = pool.begin();  // the only connection is free and outside a transaction again
        ASSERT_TRUE(tx) << tx.error();
        must(tx->execute("INSERT INTO t VALUES ('b')"));
        ASSERT_TRUE(tx->commit());
    }
    auto rows = pool.fetch_all("SELECT id FROM t ORDER BY id");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].text("id").value(), "b");

    // A lease returned while inside a transaction is rolled back before it serves again.
    {
        auto lease = pool.acquire();
        must((*lease)->execute("BEGIN"));
        must((*lease)->execute("INSERT INTO t VALUES ('c')"));
    }
    auto count = pool.fetch_one("SELECT COUNT(*) AS n FROM t");
    EXPECT_EQ(count->int64("n").value(), 1);
}

// A statement is prepared once per text on a connection and run again: each run takes its
// own values, a failed run leaves the next one sound, a run that read one row of many leaves
// nothing locked, and a schema change is seen by the next run of the same text.
TEST(PoolStatements, TheSameTextRunsAgainWithItsOwnValues) {
    TempDir dir;
    Pool pool = make_pool(dir, 1);
    must(pool.execute("CREATE TABLE t (id TEXT PRIMARY KEY, v TEXT)"));
    const char* insert = "INSERT INTO t (id, v) VALUES (?, ?)";
    must(pool.execute(insert, {"a", "uno"}));
    auto twice = pool.execute(insert, {"a", "otro"});
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error(), "error returned from database: (code: 1555) UNIQUE constraint failed: t.id");
    must(pool.execute(insert, {"b", "dos"}));
    must(pool.execute(insert, {"c", nullptr}));

    const char* all = "SELECT * FROM t ORDER BY id";
    auto rows = pool.fetch_all(all);
    ASSERT_TRUE(rows) << rows.error();
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[1].text("v").value(), "dos");
    EXPECT_FALSE((*rows)[2].opt_text("v"));

    auto first = pool.fetch_optional(all);
    ASSERT_TRUE(first && *first);
    must(pool.execute("ALTER TABLE t ADD COLUMN w TEXT DEFAULT 'x'"));
    rows = pool.fetch_all(all);
    ASSERT_TRUE(rows) << rows.error();
    ASSERT_EQ((*rows)[0].size(), 3u);
    EXPECT_EQ((*rows)[0].text("w").value(), "x");
    must(pool.execute("DROP TABLE t"));
    EXPECT_FALSE(pool.fetch_all(all));
}

TEST(PoolTransactions, OverlappingWritersWaitInsteadOfFailing) {
    TempDir dir;
    Pool pool = make_pool(dir);
    must(pool.execute("CREATE TABLE counter (n INTEGER NOT NULL)"));
    must(pool.execute("INSERT INTO counter VALUES (0)"));
    constexpr int threads = 8, rounds = 40;
    std::atomic<int> failures{0};
    std::vector<std::string> errors(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                // Read then write in one transaction: a deferred BEGIN would fail the lock upgrade.
                auto tx = pool.begin();
                if (!tx) {
                    ++failures;
                    errors[t] = tx.error();
                    continue;
                }
                auto row = tx->fetch_one("SELECT n FROM counter");
                if (!row) {
                    ++failures;
                    errors[t] = row.error();
                    continue;
                }
                auto upd = tx->execute("UPDATE counter SET n = ?", {*row->int64("n") + 1});
                if (!upd) {
                    ++failures;
                    errors[t] = upd.error();
                    continue;
                }
                if (auto c = tx->commit(); !c) {
                    ++failures;
                    errors[t] = c.error();
                }
            }
        });
    }
    for (auto& w : workers) w.join();
    for (const auto& e : errors) EXPECT_EQ(e, "");
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(pool.fetch_one("SELECT n FROM counter")->int64("n").value(), threads * rounds);
}

TEST(RowReading, TextThatCannotBeReadIsAbsentWhenOptionalAndAnErrorWhenRequired) {
    TempDir dir;
    Pool pool = make_pool(dir);
    must(pool.execute("CREATE TABLE t (k TEXT, v)"));
    must(
        pool.execute("INSERT INTO t VALUES ('null', NULL), ('empty', ''), ('text', 'ñandú'), "
                     "('bad', CAST(x'66ff6f' AS TEXT)), ('blob', x'0102'), ('int', 7)"));
    struct Case {
        const char* key;
        std::optional<std::string> optional;
        bool required_ok;
    } cases[] = {
        {"null", std::nullopt, false}, {"empty", "", true},           {"text", "ñandú", true},
        {"bad", std::nullopt, false},  {"blob", std::nullopt, false}, {"int", std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto row = pool.fetch_one("SELECT v FROM t WHERE k = ?", {c.key});
        ASSERT_TRUE(row) << row.error();
        EXPECT_EQ(row->opt_text("v"), c.optional) << c.key;
        auto required = row->text("v");
        EXPECT_EQ(static_cast<bool>(required), c.required_ok) << c.key;
        if (!required) {
            EXPECT_EQ(required.error().rfind("error occurred while decoding column \"v\": ", 0), 0u);
        }
    }
    auto bad = pool.fetch_one("SELECT v FROM t WHERE k = 'bad'");
    EXPECT_EQ(bad->text("v").error(), "error occurred while decoding column \"v\": invalid utf-8 sequence");
}

TEST(Utf8, Validation) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"abc", true},
        {"ñ", true},
        {"\xe2\x82\xac", true},
        {"\xf0\x9f\x98\x80", true},
        {"\xff", false},
        {"\xc3", false},
        {"\xc0\xaf", false},
        {"\xed\xa0\x80", false},
        {"\xf4\x90\x80\x80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(Paths, AFileNameThatLooksLikeAUriIsOpenedAsAPlainFile) {
    TempDir dir;
    auto odd = dir.path() / "file:x?mode=ro#frag";
    std::filesystem::create_directories(odd);
    PoolOptions options;
    options.path = (odd / "pos.sqlite").string();
    auto pool = Pool::create(options);
    ASSERT_TRUE(pool) << pool.error();
    must(pool->execute("CREATE TABLE t (a)"));  // read-write, not "mode=ro"
    EXPECT_TRUE(std::filesystem::exists(odd / "pos.sqlite"));
}

}  // namespace pool_test

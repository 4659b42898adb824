// The migration runner: fresh and partial databases, idempotence, and every refusal.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "../support/test_support.hpp"
#include "db/migrate.hpp"

namespace migrate_test {

using namespace quillmark_lib::db;
using test_support::TempDir;

namespace {

Pool open_pool(const TempDir& dir) {
    PoolOptions options;
    options.path = dir.file("m.sqlite").string();
    return *Pool::create(options);
}

std::vector<Migration> first(std::size_t n) {
    const auto& all = embedded_migrations();
    return std::vector<Migration>(all.begin(), all.begin() + static_cast<long>(n));
}

std::int64_t scalar(const Pool& pool, const std::string& sql) {
    auto row = pool.fetch_one(sql);
    EXPECT_TRUE(row) << row.error();
    return row ? row->int64(std::string("n")).value_or(-99) : -99;
}

std::int64_t column_count(const Pool& pool, const std::string& table) {
    return scalar(pool, "SELECT COUNT(*) AS n FROM pragma_table_info('" + table + "')");
}

bool has_table(const Pool& pool, const std::string& table) {
    return scalar(pool,
                  "SELECT COUNT(*) AS n FROM sqlite_master WHERE type='table' AND name='" + table + "'") > 0;
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(EmbeddedMigrations, AreTheFilesByteForByteWithTheirChecksums) {
    const auto dir = std::filesystem::path(__FILE__).parent_path() / "../../../native/migrations";
    const char* names[] = {"0001_core.sql", "0002_shift_initial_cash.sql", "0003_parked_sales.sql",
                           "0004_pos_checkout.sql", "0005_shift_closed_at_cleanup.sql"};
    const char* descriptions[] = {"core", "shift initial cash", "parked sales", "pos checkout",
                                  "shift closed at cleanup"};
    const auto& all = embedded_migrations();
    ASSERT_EQ(all.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(all[i].version, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(all[i].description, descriptions[i]);
        EXPECT_EQ(all[i].sql, read_file(dir / names[i]));
        EXPECT_EQ(all[i].checksum.bytes.size(), 48u);
        EXPECT_EQ(all[i].checksum, sha384(all[i].sql));
    }
}

TEST(MigrationRunner, FreshDatabaseGetsAllFiveAndASecondRunChangesNothing) {
    TempDir dir;
    Pool pool = open_pool(dir);
    ASSERT_TRUE(run_migrations(pool, embedded_migrations()));
    auto rows = pool.fetch_all(
        "SELECT version, success, checksum, execution_time, installed_on FROM _schema_migrations ORDER BY "
        "version");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const Row& r = (*rows)[i];
        EXPECT_EQ(r.int64("version").value(), static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(r.int64("success").value(), 1);
        EXPECT_EQ(std::get<Blob>(*r.get("checksum")), embedded_migrations()[i].checksum);
        EXPECT_GE(r.int64("execution_time").value(), 0);
    }
    EXPECT_EQ(column_count(pool, "shift_local"), 7);
    EXPECT_EQ(column_count(pool, "offline_sale"), 17);
    EXPECT_EQ(column_count(pool, "catalog_cache"), 3);
    EXPECT_EQ(column_count(pool, "kv_store"), 2);
    EXPECT_EQ(column_count(pool, "parked_sale"), 10);

    ASSERT_TRUE(run_migrations(pool, embedded_migrations()));
    auto again = pool.fetch_all(
        "SELECT version, success, checksum, execution_time, installed_on FROM _schema_migrations ORDER BY "
        "version");
    ASSERT_EQ(again->size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        for (const char* col : {"execution_time", "installed_on"})
            EXPECT_EQ(*(*again)[i].get(col), *(*rows)[i].get(col)) << col;
}

TEST(MigrationRunner, DatabaseAtVersionThreeGetsFourAndFive) {
    TempDir dir;
    Pool pool = open_pool(dir);
    ASSERT_TRUE(run_migrations(pool, first(3)));
    EXPECT_EQ(column_count(pool, "offline_sale"), 13);
    EXPECT_EQ(column_count(pool, "parked_sale"), 8);
    ASSERT_TRUE(run_migrations(pool, embedded_migrations()));
    EXPECT_EQ(column_count(pool, "offline_sale"), 17);
    EXPECT_EQ(column_count(pool, "parked_sale"), 10);
    EXPECT_EQ(scalar(pool, "SELECT COUNT(*) AS n FROM _schema_migrations"), 5);
}

TEST(MigrationRunner, BlankClosingTimesAndLabelsBecomeNull) {
    TempDir dir;
    Pool pool = open_pool(dir);
    ASSERT_TRUE(run_migrations(pool, first(4)));
    ASSERT_TRUE(
        pool.execute("INSERT INTO shift_local (id, opened_at, closed_at, terminal_label, cashier_user_id, "
                     "tenant_id) VALUES "
                     "('a', 't', '', '  ', 'u', 'x'), ('b', 't', '   ', 'Caja 1', 'u', 'x'), ('c', 't', 'x', "
                     "'', 'u', 'x'), "
                     "('d', 't', NULL, NULL, 'u', 'x')"));
    ASSERT_TRUE(run_migrations(pool, embedded_migrations()));
    auto rows = pool.fetch_all("SELECT id, closed_at, terminal_label FROM shift_local ORDER BY id");
    using O = std::optional<std::string>;
    const std::vector<std::pair<O, O>> expected = {{O(), O()}, {O(), O("Caja 1")}, {O("x"), O()}, {O(), O()}};
    ASSERT_EQ(rows->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*rows)[i].opt_text("closed_at"), expected[i].first) << i;
        EXPECT_EQ((*rows)[i].opt_text("terminal_label"), expected[i].second) << i;
    }
}

TEST(MigrationRunner, RefusalsApplyNothing) {
    struct Case {
        const char* name;
        const char* setup;  // run on the bookkeeping table after it exists
        MigrateError::Kind kind;
        std::int64_t version;
        std::string message;
    } cases[] = {
        {"version from a newer build",
         "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) VALUES "
         "(6, 'x', TRUE, x'00', 1)",
         MigrateError::Kind::Other, 0,
         "migration 6 was previously applied but is missing in the resolved migrations"},
        {"partially applied row",
         "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) VALUES "
         "(2, 'x', FALSE, x'00', 1)",
         MigrateError::Kind::Other, 0,
         "migration 2 is partially applied; fix its effects and remove its row from the _schema_migrations "
         "table"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Pool pool = open_pool(dir);
        ASSERT_TRUE(run_migrations(pool, {}));  // creates only the bookkeeping table
        ASSERT_TRUE(pool.execute(c.setup));
        auto r = run_migrations(pool, embedded_migrations());
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().kind, c.kind) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
        EXPECT_FALSE(has_table(pool, "shift_local")) << c.name;
    }
}

TEST(MigrationRunner, ModifiedTextIsReportedWithItsVersionAfterEarlierMissingOnesRan) {
    TempDir dir;
    Pool pool = open_pool(dir);
    ASSERT_TRUE(run_migrations(pool, first(3)));
    ASSERT_TRUE(pool.execute("DELETE FROM _schema_migrations WHERE version = 2"));
    ASSERT_TRUE(pool.execute("ALTER TABLE shift_local DROP COLUMN initial_cash"));
    auto changed = embedded_migrations();
    changed[2] = make_migration(3, "parked sales", changed[2].sql + "\n-- otro comentario\n");
    auto r = run_migrations(pool, changed);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, MigrateError::Kind::Modified);
    EXPECT_EQ(r.error().version, 3);
    EXPECT_EQ(r.error().message, "migration 3 was previously applied but has been modified");
    EXPECT_EQ(column_count(pool, "shift_local"), 7);  // version 2 was applied on the way
}

TEST(MigrationRunner, FailingSqlRollsThatMigrationBack) {
    TempDir dir;
    Pool pool = open_pool(dir);
    std::vector<Migration> list = {
        make_migration(1, "one", "CREATE TABLE a (x);"),
        make_migration(2, "two", "CREATE TABLE b (x);\nINSERT INTO nowhere VALUES (1);")};
    auto r = run_migrations(pool, list);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message,
              "while executing migration 2: error returned from database: (code: 1) no such table: nowhere");
    EXPECT_TRUE(has_table(pool, "a"));
    EXPECT_FALSE(has_table(pool, "b"));
    EXPECT_EQ(scalar(pool, "SELECT COUNT(*) AS n FROM _schema_migrations"), 1);
}

// The begin, the bookkeeping row and the commit are the runner's own statements: their
// failures do not name a migration, and nothing of the migration stays.
TEST(MigrationRunner, FailuresOfTheRunnersOwnStatementsNameNoMigration) {
    struct Case {
        const char* name;
        bool lock_held;          // another connection holds the write lock
        const char* second_sql;  // the text of migration 2
        std::string message;
    } cases[] = {
        {"begin refused by a held write lock", true, "CREATE TABLE b (x);",
         "while executing migrations: error returned from database: (code: 5) database is locked"},
        {"bookkeeping row cannot be written", false, "CREATE TABLE b (x);\nDROP TABLE _schema_migrations;",
         "while executing migrations: error returned from database: (code: 1) no such table: "
         "_schema_migrations"},
        {"the migration's own text fails", false, "CREATE TABLE b (x);\nINSERT INTO nowhere VALUES (1);",
         "while executing migration 2: error returned from database: (code: 1) no such table: nowhere"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        PoolOptions options;
        options.path = dir.file("m.sqlite").string();
        options.connection.busy_timeout_ms = 20;
        Pool pool = *Pool::create(options);
        ASSERT_TRUE(run_migrations(pool, {make_migration(1, "one", "CREATE TABLE a (x);")})) << c.name;
        Pool other = *Pool::create(options);
        std::optional<Transaction> held;
        if (c.lock_held) {
            auto tx = other.begin();
            ASSERT_TRUE(tx) << tx.error();
            held.emplace(std::move(*tx));
        }
        auto r = run_migrations(
            pool, {make_migration(1, "one", "CREATE TABLE a (x);"), make_migration(2, "two", c.second_sql)});
        held.reset();
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().kind, MigrateError::Kind::Other) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
        EXPECT_FALSE(has_table(pool, "b")) << c.name;
        EXPECT_EQ(scalar(pool, "SELECT COUNT(*) AS n FROM _schema_migrations"), 1) << c.name;
    }
}

TEST(Schema, SalesNeedAnExistingShift) {
    TempDir dir;
    Pool pool = open_pool(dir);
    ASSERT_TRUE(run_migrations(pool, embedded_migrations()));
    auto r = pool.execute(
        "INSERT INTO offline_sale (local_id, shift_id, created_at, cart_json, totals_json, payment_method) "
        "VALUES ('s', 'no-shift', 't', '{}', '{}', 'cash')");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "error returned from database: (code: 787) FOREIGN KEY constraint failed");
}

}  // namespace migrate_test

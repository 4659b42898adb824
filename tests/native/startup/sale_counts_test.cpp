// The kept counts per status at start-up: a file an older build filled starts with the counts
// of its rows, and a file whose counts an outside change of the schema left behind its rows is
// counted again, with a warning.
#include <gtest/gtest.h>

#include "db/migrate.hpp"
#include "startup_fixture.hpp"

using namespace startup_test;

namespace {

const char* const by_rows =
    "SELECT group_concat(status || '=' || n) AS v FROM (SELECT status, COUNT(*) AS n FROM offline_sale "
    "GROUP BY status ORDER BY status)";
const char* const by_counts =
    "SELECT group_concat(status || '=' || n) AS v FROM (SELECT status, n FROM velmora_offline_sale_counts "
    "WHERE n <> 0 ORDER BY status)";

std::string text(StartupFile& f, const std::string& query) {
    Pool pool = f.raw();
    auto row = pool.fetch_one(query);
    pool.close();
    EXPECT_TRUE(row) << query << ": " << row.error();
    return row ? row->opt_text("v").value_or("NULL") : "<error>";
}

void sql(StartupFile& f, const std::vector<std::string>& statements) {
    for (const auto& statement : statements) f.sql(statement);
}

std::string sale(const std::string& id, const std::string& status) {
    return "INSERT INTO offline_sale (local_id, shift_id, created_at, cart_json, totals_json, "
           "payment_method, "
           "status) VALUES ('" +
           id + "', 'sh', 't', '{}', '{}', 'cash', '" + status + "')";
}

const std::string shift =
    "INSERT INTO shift_local (id, opened_at, cashier_user_id, tenant_id) VALUES ('sh', 't', 'u', 'x')";

TEST(SaleCountsAtStart, AnOlderBuildsFileStartsWithTheCountsOfItsRows) {
    StartupFile f;
    {
        // As a build without the counts leaves the file: its migrations, and sales in every state.
        Pool pool = f.raw();
        ASSERT_TRUE(quillmark_lib::db::run_migrations(pool, quillmark_lib::db::embedded_migrations()));
        pool.close();
    }
    sql(f, {shift, sale("p1", "pending"), sale("p2", "pending"), sale("y1", "syncing"), sale("y2", "syncing"),
            sale("s1", "synced"), sale("s2", "synced"), sale("s3", "synced"), sale("f1", "failed")});
    test_support::LogCapture logs;
    f.started().close();
    for (const auto& r : logs.records()) EXPECT_NE(r.level, spdlog::level::warn) << r.message;
    // The start-up's own reset of the two left syncing goes through the counts as well.
    EXPECT_EQ(text(f, by_counts), "failed=1,pending=4,synced=3");
    EXPECT_EQ(text(f, by_counts), text(f, by_rows));
}

TEST(SaleCountsAtStart, CountedAgainAfterAnOutsideChangeOfTheSchema) {
    struct Case {
        const char* name;
        std::vector<std::string> change;  // run on a started file with two pending sales
    } cases[] = {
        {"the outbox rebuilt, which drops its triggers",
         {"CREATE TABLE offline_sale_copy AS SELECT * FROM offline_sale", "DROP TABLE offline_sale",
          "ALTER TABLE offline_sale_copy RENAME TO offline_sale", sale("c", "failed"),
          "UPDATE offline_sale SET status = 'synced' WHERE local_id = 'a'"}},
        {"one trigger dropped",
         {"DROP TRIGGER velmora_tr_offline_sale_counts_status",
          "UPDATE offline_sale SET status = 'failed' WHERE local_id = 'b'"}},
        {"a trigger of the same name that counts nothing",
         {"DROP TRIGGER velmora_tr_offline_sale_counts_insert",
          "CREATE TRIGGER velmora_tr_offline_sale_counts_insert AFTER INSERT ON offline_sale BEGIN SELECT 1; "
          "END",
          sale("c", "pending")}},
        {"the counts table dropped", {"DROP TABLE velmora_offline_sale_counts"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartupFile f;
        f.started().close();
        sql(f, {shift, sale("a", "pending"), sale("b", "pending")});
        sql(f, c.change);

        test_support::LogCapture logs;
        f.started().close();
        bool warned = false;
        for (const auto& r : logs.records())
            warned = warned ||
                     (r.level == spdlog::level::warn && r.message.find("recontando") != std::string::npos);
        EXPECT_TRUE(warned);
        EXPECT_EQ(text(f, by_counts), text(f, by_rows));
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'trigger' AND name LIKE "
                          "'velmora_tr_offline_sale_counts_%'"),
                  3);

        // And they keep counting from there.
        sql(f, {sale("d", "syncing"), "DELETE FROM offline_sale WHERE local_id = 'a'"});
        EXPECT_EQ(text(f, by_counts), text(f, by_rows));
    }
}

}  // namespace

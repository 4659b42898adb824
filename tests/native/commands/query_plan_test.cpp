// The plans SQLite picks for the statements the outbox commands really run: the exhaustion
// and the per-shift reads seek an index instead of reading the whole outbox, the counts seek
// the kept counts, and the upload pick keeps walking its index in creation order.
//
// Every pooled connection is traced, so the statements checked are the commands' own texts.
#include <sqlite3.h>

#include <mutex>

#include "commands_fixture.hpp"
#include "db/init.hpp"

namespace commands_test {
namespace {

class QueryPlans : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        // Borrow every connection the pool may open, so each one carries the trace.
        std::vector<quillmark_lib::db::Lease> leases;
        for (std::size_t i = 0; i < quillmark_lib::db::max_pool_connections; ++i) {
            auto lease = pool_->acquire();
            ASSERT_TRUE(lease) << lease.error();
            sqlite3_trace_v2((*lease)->handle(), SQLITE_TRACE_STMT, &QueryPlans::on_statement, this);
            leases.push_back(std::move(*lease));
        }
    }

    static int on_statement(unsigned, void* self, void* stmt, void*) {
        auto* test = static_cast<QueryPlans*>(self);
        std::lock_guard lock(test->mutex_);
        test->statements_.emplace_back(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
        return 0;
    }

    // statements_of: the outbox statements one call runs.
    std::vector<std::string> statements_of(std::string_view command, std::string_view args) {
        {
            std::lock_guard lock(mutex_);
            statements_.clear();
        }
        ok(command, args);
        std::lock_guard lock(mutex_);
        std::vector<std::string> outbox;
        for (const auto& s : statements_)
            if (s.find("offline_sale") != std::string::npos) outbox.push_back(s);
        return outbox;
    }

    // plan: the EXPLAIN QUERY PLAN lines of a statement, on a connection of its own.
    std::string plan(const std::string& statement) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(dir_.file("pos.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* explain = nullptr;
        std::string lines;
        if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + statement).c_str(), -1, &explain, nullptr) !=
            SQLITE_OK)
            lines = std::string("cannot explain: ") + sqlite3_errmsg(db);
        while (explain && sqlite3_step(explain) == SQLITE_ROW)
            lines += std::string(reinterpret_cast<const char*>(sqlite3_column_text(explain, 3))) + "\n";
        sqlite3_finalize(explain);
        sqlite3_close(db);
        return lines;
    }

    std::mutex mutex_;
    std::vector<std::string> statements_;
};

struct Call {
    const char* command;
    const char* args;
    bool may_sort;       // a sort of the few rows already picked by key is fine
    const char* search;  // the table every statement seeks in
};

constexpr const char* outbox = "SEARCH offline_sale";
constexpr const char* counts = "SEARCH velmora_offline_sale_counts";

// The refresh of the upload indicator, the diagnosis, the shift pages and the lock path.
constexpr Call calls[] = {
    {"pos_count_status", "{}", false, counts},
    {"pos_fail_exhausted", "{}", false, outbox},
    {"pos_diagnose", "{}", false, counts},
    {"pos_sum_cash_by_shift", R"({"shiftId":"sh"})", false, outbox},
    {"pos_list_by_shift", R"({"shiftId":"sh"})", false, outbox},
    {"pos_lock_pending", R"({"limit":5})", true, outbox},
    {"pos_lock_one", R"({"localId":"s1"})", false, outbox},
    {"pos_list_failed", R"({"limit":10})", false, outbox},
};

TEST_F(QueryPlans, OutboxStatementsSeekAnIndexAndNeedNoSort) {
    save_shift("sh");
    for (int i = 0; i < 4; ++i) save_sale(fmt::format("s{}", i), "sh", fmt::format("t{}", i));
    for (const auto& c : calls) {
        const auto statements = statements_of(c.command, c.args);
        EXPECT_FALSE(statements.empty()) << c.command;
        for (const auto& statement : statements) {
            const std::string lines = plan(statement);
            EXPECT_EQ(lines.find("SCAN offline_sale"), std::string::npos) << c.command << "\n" << lines;
            if (!c.may_sort) {
                EXPECT_EQ(lines.find("TEMP B-TREE"), std::string::npos) << c.command << "\n" << lines;
            }
            EXPECT_NE(lines.find(c.search), std::string::npos) << c.command << "\n" << lines;
        }
    }
}

TEST_F(QueryPlans, ThePickKeepsItsCreationOrderIndex) {
    const auto statements = statements_of("pos_lock_pending", R"({"limit":5})");
    ASSERT_FALSE(statements.empty());
    EXPECT_NE(plan(statements.front()).find("USING INDEX idx_offline_sale_status (status=?)"),
              std::string::npos)
        << plan(statements.front());
}

// The same answers through the new plans, with the exhausted and per-shift rows mixed in.
TEST_F(QueryPlans, AnswersOverManyShiftsAndStates) {
    save_shift("a");
    save_shift("b");
    struct Row {
        const char* id;
        const char* shift;
        const char* created;
        const char* status;
        int attempts;
    } rows[] = {
        {"a1", "a", "t3", "pending", 10}, {"a2", "a", "t1", "pending", 9},  {"a3", "a", "t2", "synced", 12},
        {"a4", "a", "t0", "failed", 10},  {"b1", "b", "t1", "pending", 11}, {"b2", "b", "t0", "syncing", 10},
    };
    for (const auto& r : rows) {
        save_sale(r.id, r.shift, r.created, R"("paymentJson":"[{\"methodKind\":\"Cash\",\"amount\":1}]")");
        sql("UPDATE offline_sale SET status=?, attempts=? WHERE local_id=?", {r.status, r.attempts, r.id});
    }
    EXPECT_EQ(ok("pos_fail_exhausted"), "2");
    EXPECT_EQ(value("SELECT group_concat(local_id) FROM (SELECT local_id FROM offline_sale WHERE "
                    "status='failed' ORDER BY local_id)"),
              "a1,a4,b1");
    EXPECT_EQ(ok("pos_count_status"), R"({"pending":1,"syncing":1,"synced":1,"failed":3})");
    EXPECT_EQ(ok("pos_sum_cash_by_shift", R"({"shiftId":"a"})"), R"("2")");
    const auto list = common::json::parse(ok("pos_list_by_shift", R"({"shiftId":"a"})"));
    ASSERT_TRUE(list);
    std::vector<std::string> order;
    for (const auto& sale : list->items()) order.push_back(std::string(sale.find("localId")->as_text()));
    EXPECT_EQ(order, (std::vector<std::string>{"a4", "a2", "a3", "a1"}));
    // Re-queueing takes a sale out of the exhausted ones again.
    ok("pos_requeue_failed", R"({"localId":"a1"})");
    EXPECT_EQ(ok("pos_fail_exhausted"), "0");
    EXPECT_EQ(ok("pos_count_status"), R"({"pending":2,"syncing":1,"synced":1,"failed":2})");
}

}  // namespace
}  // namespace commands_test

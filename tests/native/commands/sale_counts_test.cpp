// The kept counts per status through every path that changes the outbox: each step runs the
// real commands (or the start-up's reset, or a hand-made statement), and then the counts
// table must equal a full count of the rows, and the upload indicator and the diagnosis must
// answer the step's counts.
#include "commands_fixture.hpp"
#include "db/init.hpp"

namespace commands_test {
namespace {

std::string sale_args(const char* id) {
    return fmt::format(R"({{"sale":{{"localId":"{}","shiftId":"sh","createdAt":"2026-01-01T09:00:{}",)"
                       R"("cartJson":"{{}}","totalsJson":"{{}}","paymentMethod":"cash"}}}})",
                       id, id);
}

constexpr std::string_view orphan_reset = "start-up reset";
constexpr std::string_view by_hand = "sql";

struct Counts {
    int pending, syncing, synced, failed;
};

struct Step {
    std::string_view command;  // a command, orphan_reset, or by_hand for `args` as a statement
    std::string args;
    bool ok;
    Counts after;
};

const Step steps[] = {
    {"pos_save_sale", sale_args("a"), true, {1, 0, 0, 0}},
    {"pos_save_sale", sale_args("b"), true, {2, 0, 0, 0}},
    {"pos_save_sale", sale_args("c"), true, {3, 0, 0, 0}},
    {"pos_save_sale", sale_args("d"), true, {4, 0, 0, 0}},
    {"pos_save_sale", sale_args("a"), false, {4, 0, 0, 0}},  // the same id twice is refused
    {"pos_lock_pending", R"({"limit":2})", true, {2, 2, 0, 0}},
    {"pos_lock_one", R"({"localId":"c"})", true, {1, 3, 0, 0}},
    {"pos_lock_one", R"({"localId":"c"})", true, {1, 3, 0, 0}},
    {"pos_release_lock", R"({"localId":"a"})", true, {2, 2, 0, 0}},
    {"pos_mark_synced", R"({"localId":"b","serverInvoiceId":"inv"})", true, {2, 1, 1, 0}},
    {"pos_mark_synced", R"({"localId":"b","serverInvoiceId":"inv2"})", true, {2, 1, 1, 0}},
    {"pos_mark_failed", R"({"localId":"c","reason":"HTTP 422"})", true, {2, 0, 1, 1}},
    {"pos_bump_attempts", R"({"localId":"d","error":"Red"})", true, {2, 0, 1, 1}},
    {by_hand, "UPDATE offline_sale SET attempts = 10 WHERE local_id IN ('a', 'd')", true, {2, 0, 1, 1}},
    {"pos_fail_exhausted", "{}", true, {0, 0, 1, 3}},
    {"pos_requeue_failed", R"({"localId":"a"})", true, {1, 0, 1, 2}},
    {"pos_requeue_failed", R"({"localId":"c"})", true, {2, 0, 1, 1}},
    {"pos_delete_sale", R"({"localId":"d"})", true, {2, 0, 1, 0}},
    {"pos_delete_sale", R"({"localId":"a"})", false, {2, 0, 1, 0}},  // only a failed sale goes
    {"pos_lock_pending", R"({"limit":5})", true, {0, 2, 1, 0}},
    {orphan_reset, "", true, {2, 0, 1, 0}},
    // A lock that fails half-way rolls its counts back with its marks.
    {by_hand,
     "CREATE TRIGGER stuck BEFORE UPDATE OF status ON offline_sale WHEN NEW.local_id = 'c' "
     "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END",
     true,
     {2, 0, 1, 0}},
    {"pos_lock_pending", R"({"limit":5})", false, {2, 0, 1, 0}},
    {by_hand, "DROP TRIGGER stuck", true, {2, 0, 1, 0}},
    {"pos_factory_reset_safe", "{}", true, {2, 0, 1, 0}},
    {"pos_save_sale", sale_args("e"), true, {3, 0, 1, 0}},
    {"pos_bump_attempts", R"({"localId":"b","error":"otra vez"})", true, {4, 0, 0, 0}},
    // A status no command writes, then a prune of everything not pending, as a tool would.
    {by_hand, "UPDATE offline_sale SET status = 'archived' WHERE local_id = 'e'", true, {3, 0, 0, 0}},
    {by_hand, "DELETE FROM offline_sale WHERE status <> 'pending'", true, {3, 0, 0, 0}},
    {by_hand, "DELETE FROM offline_sale", true, {0, 0, 0, 0}},
};

}  // namespace

using SaleCounts = CommandsTest;

TEST_F(SaleCounts, EqualAFullCountAfterEveryChange) {
    save_shift("sh");
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(fmt::format("step {}: {} {}", ++n, step.command, step.args));
        if (step.command == orphan_reset) {
            auto reset = quillmark_lib::db::reset_orphaned_uploads(*pool_);
            EXPECT_TRUE(reset) << reset.error();
        } else if (step.command == by_hand) {
            sql(step.args);
        } else {
            EXPECT_EQ(call(step.command, step.args).ok, step.ok);
        }

        EXPECT_EQ(value("SELECT group_concat(status || '=' || n) FROM (SELECT status, n FROM "
                        "velmora_offline_sale_counts WHERE n <> 0 ORDER BY status)"),
                  value("SELECT group_concat(status || '=' || n) FROM (SELECT status, COUNT(*) AS n FROM "
                        "offline_sale GROUP BY status ORDER BY status)"));

        const Counts& c = step.after;
        EXPECT_EQ(ok("pos_count_status"),
                  fmt::format(R"({{"pending":{},"syncing":{},"synced":{},"failed":{}}})", c.pending,
                              c.syncing, c.synced, c.failed));
        EXPECT_NE(ok("pos_diagnose")
                      .find(fmt::format(
                          R"("offlineSalesPending":{},"offlineSalesSyncing":{},"offlineSalesFailed":{},)",
                          c.pending, c.syncing, c.failed)),
                  std::string::npos);
    }
}

}  // namespace commands_test

// The upload states of a stored sale: every (state, command) pair as one table, and the
// details of locking, outcomes, exhaustion and counting that the table cannot show.
#include "commands_fixture.hpp"

namespace commands_test {
namespace {

// These are compared with the whole error payload. They must stand above the machine table, whose
// rows join them to "!" at start-up, because objects in one source file are initialised from top
// to bottom.
const std::string not_failed = "La venta no está fallida o no existe.";
const std::string only_failed = "Solo se pueden descartar ventas fallidas.";

// A stored sale before the command runs; the name is the key that the rows of the machine table
// refer to.
struct StartState {
    const char* name;
    const char* status;
    int attempts;
};
// The pending sales sit on both sides of the limit of ten attempts: with 9 a sale can still be
// locked and is not exhausted, with 10 it can no longer be locked and pos_fail_exhausted takes it.
constexpr StartState starts[] = {
    {"pending0", "pending", 0}, {"pending9", "pending", 9}, {"pending10", "pending", 10},
    {"syncing", "syncing", 0},  {"synced", "synced", 0},    {"failed", "failed", 10},
};

// The name is a short key for the table, and command and args are what is really called. Where the
// arguments carry an id it is "s", the only sale stored during a row.
struct Command {
    const char* name;
    const char* command;
    const char* args;
};
// With one sale in the table a limit of 5 is never what holds a lock back, so an empty answer
// comes from the sale's status or attempts.
constexpr Command commands[] = {
    {"lock_pending", "pos_lock_pending", R"({"limit":5})"},
    {"lock_one", "pos_lock_one", R"({"localId":"s"})"},
    {"release", "pos_release_lock", R"({"localId":"s"})"},
    {"synced", "pos_mark_synced", R"({"localId":"s","serverInvoiceId":"inv"})"},
    {"failed", "pos_mark_failed", R"({"localId":"s","reason":"r"})"},
    {"bump", "pos_bump_attempts", R"({"localId":"s","error":"e"})"},
    {"exhaust", "pos_fail_exhausted", "{}"},
    {"requeue", "pos_requeue_failed", R"({"localId":"s"})"},
    {"delete", "pos_delete_sale", R"({"localId":"s"})"},
};

// Answers: "[sale]" / "sale" stand for the sale as stored after the call.
struct Transition {
    // Both from and command are looked up by name, so a misspelt key throws instead of skipping
    // the row.
    const char* from;
    const char* command;
    const char* to;  // status after the call, or "gone"
    // Not looked at when the sale is gone, since no row is left to read it from.
    int attempts;
    std::string answer;  // JSON answer, or "!" + error text
};

// Six states times nine commands make 54 rows; a new state needs nine more and a new command six.
// Some rules are easy to miss: a release only moves a syncing sale, a bump takes even a synced or
// failed sale back to pending with one more attempt, a requeue accepts only a failed sale and sets
// its attempts to 0, and a delete accepts only a failed one.
const Transition machine[] = {
    {"pending0", "lock_pending", "syncing", 0, "[sale]"},
    {"pending0", "lock_one", "syncing", 0, "sale"},
    {"pending0", "release", "pending", 0, "null"},
    {"pending0", "synced", "synced", 0, "null"},
    {"pending0", "failed", "failed", 0, "null"},
    {"pending0", "bump", "pending", 1, "null"},
    {"pending0", "exhaust", "pending", 0, "0"},
    {"pending0", "requeue", "pending", 0, "!" + not_failed},
    {"pending0", "delete", "pending", 0, "!" + only_failed},

    {"pending9", "lock_pending", "syncing", 9, "[sale]"},
    {"pending9", "lock_one", "syncing", 9, "sale"},
    {"pending9", "release", "pending", 9, "null"},
    {"pending9", "synced", "synced", 9, "null"},
    {"pending9", "failed", "failed", 9, "null"},
    {"pending9", "bump", "pending", 10, "null"},
    {"pending9", "exhaust", "pending", 9, "0"},
    {"pending9", "requeue", "pending", 9, "!" + not_failed},
    {"pending9", "delete", "pending", 9, "!" + only_failed},

    {"pending10", "lock_pending", "pending", 10, "[]"},
    {"pending10", "lock_one", "pending", 10, "null"},
    {"pending10", "release", "pending", 10, "null"},
    {"pending10", "synced", "synced", 10, "null"},
    {"pending10", "failed", "failed", 10, "null"},
    {"pending10", "bump", "pending", 11, "null"},
    {"pending10", "exhaust", "failed", 10, "1"},
    {"pending10", "requeue", "pending", 10, "!" + not_failed},
    {"pending10", "delete", "pending", 10, "!" + only_failed},

    {"syncing", "lock_pending", "syncing", 0, "[]"},
    {"syncing", "lock_one", "syncing", 0, "null"},
    {"syncing", "release", "pending", 0, "null"},
    {"syncing", "synced", "synced", 0, "null"},
    {"syncing", "failed", "failed", 0, "null"},
    {"syncing", "bump", "pending", 1, "null"},
    {"syncing", "exhaust", "syncing", 0, "0"},
    {"syncing", "requeue", "syncing", 0, "!" + not_failed},
    {"syncing", "delete", "syncing", 0, "!" + only_failed},

    {"synced", "lock_pending", "synced", 0, "[]"},
    {"synced", "lock_one", "synced", 0, "null"},
    {"synced", "release", "synced", 0, "null"},
    {"synced", "synced", "synced", 0, "null"},
    {"synced", "failed", "failed", 0, "null"},
    {"synced", "bump", "pending", 1, "null"},
    {"synced", "exhaust", "synced", 0, "0"},
    {"synced", "requeue", "synced", 0, "!" + not_failed},
    {"synced", "delete", "synced", 0, "!" + only_failed},

    {"failed", "lock_pending", "failed", 10, "[]"},
    {"failed", "lock_one", "failed", 10, "null"},
    {"failed", "release", "failed", 10, "null"},
    {"failed", "synced", "synced", 10, "null"},
    {"failed", "failed", "failed", 10, "null"},
    {"failed", "bump", "pending", 11, "null"},
    {"failed", "exhaust", "failed", 10, "0"},
    {"failed", "requeue", "pending", 0, "null"},
    {"failed", "delete", "gone", 0, "null"},
};

// The string_view parameter makes == compare the text; two const char* would compare addresses.
// Taking the array by reference lets the size N be deduced from the table.
template <typename T, std::size_t N>
const T& named(const T (&items)[N], std::string_view name) {
    for (const auto& item : items)
        if (item.name == name) return item;
    // The exception ends the test as a failure, so a key missing from either table cannot pass
    // unnoticed.
    throw std::logic_error("unknown name");
}

}  // namespace

using UploadStates = CommandsTest;

// Each row builds its own sale, forces it into the start state, runs one command, and then checks
// both the answer and what is stored.
TEST_F(UploadStates, EveryStateAndCommand) {
    save_shift("sh");
    for (const auto& t : machine) {
        SCOPED_TRACE(std::string(t.from) + " + " + t.command);
        // Clearing the table keeps one row's result from leaking into the next, and lets the
        // statements below work without a WHERE.
        sql("DELETE FROM offline_sale");
        save_sale("s", "sh", "2026-01-01T09:00:00+00:00");
        const auto& start = named(starts, t.from);
        // The state is written directly because the commands could not reach all of them in one
        // step; ten attempts, for example, would take ten bumps.
        sql("UPDATE offline_sale SET status=?, attempts=?, last_error='old'", {start.status, start.attempts});
        const auto& command = named(commands, t.command);

        auto reply = call(command.command, command.args);
        // Read after the command on purpose: the sale that a lock hands out has to match the
        // stored one with its new status, not the one from before the call.
        const std::string listed = ok("pos_list_by_shift", R"({"shiftId":"sh"})");
        // The list holds one sale at most, so cutting off the outer brackets leaves the bare
        // object. "[]" has a size of 2 and gives an empty string.
        const std::string sale = listed.size() > 2 ? listed.substr(1, listed.size() - 2) : "";
        std::string expected = t.answer == "[sale]" ? listed : t.answer == "sale" ? sale : t.answer;
        // A leading "!" marks a refusal. The rest of the text is the exact error, and the status
        // and attempts are still checked below, so a refused command must leave them unchanged.
        if (expected.starts_with('!')) {
            EXPECT_FALSE(reply.ok);
            EXPECT_EQ(reply.payload, expected.substr(1));
        } else {
            EXPECT_TRUE(reply.ok) << reply.payload;
            EXPECT_EQ(reply.payload, expected);
        }
        // The conversion makes this a comparison of text and not of two pointers.
        if (std::string_view(t.to) == "gone") {
            EXPECT_EQ(listed, "[]");
        } else {
            EXPECT_EQ(value("SELECT status FROM offline_sale WHERE local_id='s'"), t.to);
            EXPECT_EQ(value("SELECT attempts FROM offline_sale WHERE local_id='s'"),
                      std::to_string(t.attempts));
        }
    }
}

// The sales are saved out of order, so taking them in order of insertion would give s7 first. The
// times differ only in the hour digit, which makes their text order the order in time.
TEST_F(UploadStates, LockPendingTakesTheOldestWithOneTimeAndCountsNoAttempt) {
    save_shift("sh");
    for (int i : {7, 3, 5, 1, 6, 2, 4})
        save_sale(fmt::format("s{}", i), "sh", fmt::format("2026-01-01T0{}:00", i));
    // An attempt count other than zero shows that a lock leaves the number alone; s2 is the second
    // oldest, hence items()[1] below.
    sql("UPDATE offline_sale SET attempts=4 WHERE local_id='s2'");

    const std::string answer = ok("pos_lock_pending", R"({"limit":5})");
    auto parsed = common::json::parse(answer);
    ASSERT_TRUE(parsed);
    std::vector<std::string> ids;
    for (const auto& sale : parsed->items()) {
        ids.push_back(sale.find("localId")->as_text());
        EXPECT_EQ(sale.find("status")->as_text(), "syncing");
    }
    // This checks the order of the answer as well as the choice: oldest first, with s6 and s7 left
    // behind.
    EXPECT_EQ(ids, (std::vector<std::string>{"s1", "s2", "s3", "s4", "s5"}));
    EXPECT_EQ(parsed->items()[1].find("attempts")->as_text(), "4");
    // One distinct value over five sales means that the whole batch got a single timestamp.
    EXPECT_EQ(value("SELECT COUNT(DISTINCT last_attempt_at) FROM offline_sale WHERE status='syncing'"), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM offline_sale WHERE status='pending' AND last_attempt_at IS NULL"),
              "2");

    // Two sales are still pending here, so the empty answer comes from the limit of zero.
    EXPECT_EQ(ok("pos_lock_pending", R"({"limit":0})"), "[]");
    // A negative limit sets no bound.
    const std::string rest = ok("pos_lock_pending", R"({"limit":-1})");
    EXPECT_NE(rest.find("\"s6\""), std::string::npos);
    EXPECT_NE(rest.find("\"s7\""), std::string::npos);
    // The five from the first lock plus s6 and s7.
    EXPECT_EQ(value("SELECT COUNT(*) FROM offline_sale WHERE status='syncing'"), "7");
}

// The times t1 to t3 make s3 the last sale to be marked, so there is earlier work to undo when the
// trigger aborts.
TEST_F(UploadStates, AFailingLockLeavesNoSaleSyncing) {
    save_shift("sh");
    for (int i = 1; i <= 3; ++i) save_sale(fmt::format("s{}", i), "sh", fmt::format("t{}", i));
    // The third mark fails after the first two have run inside the same transaction.
    sql("CREATE TRIGGER stuck BEFORE UPDATE OF status ON offline_sale WHEN NEW.local_id = 's3' "
        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    const std::string failed = err("pos_lock_pending", R"({"limit":5})");
    // The trigger's own message has to reach the caller inside the command's error.
    EXPECT_NE(failed.find("disco lleno"), std::string::npos) << failed;
    // The count also requires an empty last_attempt_at, so the timestamps of s1 and s2 have to be
    // rolled back along with their status.
    EXPECT_EQ(value("SELECT COUNT(*) FROM offline_sale WHERE status='pending' AND last_attempt_at IS NULL"),
              "3");
    // The single lock runs into the same trigger and must leave the sale pending too.
    err("pos_lock_one", R"({"localId":"s3"})");
    EXPECT_EQ(value("SELECT status FROM offline_sale WHERE local_id='s3'"), "pending");
}

TEST_F(UploadStates, OutcomesKeepOrReplaceTheRightColumns) {
    save_shift("sh");
    save_sale("s", "sh", "t", R"("sellerName":"Ana")");
    // Set directly, so that the first outcome below has an invoice number, an attempt count and an
    // error that it could wrongly overwrite.
    sql("UPDATE offline_sale SET server_invoice_number='F-1', attempts=3, last_error='e'");

    // Null invoice data: id cleared, number and seller kept, attempts and error untouched.
    ok("pos_mark_synced", R"({"localId":"s","serverInvoiceId":null})");
    EXPECT_EQ(value("SELECT server_invoice_id FROM offline_sale"), "NULL");
    // In SQL, || with a NULL operand gives NULL, so this one comparison also proves that none of
    // the four columns was cleared.
    EXPECT_EQ(
        value("SELECT server_invoice_number || '|' || seller_name || '|' || attempts || '|' || last_error "
              "FROM offline_sale"),
        "F-1|Ana|3|e");
    // The sale is already synced, and a second call with real values still replaces all three
    // columns.
    ok("pos_mark_synced",
       R"({"localId":"s","serverInvoiceId":"9","serverInvoiceNumber":"F-2","sellerName":"Luz"})");
    EXPECT_EQ(value("SELECT server_invoice_id || '|' || server_invoice_number || '|' || seller_name FROM "
                    "offline_sale"),
              "9|F-2|Luz");

    ok("pos_mark_failed", R"({"localId":"s","reason":""})");
    // An empty reason is stored as it is, unlike in pos_fail_exhausted, which puts a default text
    // in place of an empty error.
    EXPECT_EQ(value("SELECT last_error FROM offline_sale"), "");
    // This sale was never locked, so the time must come from one of the outcome commands.
    EXPECT_NE(value("SELECT last_attempt_at FROM offline_sale"), "NULL");
    ok("pos_bump_attempts", R"({"localId":"s","error":"HTTP 500: x"})");
    // Attempts go from 3 to 4: only the bump counted, not the two synced calls or the failed one.
    EXPECT_EQ(value("SELECT status || '|' || attempts || '|' || last_error FROM offline_sale"),
              "pending|4|HTTP 500: x");

    // Requeue resets attempts and error but keeps the time of the last attempt.
    sql("UPDATE offline_sale SET status='failed', last_attempt_at='then'");
    ok("pos_requeue_failed", R"({"localId":"s"})");
    // Only last_error is expected to be NULL, so it needs the coalesce; without it the whole
    // joined text would be NULL.
    EXPECT_EQ(value("SELECT status || '|' || attempts || '|' || coalesce(last_error, 'NULL') || '|' || "
                    "last_attempt_at "
                    "FROM offline_sale"),
              "pending|0|NULL|then");
    // An unknown id is no error for the outcome commands.
    for (const char* name : {"pos_release_lock", "pos_lock_one"})
        EXPECT_EQ(ok(name, R"({"localId":"nope"})"), "null");
}

// The log follows a sale through its upload for support, with an error's kind and never its
// details (the shop's words can name a customer); a call that changes nothing says nothing.
TEST_F(UploadStates, TheLogTellsEachOutcomeWithoutTheErrorsDetails) {
    save_shift("sh");
    save_sale("s", "sh", "t");
    // Opened after the shift and the sale are stored, so the expected lines begin with the first
    // lock.
    test_support::LogCapture capture;
    ok("pos_lock_pending", R"({"limit":5})");
    // The sale is already syncing, so this lock takes nothing and must stay silent.
    ok("pos_lock_pending", R"({"limit":5})");
    // The logged kind is what stands before the first ": ", here "HTTP 422"; the customer's name
    // after it must not show up.
    ok("pos_bump_attempts", R"({"localId":"s","error":"HTTP 422: el cliente Ana Ruiz no existe"})");
    ok("pos_bump_attempts", R"({"localId":"nope","error":"Red: Failed to fetch"})");
    // This call takes the sale, as the line for the release that follows shows, but has no line of
    // its own in the expected log.
    ok("pos_lock_one", R"({"localId":"s"})");
    ok("pos_release_lock", R"({"localId":"s"})");
    ok("pos_release_lock", R"({"localId":"s"})");
    // The text holds two colons and is cut at the first, which leaves "Máximo de intentos (10)".
    ok("pos_mark_failed", R"({"localId":"s","reason":"Máximo de intentos (10): Red: Failed to fetch"})");
    ok("pos_mark_synced", R"({"localId":"s","serverInvoiceId":"9","serverInvoiceNumber":"FV-7"})");
    // Puts the synced sale back among the pending ones at the limit, so that the next command has
    // one to fail.
    sql("UPDATE offline_sale SET status='pending', attempts=10");
    ok("pos_fail_exhausted", "{}");
    // Ten commands leave exactly six lines. Comparing the whole list makes an extra line fail the
    // test as much as a missing one.
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{
                  "info quillmark_lib::upload: subida: 1 ventas tomadas para subir",
                  "warning quillmark_lib::upload: venta s sin subir, queda en cola: HTTP 422",
                  "info quillmark_lib::upload: venta s vuelve a la cola sin subir",
                  "warning quillmark_lib::upload: venta s fallida: Máximo de intentos (10)",
                  "info quillmark_lib::upload: venta s sincronizada (factura FV-7)",
                  "warning quillmark_lib::upload: 1 ventas fallidas por máximo de intentos",
              }));
}

// Sales a to d are pending with ten or more attempts and become failed; e is spared by its status
// in spite of 12 attempts, and f by having only 9.
TEST_F(UploadStates, ExhaustionTrimsOrFillsTheErrorAndCountsChanges) {
    save_shift("sh");
    struct Case {
        const char* id;
        const char* status;
        int attempts;
        // nullopt stands for a sale without a stored error, kept apart from the empty and the
        // blank text although all three end with the default message.
        std::optional<std::string> error;
        const char* status_after;
        const char* error_after;
    } cases[] = {
        {"a", "pending", 10, "  Tiempo agotado  ", "failed", "Tiempo agotado"},
        {"b", "pending", 11, std::nullopt, "failed", "Máximo de intentos de sincronización alcanzado"},
        {"c", "pending", 10, "", "failed", "Máximo de intentos de sincronización alcanzado"},
        {"d", "pending", 10, "   ", "failed", "Máximo de intentos de sincronización alcanzado"},
        {"e", "syncing", 12, "x", "syncing", "x"},
        {"f", "pending", 9, "y", "pending", "y"},
    };
    for (const auto& c : cases) {
        save_sale(c.id, "sh", "t");
        // The sales pile up over the loop, so the WHERE is needed to leave the earlier cases as
        // they were set.
        sql("UPDATE offline_sale SET status=?, attempts=?, last_error=? WHERE local_id=?",
            {c.status, c.attempts, c.error, c.id});
    }
    // The answer is the number of sales changed, a to d, and not the six that are stored.
    EXPECT_EQ(ok("pos_fail_exhausted"), "4");
    for (const auto& c : cases) {
        EXPECT_EQ(value("SELECT status FROM offline_sale WHERE local_id=?", {c.id}), c.status_after) << c.id;
        EXPECT_EQ(value("SELECT last_error FROM offline_sale WHERE local_id=?", {c.id}), c.error_after)
            << c.id;
    }
    // The four are failed by now and no longer match, so a repeated call finds nothing to do.
    EXPECT_EQ(ok("pos_fail_exhausted"), "0");
}

TEST_F(UploadStates, CountsByStatus) {
    // Without any sales the answer still names all four statuses, each with zero.
    EXPECT_EQ(ok("pos_count_status"), R"({"pending":0,"syncing":0,"synced":0,"failed":0})");
    save_shift("sh");
    // "archived" is none of the four reported statuses, so the answer adds up to six of the seven
    // sales and the stray one must not cause an error.
    const char* statuses[] = {"pending", "pending", "syncing", "failed", "failed", "failed", "archived"};
    int i = 0;
    for (const char* status : statuses) {
        const std::string id = fmt::format("s{}", i++);
        save_sale(id, "sh", "t");
        sql("UPDATE offline_sale SET status=? WHERE local_id=?", {status, id});
    }
    EXPECT_EQ(ok("pos_count_status"), R"({"pending":2,"syncing":1,"synced":0,"failed":3})");
}

}  // namespace commands_test

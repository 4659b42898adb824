// The dispatcher: names, inline answers, the database-unavailable answer, tasks that run
// at once on worker threads, and a task that fails unexpectedly.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "../support/test_support.hpp"
#include "commands/frame.hpp"
#include "lib/command_table.hpp"
#include "velmora_version.hpp"

namespace dispatch_test {

using quillmark_lib::commands::DbState;

// The names are near misses of real commands: other letter case, a trailing space or newline, a
// shortened name, the empty name and one in plugin form. Trimming, case folding or prefix matching
// in the lookup would break one of them.
TEST(Dispatch, NamesMatchWholeAndCaseSensitively) {
    // The state is a failed one, yet the expected answer is "not found" and not the database text,
    // so the name is looked up before the database matters.
    auto db = std::make_shared<const DbState>(DbState::failed("x"));
    test_support::FakeApp app;
    for (const char* name : {"Get_app_version", "get_app_version ", "GET_APP_VERSION", "", "pos_save",
                             "plugin:opener|open_url", "pos_save_sale\n"}) {
        auto reply = test_support::call(db, app, name, "{}");
        EXPECT_FALSE(reply.ok);
        // The name is echoed unchanged, including its space or newline. The empty name therefore
        // gives two spaces in a row: "Command  not found".
        EXPECT_EQ(reply.payload, std::string("Command ") + name + " not found");
    }
    // Bytes that are not UTF-8 are echoed as U+FFFD, one per bad byte.
    struct Case {
        // A lone 0xc3 starts a two-byte character that never ends and becomes one U+FFFD. The
        // bytes ed a0 80 would encode a surrogate, which UTF-8 forbids, so the three bytes become
        // three marks and the x after them survives. The last row is valid UTF-8 and must pass
        // unchanged.
        std::string name, echoed;
    } bad_bytes[] = {{"pos_\xff", "pos_\xEF\xBF\xBD"},
                     {"pos_\xc3", "pos_\xEF\xBF\xBD"},
                     {"\xed\xa0\x80x", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"},
                     {"caf\xc3\xa9", "caf\xc3\xa9"}};
    for (const auto& c : bad_bytes) {
        auto reply = test_support::call(db, app, c.name, "{}");
        EXPECT_EQ(reply.payload, "Command " + c.echoed + " not found");
    }
    // Adding or removing a command means changing the count here and in the uniqueness check
    // below.
    auto all = quillmark_lib::all_commands();
    EXPECT_EQ(all.size(), 33u);
    // Equal names collapse into one entry, so the set is as large as the table only if no name
    // occurs twice.
    std::set<std::string_view> unique;
    for (const auto& c : all) {
        unique.insert(c.name);
        // The bounds are inclusive: pos_diagnose has exactly 12 characters. A shorter or longer
        // new name needs these limits changed too.
        EXPECT_GE(c.name.size(), 12u);
        EXPECT_LE(c.name.size(), 33u);
    }
    EXPECT_EQ(unique.size(), 33u);
}

// These commands need neither a usable database nor readable arguments: "garbage" is not JSON, and
// the answer is still a success.
TEST(Dispatch, InlineCommandsAnswerAtOnceWhateverTheDatabase) {
    test_support::FakeApp app;
    // The null entry is what stored_db_state() gives before setup has run, so these commands must
    // not dereference the state.
    std::shared_ptr<const DbState> states[] = {std::make_shared<const DbState>(DbState::failed("roto")),
                                               nullptr};
    // Payloads are JSON text, which is why the strings carry their own quotes while true stands
    // bare.
    struct Case {
        const char* name;
        const char* json;
    } cases[] = {{"get_app_version", "\"" VELMORA_VERSION "\""},
                 {"detect_update_platform", "\"linux-x64\""},
                 {"can_install_update_in_app", "true"}};
    for (const auto& state : states) {
        for (const auto& c : cases) {
            std::optional<quillmark_lib::CommandReply> got;
            // A default-constructed thread id belongs to no running thread, so answered_on can
            // equal the caller only if the callback has run.
            std::thread::id caller = std::this_thread::get_id(), answered_on;
            quillmark_lib::dispatch_with_state(state, app, c.name, "garbage",
                                               [&](quillmark_lib::CommandReply r) {
                                                   got = r;
                                                   answered_on = std::this_thread::get_id();
                                               });
            // No waiting and no lock here: the check holds only because the callback runs inside
            // the dispatch call. ASSERT is needed since the next lines read through the optional.
            ASSERT_TRUE(got) << c.name;  // answered before dispatch returned
            EXPECT_TRUE(got->ok);
            EXPECT_EQ(got->payload, c.json);
            EXPECT_EQ(answered_on, caller);
        }
    }
}

// The counterpart of the inline commands: here the answer may come after dispatch has returned, so
// the test waits for it on a future.
TEST(Dispatch, DatabaseCommandsAnswerTheStartUpErrorOffTheMainThread) {
    auto db = std::make_shared<const DbState>(
        DbState::failed("migration 6 was previously applied but is missing in the resolved migrations"));
    test_support::FakeApp app;
    // With no arguments to read, the empty text passed below raises no argument error and the
    // database text is what comes back.
    const char* no_arg_commands[] = {"pos_fail_exhausted",    "pos_count_status",  "pos_get_active_shift",
                                     "pos_catalog_all",       "pos_catalog_touch", "pos_catalog_meta",
                                     "pos_factory_reset_safe"};
    for (const char* name : no_arg_commands) {
        std::promise<std::pair<quillmark_lib::CommandReply, std::thread::id>> p;
        auto f = p.get_future();
        quillmark_lib::dispatch_with_state(db, app, name, "", [&p](quillmark_lib::CommandReply r) {
            // The thread id must be taken inside the callback, the only place where it is that of
            // the answering thread.
            p.set_value({std::move(r), std::this_thread::get_id()});
        });
        auto [reply, thread] = f.get();
        EXPECT_FALSE(reply.ok) << name;
        EXPECT_EQ(reply.payload,
                  "Base de datos no disponible: migration 6 was previously applied but is missing in the "
                  "resolved migrations");
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

// Starts 64 calls without waiting in between and counts the answers per call, so that a lost
// answer and a doubled one cannot cancel out.
TEST(Dispatch, OverlappingCallsAreEachAnsweredExactlyOnce) {
    auto db = std::make_shared<const DbState>(DbState::failed("x"));
    test_support::FakeApp app;
    constexpr int calls = 64;
    // Guards answers and total, which callbacks on several threads may change at the same time.
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> answers(calls, 0);
    int total = 0;
    for (int i = 0; i < calls; ++i)
        quillmark_lib::dispatch_with_state(db, app, "pos_lock_pending", R"({"limit":5})",
                                           [&, i](quillmark_lib::CommandReply) {
                                               // Held until after notify_all, so the waiting test
                                               // cannot wake, finish and destroy the condition
                                               // variable while it is still in use here.
                                               std::lock_guard lock(m);
                                               ++answers[i];
                                               ++total;
                                               cv.notify_all();
                                           });
    std::unique_lock lock(m);
    // The condition is tested before sleeping, so answers that arrived before this line are not
    // missed.
    cv.wait(lock, [&] { return total == calls; });
    // A total of 64 could also come from one call answered twice and another not at all; comparing
    // the vector rules that out.
    EXPECT_EQ(answers, std::vector<int>(calls, 1));
}

// Calls run_guarded directly with a body that throws, so the path can be tested without a real
// command that fails this way.
TEST(Dispatch, AnEscapedExceptionStillAnswersOnceWithAText) {
    int bodies = 0;
    auto reply =
        quillmark_lib::run_guarded("pos_count_status", [&]() -> quillmark_lib::commands::CommandResult {
            // Counts the runs, to show that a body that throws is not tried a second time.
            ++bodies;
            throw std::runtime_error("vector::at");
        });
    EXPECT_EQ(bodies, 1);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.payload, "Error interno en el comando pos_count_status: vector::at");
    // On success the body's text becomes the payload unchanged.
    auto fine =
        quillmark_lib::run_guarded("x", [] { return quillmark_lib::commands::CommandResult("null"); });
    EXPECT_TRUE(fine.ok);
    EXPECT_EQ(fine.payload, "null");
}

}  // namespace dispatch_test

// The async layer under the fake clock: tasks start later and never inline, sleeps and
// time limits follow the clock, and dropped tasks never resume.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result/result.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/async.hpp"
#include "toolkit/async/frames.hpp"
#include "toolkit/async/jobs.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace async_test {

using namespace toolkit::async;
using namespace std::chrono_literals;

namespace {

// Tests on this fixture run on a hand-driven loop, so queued tasks and timers move only when the
// test calls run_until_idle or advance. Task bodies append to log, and its order is what most
// expectations compare.
class AsyncTest : public ::testing::Test {
protected:
    // Tests that loop over a table call this again for each case. The new loop starts its clock at
    // zero with no timers left from the case before. log is not touched here, so those loops clear
    // it themselves.
    void SetUp() override {
        loop = std::make_shared<ManualLoop>();
        set_event_loop(loop);
    }
    // Uninstalls the loop so that code running after this test finds none set; the member still
    // holds the loop until the fixture itself is destroyed.
    void TearDown() override { set_event_loop(nullptr); }
    std::shared_ptr<ManualLoop> loop;
    std::vector<std::string> log;
};

// Has no suspension point of its own, so it finishes in one go once started. The line is logged
// when the body runs, not when the task is made, which lets a test see the real running order. log
// is a reference and must outlive the task.
Task<int> answer(std::vector<std::string>& log, int value) {
    log.push_back("answer " + std::to_string(value));
    co_return value;
}

// Logs after the sleep, so a task dropped while it sleeps leaves no trace. The race tests rely on
// that to tell a dropped task from one whose answer was merely ignored.
Task<int> slow(std::vector<std::string>& log, std::chrono::milliseconds delay, int value) {
    co_await sleep(delay);
    log.push_back("slow " + std::to_string(value));
    co_return value;
}

}  // namespace

TEST_F(AsyncTest, SpawnedTasksStartAfterTheCurrentJobInSpawnOrder) {
    // A coroutine lambda reaches its captures through the closure object, so body must outlive the
    // tasks it makes. It is a local that lasts past run_until_idle; n is a parameter and is copied
    // into the coroutine frame.
    auto body = [this](int n) -> Task<> {
        log.push_back("task " + std::to_string(n));
        co_return;
    };
    spawn_local([&] { return body(1); });
    spawn_local([&] { return body(2); });
    // Logged after both spawns but before the loop runs. Had spawn_local started a task inline,
    // "task 1" would come first.
    log.push_back("spawner done");
    loop->run_until_idle();
    EXPECT_EQ(log, (std::vector<std::string>{"spawner done", "task 1", "task 2"}));
}

TEST_F(AsyncTest, AwaitedTasksRunInOrderAndPassValues) {
    int total = 0;
    auto body = [&]() -> Task<> {
        // The second answer is not even created until the first has given its value, which fixes
        // the log order. total stays 0 unless both awaits complete, then becomes 1 + 2 = 3.
        int a = co_await answer(log, 1);
        int b = co_await answer(log, 2);
        total = a + b;
    };
    spawn_local(body);
    loop->run_until_idle();
    EXPECT_EQ(total, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"answer 1", "answer 2"}));
}

TEST_F(AsyncTest, SleepWaitsForTheClock) {
    auto body = [&]() -> Task<> {
        log.push_back("before");
        co_await sleep(250ms);
        // Logs the clock at the moment of resumption, so the expectation checks when the task woke
        // and not just that it did.
        log.push_back("after " + std::to_string(loop->now_ms()));
    };
    spawn_local(body);
    loop->run_until_idle();
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    // One millisecond short of the 250: the log must still hold just "before". The next advance
    // brings the clock to exactly 250, showing that a timer fires at its due time and not after
    // it.
    loop->advance(249ms);
    EXPECT_EQ(log.size(), 1u);
    loop->advance(1ms);
    EXPECT_EQ(log.back(), "after 250");
}

TEST_F(AsyncTest, ZeroSleepStillYieldsToTheLoop) {
    auto body = [&]() -> Task<> {
        co_await sleep(0ms);
        log.push_back("resumed");
    };
    spawn_local(body);
    // run_until_idle runs ready jobs but fires no timer, not even one that is already due. The
    // zero sleep therefore waits for advance(0ms), which fires due timers without moving the
    // clock.
    loop->run_until_idle();
    EXPECT_TRUE(log.empty());
    loop->advance(0ms);
    EXPECT_EQ(log, (std::vector<std::string>{"resumed"}));
}

TEST_F(AsyncTest, TimeLimitRaceTable) {
    struct Case {
        const char* name;
        std::chrono::milliseconds work;
        std::chrono::milliseconds limit;
        std::optional<int> expected;
    };
    // With work at 10 and limit at 60 the value 7 arrives first; with work at 100 the limit ends
    // the race at 60 and the answer is empty.
    const Case cases[] = {
        {"work first", 10ms, 60ms, 7},
        {"limit first", 100ms, 60ms, std::nullopt},
        {"instant work", 0ms, 0ms, std::nullopt},  // both due now: the timer was set first
    };
    for (const auto& c : cases) {
        SetUp();
        log.clear();
        // Two levels of optional keep two facts apart: an empty outer one means body never
        // resumed, while an outer one holding an empty inner one means the limit won.
        std::optional<std::optional<int>> got;
        auto body = [&]() -> Task<> { got = co_await with_time_limit(slow(log, c.work, 7), c.limit); };
        spawn_local(body);
        // Runs far past both times. In the "limit first" case a work task that was still alive
        // would wake at 100 and log "slow 7", which the check on the log would catch.
        loop->advance(1000ms);
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(*got, c.expected) << c.name;
        // The loser is gone: no timer is left and a dropped task never logs.
        EXPECT_EQ(loop->pending_timers(), 0u) << c.name;
        // When the work wins, the log rightly holds "slow 7", so emptiness is checked just for the
        // cases the limit wins.
        if (!c.expected) {
            EXPECT_TRUE(log.empty()) << c.name;
        }
    }
}

TEST_F(AsyncTest, WorkFinishingSynchronouslyStillResumesThroughTheLoop) {
    std::optional<std::optional<int>> got;
    auto body = [&]() -> Task<> { got = co_await with_time_limit(answer(log, 5), 60ms); };
    spawn_local(body);
    // The clock does not move here, so the 60ms limit cannot end the race: the value has to come
    // from the task finishing. The timer count after it shows that the limit's timer was cancelled
    // and not left to run out.
    loop->run_until_idle();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(**got, 5);
    EXPECT_EQ(loop->pending_timers(), 0u);
}

TEST_F(AsyncTest, ScopedTaskIsDroppedWithItsOwner) {
    auto body = [&]() -> Task<> {
        log.push_back("started");
        co_await sleep(100ms);
        log.push_back("resumed");
    };
    // spawn_scoped ties the task to the owner that is current when it is called, here the root.
    // Disposing that root is what drops the task.
    auto root = toolkit::reactive::create_root([&] { spawn_scoped(body); });
    // Lets the task reach its sleep, so that the disposal hits a suspended task with a timer set.
    // The next test leaves this step out to cover a task that is still queued.
    loop->run_until_idle();
    root.dispose();
    loop->advance(1000ms);
    EXPECT_EQ(log, (std::vector<std::string>{"started"}));
    EXPECT_EQ(loop->pending_timers(), 0u);
}

TEST_F(AsyncTest, ScopedTaskDroppedBeforeItStartsNeverRuns) {
    auto body = [&]() -> Task<> {
        log.push_back("started");
        co_return;
    };
    auto root = toolkit::reactive::create_root([&] { spawn_scoped(body); });
    root.dispose();
    loop->run_until_idle();
    EXPECT_TRUE(log.empty());
}

TEST_F(AsyncTest, DroppingATaskInTheMiddleOfARaceCancelsBothSides) {
    auto body = [&]() -> Task<> {
        auto got = co_await with_time_limit(slow(log, 100ms, 1), 60ms);
        log.push_back(got ? "value" : "limit");
    };
    auto root = toolkit::reactive::create_root([&] { spawn_scoped(body); });
    // At 10ms both sides of the race are waiting: the limit is due at 60 and the work at 100.
    // Disposal has to cancel the two timers and the outer task, or "slow 1", "limit" or a pending
    // timer would show up below.
    loop->advance(10ms);
    root.dispose();
    loop->advance(1000ms);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(loop->pending_timers(), 0u);
}

TEST_F(AsyncTest, OwnedTimersStopWithTheirOwner) {
    int ticks = 0, once = 0;
    auto root = toolkit::reactive::create_root([&] {
        // The returned handles are dropped on purpose: the timers go on without them, and it is
        // the owner that stops them.
        set_interval(30ms, [&] { ++ticks; });
        set_timeout(100ms, [&] { ++once; });
    });
    // The interval fires at 30, 60 and 90, giving three ticks, and the timeout at 100 is still 5ms
    // away. Both timers are thus live when the root is disposed.
    loop->advance(95ms);
    EXPECT_EQ(ticks, 3);
    root.dispose();
    loop->advance(1000ms);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(loop->pending_timers(), 0u);
}

TEST_F(AsyncTest, AsksForTheNextFrameComeToOneCallAndNoneAfterTheOwnerWent) {
    int calls = 0;
    // Declared outside the root so the test can still ask after the setup has returned;
    // once_per_frame itself is called under the owner that later cancels it.
    toolkit::Fn<void()> ask;
    auto root = toolkit::reactive::create_root([&] { ask = once_per_frame([&] { ++calls; }); });
    ask();
    ask();
    loop->run_until_idle();
    EXPECT_EQ(calls, 1);
    ask();  // a new frame, a new call
    loop->run_until_idle();
    EXPECT_EQ(calls, 2);
    // Asked before the disposal, so a call is already pending when the owner goes. The count
    // staying at 2 shows that the pending call is dropped as well.
    ask();
    root.dispose();
    loop->run_until_idle();
    EXPECT_EQ(calls, 2);
}

TEST_F(AsyncTest, IntervalCanCancelItselfFromItsOwnTick) {
    int ticks = 0;
    // The handle must exist before the callback that captures it by reference. The assignment is
    // complete by the first tick, because ticks come from advance and not from set_interval.
    TimerHandle handle;
    handle = set_interval(10ms, [&] {
        if (++ticks == 2) handle.cancel();
    });
    // There is room for ten ticks in 100ms. The second one, at 20ms, cancels the interval from
    // inside its own callback, and no further tick follows.
    loop->advance(100ms);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(handle.active());
}

// Timers 2 and 3 share the due time 10 and fire in the order they were set; timer 1 was set first
// but is due at 20. Timer 4 would have been the earliest, at 5, and is cancelled before the clock
// moves.
TEST_F(AsyncTest, ManualLoopFiresTimersInDueThenSetOrder) {
    std::vector<int> order;
    loop->set_timer(20ms, [&] { order.push_back(1); });
    loop->set_timer(10ms, [&] { order.push_back(2); });
    loop->set_timer(10ms, [&] { order.push_back(3); });
    auto cancelled = loop->set_timer(5ms, [&] { order.push_back(4); });
    loop->cancel_timer(cancelled);
    loop->advance(20ms);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
}

namespace {

// Witness: counts its live copies, so a test sees whether a closure is still there.
struct Witness {
    static inline int alive = 0;
    Witness() { ++alive; }
    Witness(const Witness&) { ++alive; }
    // A moved-from witness still counts until it is destroyed, so the total settles once the
    // temporaries of a move are gone.
    Witness(Witness&&) noexcept { ++alive; }
    // Assignment neither begins nor ends an object's life, so the count stays as it is.
    Witness& operator=(const Witness&) = default;
    ~Witness() { --alive; }
};

// The value the context tests provide and look up; the lookup goes by this type.
struct Shop {
    std::string name;
};

enum class SpawnKind { Local, Scoped };

// Lets a table row choose the way of spawning. The callable is taken by value and moved on, so the
// closure ends up with the spawn function and nothing of it remains here.
template <class F>
void spawn_as(SpawnKind kind, F fn) {
    if (kind == SpawnKind::Local)
        spawn_local(std::move(fn));
    else
        spawn_scoped(std::move(fn));
}

// Turns "this call is not accepted" into a false value that the static_assert below can test,
// where writing the call itself would stop the build.
template <class T>
concept SpawnableAsTask = requires(T t) {
    spawn_local(std::move(t));
};

Task<std::string> shop_name_later() {
    // The sleep comes before the lookup on purpose: the context has to be there again when a
    // nested task resumes, not just when it starts. A lost context gives "none", which shows up as
    // a readable mismatch in the log.
    co_await sleep(5ms);
    auto shop = toolkit::reactive::use_context<Shop>();
    co_return shop ? shop->name : std::string("none");
}

}  // namespace

// A ready task from a capturing lambda would run on a dead closure: that form does not
// compile, and the callable form keeps the closure for the task's whole life.
static_assert(!SpawnableAsTask<Task<>>);

TEST_F(AsyncTest, SpawnedCallableKeepsItsCapturesUntilItsTaskEnds) {
    for (SpawnKind kind : {SpawnKind::Local, SpawnKind::Scoped}) {
        SetUp();
        log.clear();
        // The root is still undisposed when the counts are checked, so a count of zero in the
        // scoped case comes from the task ending and not from its owner going.
        auto root = toolkit::reactive::create_root([&] {
            // The closure is a temporary of the setup lambda, which has returned long before the
            // sleep ends at 10ms. Reading text and the witness after that works because the
            // spawned task holds the closure.
            spawn_as(kind, [this, w = Witness{}, text = std::string("captured")]() -> Task<> {
                co_await sleep(10ms);
                // Records the number of witnesses alive while the task runs: 1 means one closure
                // is kept and the copies made on the way in are gone.
                log.push_back(text + " " + std::to_string(Witness::alive));
            });
        });
        loop->advance(10ms);
        EXPECT_EQ(log, (std::vector<std::string>{"captured 1"}));
        EXPECT_EQ(Witness::alive, 0);  // freed with its finished task
    }
}

TEST_F(AsyncTest, SpawnedTasksSeeTheContextsOfWhereTheyWereSpawned) {
    using toolkit::reactive::current_owner;
    using toolkit::reactive::expect_context;
    using toolkit::reactive::provide_context;
    using toolkit::reactive::use_context;
    // One task body serves all rows. The row picks how it is spawned and whether the root is
    // disposed while the task is in its first sleep.
    struct Case {
        const char* name;
        SpawnKind kind;
        bool dispose_view_first;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"local",
         SpawnKind::Local,
         false,
         {"start Tienda", "after sleep Tienda", "nested Tienda", "raced Tienda"}},
        {"scoped",
         SpawnKind::Scoped,
         false,
         {"start Tienda", "after sleep Tienda", "nested Tienda", "raced Tienda"}},
        // A writing task outlives its view and still has what the view provided.
        {"local, view gone",
         SpawnKind::Local,
         true,
         {"start Tienda", "after sleep Tienda", "nested Tienda", "raced Tienda"}},
        {"scoped, view gone", SpawnKind::Scoped, true, {"start Tienda"}},
    };
    for (const auto& c : cases) {
        SetUp();
        log.clear();
        auto root = toolkit::reactive::create_root([&] {
            provide_context(Shop{"Tienda"});
            spawn_as(c.kind, [this]() -> Task<> {
                // The lookups are made at the start, after a sleep, inside a nested task and
                // inside a raced task, since each resumption has to bring the owner back. By the
                // clock they fall at 0, 10, 15 and 20ms, well within the 100ms limit of the race.
                log.push_back("start " + expect_context<Shop>().name);
                co_await sleep(10ms);
                log.push_back("after sleep " + expect_context<Shop>().name);
                auto nested = shop_name_later();
                log.push_back("nested " + co_await std::move(nested));
                auto raced = with_time_limit(shop_name_later(), 100ms);
                auto got = co_await std::move(raced);
                log.push_back("raced " + got.value_or("limit"));
            });
        });
        // Brings the task to its first sleep, so "start Tienda" is logged before the view may go.
        // That is why the scoped row with the view gone still expects one line.
        loop->run_until_idle();
        if (c.dispose_view_first) root.dispose();
        loop->advance(1000ms);
        EXPECT_EQ(log, c.expected) << c.name;
        // The test body runs outside the root, so an owner left current by a suspended or finished
        // task would be visible here, and its Shop would be found by the next line.
        EXPECT_EQ(current_owner(), nullptr) << c.name;  // put back at every suspension
        EXPECT_FALSE(use_context<Shop>().has_value()) << c.name;
    }
}

namespace {
using SaveResult = tl::expected<int, std::string>;

// A writing service: it records the write when its request ends.
Task<SaveResult> save_later(std::vector<std::string>& writes, int amount) {
    co_await sleep(50ms);
    // The failure comes after the wait, as a late answer would, and records no write. A test can
    // therefore count successes by the size of writes.
    if (amount < 0) co_return tl::unexpected(std::string("Monto inválido"));
    writes.push_back("saved " + std::to_string(amount));
    co_return amount;
}
}  // namespace

TEST_F(AsyncTest, ActionTracksPendingAndResultAndIgnoresARunWhilePending) {
    std::vector<std::string> writes;
    int calls = 0;
    // Made inside the root, where there is an owner to belong to, but kept out here so the test
    // can go on using it after the setup returns.
    std::optional<toolkit::async::Action<SaveResult, int>> save;
    auto root = toolkit::reactive::create_root([&] {
        save.emplace(action([&](int amount) {
            // Counts the tasks started, so a refused run leaves it unchanged.
            ++calls;
            return save_later(writes, amount);
        }));
    });
    struct Step {
        const char* name;
        int amount;
        std::optional<int> value;
        std::optional<std::string> error;
    };
    // The rows share one action, so their order matters: the third can show the error being
    // cleared because the second left one behind.
    const Step steps[] = {
        {"success", 5, 5, std::nullopt},
        {"failure", -1, std::nullopt, "Monto inválido"},
        {"success after a failure clears the error", 7, 7, std::nullopt},
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(save->run(s.amount)) << s.name;
        // pending is already true before the loop has run the task at all, and the result of the
        // row before is gone by then. This is what makes the second run, with 99, be refused
        // straight away.
        EXPECT_TRUE(save->pending()) << s.name;
        EXPECT_FALSE(save->result().has_value()) << s.name;
        EXPECT_FALSE(save->run(99)) << s.name;  // a double click starts nothing
        loop->advance(50ms);
        EXPECT_FALSE(save->pending()) << s.name;
        EXPECT_EQ(save->value(), s.value) << s.name;
        EXPECT_EQ(save->error(), s.error) << s.name;
    }
    // Three rows give three starts; the three refused runs with 99 add neither a call nor a write.
    // The failed row counts as a call but has no entry in writes.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(writes, (std::vector<std::string>{"saved 5", "saved 7"}));
}

TEST_F(AsyncTest, ActionOfAViewThatWentAwayFinishesTheWorkAndDropsTheResult) {
    std::vector<std::string> writes;
    std::optional<toolkit::async::Action<SaveResult, int>> save;
    auto root = toolkit::reactive::create_root(
        [&] { save.emplace(action([&](int amount) { return save_later(writes, amount); })); });
    save->run(3);
    // Puts the request 10ms into its 50, so the disposal comes while it is under way. The later
    // advance reaches 110 and leaves it time to finish.
    loop->advance(10ms);
    root.dispose();  // the dialog closes mid-request
    loop->advance(100ms);
    EXPECT_EQ(writes, (std::vector<std::string>{"saved 3"}));
    EXPECT_FALSE(save->result().has_value());
    EXPECT_EQ(loop->pending_timers(), 0u);
}

TEST_F(AsyncTest, JobsStartEveryRunEvenWhileOthersArePendingAndCountThem) {
    std::vector<std::string> writes;
    std::vector<int> seen;
    std::optional<toolkit::async::Jobs<SaveResult, int>> save;
    auto root = toolkit::reactive::create_root([&] {
        // The continuation gets the finished result, success or failure; -1 stands for a failure
        // so that one list can hold both.
        save.emplace(jobs([&](int amount) { return save_later(writes, amount); },
                          [&](const SaveResult& r) { seen.push_back(r ? *r : -1); }));
    });
    save->run(1);
    EXPECT_EQ(save->pending(), 1);
    EXPECT_TRUE(writes.empty());  // started on the loop, never inline
    loop->advance(20ms);
    save->run(2);  // overlaps the first
    EXPECT_EQ(save->pending(), 2);
    // The first run started at 0 and ends now, at 50; the second started at 20 and ends at 70.
    // Between the two, pending drops from 2 to 1 and not to 0.
    loop->advance(30ms);
    EXPECT_EQ(writes, (std::vector<std::string>{"saved 1"}));
    EXPECT_EQ(save->pending(), 1);
    loop->advance(20ms);
    EXPECT_EQ(writes, (std::vector<std::string>{"saved 1", "saved 2"}));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(save->pending(), 0);
}

namespace {
// what is taken by value so that the text lives in the coroutine frame through the sleep; a
// reference could point at an argument that is already gone.
Task<void> note_later(std::vector<std::string>& writes, std::string what) {
    co_await sleep(50ms);
    writes.push_back(std::move(what));
}
}  // namespace

TEST_F(AsyncTest, JobsOfAViewThatWentAwayFinishTheWorkAndDropTheContinuation) {
    std::vector<std::string> writes;
    int thens = 0;
    // With a void result there is nothing to hand on, so the continuation takes no argument.
    std::optional<toolkit::async::Jobs<void, std::string>> note;
    auto root = toolkit::reactive::create_root([&] {
        note.emplace(
            jobs([&](std::string what) { return note_later(writes, std::move(what)); }, [&] { ++thens; }));
    });
    note->run("a");
    loop->advance(60ms);
    EXPECT_EQ(thens, 1);
    // Both start at 60 and end at 110, and the root goes at 70. Their writes still happen, but
    // thens stays at the 1 that "a" brought.
    note->run("b");
    note->run("c");
    loop->advance(10ms);
    root.dispose();  // the view goes mid-run
    loop->advance(100ms);
    EXPECT_EQ(writes, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(thens, 1);
    EXPECT_EQ(loop->pending_timers(), 0u);
}

namespace {
// A read whose answer takes `delay` and fails for negative keys.
Task<SaveResult> read_later(std::vector<std::string>& reads, int key, std::chrono::milliseconds delay) {
    // Logged before the wait, with "answered" after it and for successes alone. A good read thus
    // leaves two entries, a failed or stopped one leaves one.
    reads.push_back("asked " + std::to_string(key));
    co_await sleep(delay);
    if (key < 0) co_return tl::unexpected(std::string("Sin conexión"));
    reads.push_back("answered " + std::to_string(key));
    co_return key * 10;
}

// Two awaited steps and a third that fails, written with the one propagation macro.
Task<SaveResult> read_twice_then(std::vector<std::string>& reads, int first, int second) {
    // On success this declares a with the value; on failure it ends the coroutine with that error.
    // For the keys 1 and 2, a is 10 and the answer 11: the second value is dropped, but its
    // failure would still count.
    QM_CO_AWAIT_TRY(a, read_later(reads, first, 10ms));
    QM_CO_AWAIT_TRY_VOID(read_later(reads, second, 10ms));
    co_return a + 1;
}
}  // namespace

TEST_F(AsyncTest, AResourceKeepsOnlyTheAnswerForTheCurrentKey) {
    std::vector<std::string> reads;
    auto key = toolkit::reactive::create_signal(1);
    std::optional<Resource<int, SaveResult>> r;
    auto root = toolkit::reactive::create_root([&] {
        // The key function reads the signal, so setting it starts a new read. Key 1 takes 100ms
        // and the others 10, which makes the old answer the later one: without the drop it would
        // overwrite 20 with 10.
        r.emplace(resource([key] { return key.get(); },
                           [&](int k) { return read_later(reads, k, k == 1 ? 100ms : 10ms); }));
    });
    EXPECT_TRUE(r->loading());
    loop->run_until_idle();  // the first read is out
    key.set(2);              // before its answer: that answer must never show
    loop->advance(20ms);
    EXPECT_EQ(r->value(), 20);
    EXPECT_FALSE(r->loading());
    // Goes past 100ms, when the read for key 1 would have answered, so the value has had its
    // chance to be overwritten.
    loop->advance(200ms);
    EXPECT_EQ(r->value(), 20);
    EXPECT_EQ(reads, (std::vector<std::string>{"asked 1", "asked 2", "answered 2"}));  // 1 stopped

    key.set(-2);  // a new key: the old key's value goes with it; the failure is told
    EXPECT_EQ(r->value(), std::nullopt);
    loop->advance(20ms);
    EXPECT_EQ(r->value(), std::nullopt);
    EXPECT_EQ(r->error(), "Sin conexión");
    // The new key and the refetch ask twice for the same key before either has answered. One
    // answer, 3 * 10 = 30, is what the view ends up with.
    key.set(3);
    r->refetch();  // asked again meanwhile: the last ask answers, the error cleared by it
    loop->advance(20ms);
    EXPECT_EQ(r->value(), 30);
    EXPECT_EQ(r->error(), std::nullopt);

    key.set(4);
    root.dispose();  // the view goes mid-read: nothing more is kept
    loop->advance(50ms);
    EXPECT_EQ(r->value(), std::nullopt);
    EXPECT_EQ(loop->pending_timers(), 0u);
}

TEST_F(AsyncTest, AResourceAskedAgainKeepsWhatItShowedThroughTheReloadAndItsFailure) {
    std::vector<std::string> reads;
    // Makes the read fail while the key stays 5. That separates a reload, which keeps the shown
    // 50, from a key change, which clears it.
    bool down = false;
    std::optional<Resource<int, SaveResult>> r;
    auto root = toolkit::reactive::create_root([&] {
        r.emplace(resource([] { return 5; }, [&](int k) { return read_later(reads, down ? -k : k, 10ms); }));
    });
    loop->advance(20ms);
    EXPECT_EQ(r->value(), 50);
    down = true;
    r->refetch();
    EXPECT_TRUE(r->loading());
    EXPECT_EQ(r->value(), 50);  // still shown while the reload is out
    loop->advance(20ms);
    EXPECT_FALSE(r->loading());
    EXPECT_EQ(r->value(), 50);
    // After a failed reload the value and the error are both set, so a view can show the old data
    // next to the message.
    EXPECT_EQ(r->error(), "Sin conexión");
    root.dispose();
}

TEST_F(AsyncTest, TheAwaitingMacroAnswersTheFirstFailureOrTheValue) {
    struct Case {
        int first, second;
        SaveResult expected;
        std::size_t reads;
    };
    // A successful step logs two reads and a failed one logs one: 2 + 2 = 4 when both succeed, 1
    // when the first fails, and 2 + 1 = 3 when the second does.
    const Case cases[] = {
        {1, 2, 11, 4},
        {-1, 2, tl::unexpected(std::string("Sin conexión")), 1},  // the second step never runs
        {1, -2, tl::unexpected(std::string("Sin conexión")), 3},
    };
    for (const auto& c : cases) {
        std::vector<std::string> reads;
        std::optional<SaveResult> got;
        // The closure is a temporary that spawn_local keeps, but it captures reads, got and c by
        // reference. They hold out because advance finishes the task within this iteration: the
        // two steps need 20 of the 50ms.
        spawn_local([&]() -> Task<> { got = co_await read_twice_then(reads, c.first, c.second); });
        loop->advance(50ms);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->has_value(), c.expected.has_value()) << c.first << " " << c.second;
        // Each side is opened only when both are of the same kind, since reading the value of a
        // failure or the error of a success is not allowed. A difference in kind is already
        // reported above.
        if (got->has_value() && c.expected.has_value()) {
            EXPECT_EQ(**got, *c.expected);
        } else if (!got->has_value() && !c.expected.has_value()) {
            EXPECT_EQ(got->error(), c.expected.error());
        }
        EXPECT_EQ(reads.size(), c.reads) << c.first << " " << c.second;
    }
}

namespace {
// Hands the key back unchanged when it is zero or more, otherwise an error naming it.
SaveResult checked(int key) {
    if (key < 0) return tl::unexpected("Clave inválida: " + std::to_string(key));
    return key;
}

// Plain checks before an awaited read: a failing check answers before anything is asked.
Task<SaveResult> check_then_read(std::vector<std::string>& reads, int first, int second) {
    // Used as an expression, the macro gives the checked value or ends the coroutine with the
    // error. With 1 and 2 the key read is 1 + 2 = 3 and the answer 30.
    int a = QM_CO_TRY(checked(first));
    QM_CO_TRY_VOID(checked(second));
    QM_CO_AWAIT_TRY(b, read_later(reads, a + second, 10ms));
    co_return b;
}

using Owned = tl::expected<std::unique_ptr<int>, std::string>;

// A guard on a held result leaves its value in place; a moved result gives it up.
tl::expected<int, std::string> guard_then_take(Owned held) {
    // held is passed without a move, so the guard looks for a failure and leaves the pointer where
    // it is. A failed result returns here, before the next line opens the value.
    QM_TRY_VOID(held);
    // Would be false if the guard had moved the pointer out; the function then answers -1 instead
    // of the stored number.
    const bool still_held = *held != nullptr;
    std::unique_ptr<int> taken = QM_TRY(std::move(held));
    return still_held ? *taken : -1;
}
}  // namespace

TEST_F(AsyncTest, PlainChecksInACoroutineAnswerTheirFailureBeforeAnyRead) {
    struct Case {
        int first, second;
        SaveResult expected;
        std::size_t reads;
    };
    // The good row logs "asked 3" and "answered 3". In the other two no read is logged, even when
    // it is the second check that fails, because both checks stand before the read.
    const Case cases[] = {
        {1, 2, 30, 2},
        {-1, 2, tl::unexpected(std::string("Clave inválida: -1")), 0},
        {1, -2, tl::unexpected(std::string("Clave inválida: -2")), 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> reads;
        std::optional<SaveResult> got;
        spawn_local([&]() -> Task<> { got = co_await check_then_read(reads, c.first, c.second); });
        loop->advance(50ms);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.expected) << c.first << " " << c.second;
        EXPECT_EQ(reads.size(), c.reads) << c.first << " " << c.second;
    }
}

TEST(ResultMacros, AGuardKeepsTheHeldValueAndAMovedResultHandsItOver) {
    EXPECT_EQ(guard_then_take(std::make_unique<int>(7)), 7);
    // The error leaves through a result with another value type than the one passed in, so the
    // macro has to carry over the error and not the whole result.
    EXPECT_EQ(guard_then_take(tl::unexpected(std::string("vacío"))), tl::unexpected(std::string("vacío")));
}

}  // namespace async_test

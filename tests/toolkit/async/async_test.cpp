// The async layer under the fake clock: tasks start later and never inline, sleeps and
// time limits follow the clock, and dropped tasks never resume.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/async/async.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/reactive/reactive.hpp"

using namespace toolkit::async;
using namespace std::chrono_literals;

namespace {

class AsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = std::make_shared<ManualLoop>();
        set_event_loop(loop);
    }
    void TearDown() override { set_event_loop(nullptr); }
    std::shared_ptr<ManualLoop> loop;
    std::vector<std::string> log;
};

Task<int> answer(std::vector<std::string>& log, int value) {
    log.push_back("answer " + std::to_string(value));
    co_return value;
}

Task<int> slow(std::vector<std::string>& log, std::chrono::milliseconds delay, int value) {
    co_await sleep(delay);
    log.push_back("slow " + std::to_string(value));
    co_return value;
}

}  // namespace

TEST_F(AsyncTest, SpawnedTasksStartAfterTheCurrentJobInSpawnOrder) {
    auto body = [this](int n) -> Task<> {
        log.push_back("task " + std::to_string(n));
        co_return;
    };
    spawn_local(body(1));
    spawn_local(body(2));
    log.push_back("spawner done");
    loop->run_until_idle();
    EXPECT_EQ(log, (std::vector<std::string>{"spawner done", "task 1", "task 2"}));
}

TEST_F(AsyncTest, AwaitedTasksRunInOrderAndPassValues) {
    int total = 0;
    auto body = [&]() -> Task<> {
        int a = co_await answer(log, 1);
        int b = co_await answer(log, 2);
        total = a + b;
    };
    spawn_local(body());
    loop->run_until_idle();
    EXPECT_EQ(total, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"answer 1", "answer 2"}));
}

TEST_F(AsyncTest, SleepWaitsForTheClock) {
    auto body = [&]() -> Task<> {
        log.push_back("before");
        co_await sleep(250ms);
        log.push_back("after " + std::to_string(loop->now_ms()));
    };
    spawn_local(body());
    loop->run_until_idle();
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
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
    spawn_local(body());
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
    const Case cases[] = {
        {"work first", 10ms, 60ms, 7},
        {"limit first", 100ms, 60ms, std::nullopt},
        {"instant work", 0ms, 0ms, std::nullopt},  // both due now: the timer was set first
    };
    for (const auto& c : cases) {
        SetUp();
        log.clear();
        std::optional<std::optional<int>> got;
        auto body = [&]() -> Task<> { got = co_await with_time_limit(slow(log, c.work, 7), c.limit); };
        spawn_local(body());
        loop->advance(1000ms);
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(*got, c.expected) << c.name;
        // The loser is gone: no timer is left and a dropped task never logs.
        EXPECT_EQ(loop->pending_timers(), 0u) << c.name;
        if (!c.expected) {
            EXPECT_TRUE(log.empty()) << c.name;
        }
    }
}

TEST_F(AsyncTest, WorkFinishingSynchronouslyStillResumesThroughTheLoop) {
    std::optional<std::optional<int>> got;
    auto body = [&]() -> Task<> { got = co_await with_time_limit(answer(log, 5), 60ms); };
    spawn_local(body());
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
    auto root = toolkit::reactive::create_root([&] { spawn_scoped(body()); });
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
    auto root = toolkit::reactive::create_root([&] { spawn_scoped(body()); });
    root.dispose();
    loop->run_until_idle();
    EXPECT_TRUE(log.empty());
}

TEST_F(AsyncTest, DroppingATaskInTheMiddleOfARaceCancelsBothSides) {
    auto body = [&]() -> Task<> {
        auto got = co_await with_time_limit(slow(log, 100ms, 1), 60ms);
        log.push_back(got ? "value" : "limit");
    };
    auto root = toolkit::reactive::create_root([&] { spawn_scoped(body()); });
    loop->advance(10ms);
    root.dispose();
    loop->advance(1000ms);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(loop->pending_timers(), 0u);
}

TEST_F(AsyncTest, OwnedTimersStopWithTheirOwner) {
    int ticks = 0, once = 0;
    auto root = toolkit::reactive::create_root([&] {
        set_interval(30ms, [&] { ++ticks; });
        set_timeout(100ms, [&] { ++once; });
    });
    loop->advance(95ms);
    EXPECT_EQ(ticks, 3);
    root.dispose();
    loop->advance(1000ms);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(loop->pending_timers(), 0u);
}

TEST_F(AsyncTest, IntervalCanCancelItselfFromItsOwnTick) {
    int ticks = 0;
    TimerHandle handle;
    handle = set_interval(10ms, [&] {
        if (++ticks == 2) handle.cancel();
    });
    loop->advance(100ms);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(handle.active());
}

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

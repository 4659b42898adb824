// Commands at the same time on one database file, with real threads: overlapping locks
// never hand out a sale twice, and more commands than pooled connections all finish.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <latch>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "../support/test_support.hpp"
#include "commands/commands.hpp"
#include "common/json/json.hpp"
#include "db/init.hpp"

namespace concurrency_test {

namespace {

using quillmark_lib::commands::ArgsObject;
using quillmark_lib::commands::CommandEnv;
using quillmark_lib::commands::DbState;
using quillmark_lib::db::Pool;

// Uses a database file instead of memory, so that several connections, and a second pool, can work
// on the same data. The helpers fill it, race locks against each other and check the outcome.
class Concurrency : public ::testing::Test {
protected:
    void SetUp() override {
        auto pool = quillmark_lib::db::init_database_at(file_);
        ASSERT_TRUE(pool) << pool.error();
        pool_ = *pool;
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when there is no pool yet. Closing here comes
        // before dir_ is destroyed.
        if (pool_) pool_->close();
    }

    // run: one command body on this thread.
    quillmark_lib::commands::CommandResult run(const DbState& db, quillmark_lib::commands::CommandFn fn,
                                               const char* name, const std::string& args) {
        // Arguments that do not parse come back as the command's own error, so callers have one
        // result to check.
        auto parsed = ArgsObject::parse(name, args);
        if (!parsed) return tl::make_unexpected(parsed.error());
        return fn(CommandEnv{db, app_}, *parsed);
    }

    // Inserts the sales directly in one transaction. Both numbers are padded with zeros (s0007,
    // T000007), so that their text order is also their numeric order.
    void fill_pending(int n) {
        ASSERT_TRUE(
            pool_->execute("INSERT INTO shift_local (id, opened_at, cashier_user_id, tenant_id) "
                           "VALUES ('sh', 't', 'u', 'x')"));
        auto tx = pool_->begin();
        ASSERT_TRUE(tx);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(tx->execute(
                "INSERT INTO offline_sale (local_id, shift_id, created_at, cart_json, totals_json, "
                "payment_method) VALUES (?, 'sh', ?, '{}', '{}', 'cash')",
                {fmt::format("s{:04}", i), fmt::format("2026-01-01T{:06}", i)}));
        ASSERT_TRUE(tx->commit());
    }

    // lock_race: `lockers` threads, each on its own state, lock until nothing is left; every
    // round starts all of them together.
    std::vector<std::string> lock_race(const std::vector<const DbState*>& states) {
        const std::size_t lockers = states.size();
        // One list per thread: each thread writes only to taken[t], so no lock is needed and the
        // race under test is not slowed by one.
        std::vector<std::vector<std::string>> taken(lockers);
        std::atomic<int> empty_rounds{0};
        std::atomic<bool> done{false};
        // The barrier runs this function once per round, while all the lockers are still waiting.
        // So done and the reset take effect between rounds, and every thread sees the same
        // decision.
        std::barrier round(static_cast<std::ptrdiff_t>(lockers), [&]() noexcept {
            // One empty answer is not enough to stop. With 300 sales, two lockers and a limit of
            // 7, 21 rounds take 294; in round 22 one locker gets the last 6 and the other nothing,
            // a count of 1; in round 23 both come back empty and the race ends.
            if (empty_rounds.load() == static_cast<int>(lockers)) done = true;
            empty_rounds = 0;
        });
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < lockers; ++t) {
            threads.emplace_back([&, t] {
                // Read only at the start of a round, so the threads leave together. One that left
                // alone would keep the others waiting at the barrier.
                while (!done) {
                    auto answer = run(*states[t], quillmark_lib::commands::pos_lock_pending,
                                      "pos_lock_pending", R"({"limit":7})");
                    EXPECT_TRUE(answer) << answer.error();
                    if (answer) {
                        auto parsed = common::json::parse(*answer);
                        for (const auto& sale : parsed->items())
                            taken[t].push_back(sale.find("localId")->as_text());
                        if (parsed->items().empty()) ++empty_rounds;
                    }
                    // Reached after a failed call too, because the barrier needs every locker in
                    // every round.
                    round.arrive_and_wait();
                }
            });
        }
        // The joins must come before the lists are read, since the threads write to them until
        // they end.
        for (auto& th : threads) th.join();
        std::vector<std::string> all;
        for (const auto& ids : taken) all.insert(all.end(), ids.begin(), ids.end());
        return all;
    }

    // Three separate checks: no id twice, none missing, and the database agreeing on how many are
    // syncing. A count that cannot be read becomes -1, which no n matches.
    void expect_each_sale_once(const std::vector<std::string>& handed_out, int n) {
        std::set<std::string> unique(handed_out.begin(), handed_out.end());
        EXPECT_EQ(unique.size(), handed_out.size()) << "a sale was handed out twice";
        EXPECT_EQ(static_cast<int>(unique.size()), n);
        auto row = pool_->fetch_one("SELECT COUNT(*) AS n FROM offline_sale WHERE status='syncing'");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->int64("n").value_or(-1), n);
    }

    // The order of these members matters: file_ is built from dir_, and as members are destroyed
    // in reverse, the pool goes before the directory that holds its file.
    test_support::TempDir dir_;
    std::filesystem::path file_ = dir_.file("pos.sqlite");
    std::optional<Pool> pool_;
    test_support::FakeApp app_;
};

TEST_F(Concurrency, TwoLockPendingAtOnceNeverHandOutTheSameSale) {
    fill_pending(300);
    const DbState db = DbState::ready(*pool_);
    // The same state twice gives two threads that share one pool.
    expect_each_sale_once(lock_race({&db, &db}), 300);
}

// Two processes on one file look like two pools: the database alone keeps them apart.
TEST_F(Concurrency, LocksFromTwoPoolsOnOneFileNeverOverlap) {
    fill_pending(300);
    quillmark_lib::db::PoolOptions options;
    options.path = file_.string();
    // SetUp has already prepared the file, so this pool is simply opened on it.
    auto second = Pool::create(options);
    ASSERT_TRUE(second) << second.error();
    const DbState a = DbState::ready(*pool_);
    const DbState b = DbState::ready(*second);
    // Four threads, two on each pool, so that locks compete within a pool and across the two at
    // once.
    expect_each_sale_once(lock_race({&a, &b, &a, &b}), 300);
    second->close();
}

// Every command of a sale's life, dispatched all at once onto a pool of two connections
// while the test itself holds both of them: nothing runs until they are given back, then
// every call is answered and every sale ends synced.
TEST_F(Concurrency, MoreCommandsInFlightThanConnectionsAllFinish) {
    // The pool from SetUp is replaced by a small one, which is stored in pool_ so that TearDown
    // closes it.
    pool_->close();
    quillmark_lib::db::PoolOptions options;
    options.path = file_.string();
    options.max_connections = 2;
    auto small = Pool::create(options);
    ASSERT_TRUE(small);
    pool_ = *small;
    ASSERT_TRUE(
        pool_->execute("INSERT INTO shift_local (id, opened_at, cashier_user_id, tenant_id) "
                       "VALUES ('sh', 't', 'u', 'x')"));
    auto db = std::make_shared<const DbState>(DbState::ready(*pool_));

    // Holding both connections leaves the pool empty, which makes every client wait at its first
    // command.
    auto held_a = pool_->acquire();
    auto held_b = pool_->acquire();
    ASSERT_TRUE(held_a && held_b);

    constexpr int sales = 24;
    // started tells that all the client threads are running, and answered that each has been
    // through its four steps.
    std::latch started(sales);
    std::latch answered(sales);
    std::atomic<int> completed{0};
    std::atomic<int> failures{0};
    std::mutex errors_mutex;
    std::vector<std::string> errors;
    std::vector<std::thread> clients;
    for (int i = 0; i < sales; ++i) {
        clients.emplace_back([&, i] {
            const std::string id = fmt::format("s{}", i);
            // Each client takes its own sale through the steps in order. The lock needs the saved
            // sale, so the steps cannot be mixed within a client, while the 24 clients overlap
            // freely.
            const std::string steps[][2] = {
                {"pos_save_sale",
                 fmt::format(R"({{"sale":{{"localId":"{}","shiftId":"sh","createdAt":"{}",)"
                             R"("cartJson":"{{}}","totalsJson":"{{}}","paymentMethod":"cash"}}}})",
                             id, i)},
                {"pos_lock_one", fmt::format(R"({{"localId":"{}"}})", id)},
                {"pos_count_status", "{}"},
                {"pos_mark_synced", fmt::format(R"({{"localId":"{}","serverInvoiceId":"inv-{}"}})", id, i)},
            };
            started.count_down();
            for (const auto& step : steps) {
                auto reply = test_support::call(db, app_, step[0], step[1]);
                if (!reply.ok) {
                    // A failure is noted and the loop goes on, so the count_down at the end is
                    // still reached and the main thread does not wait forever.
                    ++failures;
                    // Several clients can fail at the same time, and a vector cannot take
                    // concurrent push_backs.
                    std::lock_guard lock(errors_mutex);
                    errors.push_back(step[0] + ": " + reply.payload);
                }
            }
            ++completed;
            answered.count_down();
        });
    }
    // Give the calls a moment to queue up behind the held connections; none can have
    // finished, since every first step needs a connection.
    started.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(completed.load(), 0);
    // Overwriting the result with an error destroys the connection it held, and that gives it back
    // to the pool for the waiting clients.
    held_a = tl::make_unexpected(std::string());
    held_b = tl::make_unexpected(std::string());
    answered.wait();
    // The threads refer to locals of this test, so they must have ended before it returns.
    for (auto& c : clients) c.join();
    EXPECT_EQ(failures.load(), 0) << (errors.empty() ? "" : errors.front());
    auto row = pool_->fetch_one("SELECT COUNT(*) AS n FROM offline_sale WHERE status='synced'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->int64("n").value_or(-1), sales);
}

}  // namespace

}  // namespace concurrency_test

// The reactive core: subscriptions, notification on every set, derived values, effect
// timing, disposal order and context.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/reactive/reactive.hpp"

namespace reactive_test {

using namespace toolkit::reactive;

// The effect runs once when the root is built. A set adds a second run if the read subscribed, so
// get gives 2 and get_untracked stays at 1.
TEST(Signal, TrackedReadsSubscribeAndUntrackedReadsDoNot) {
    struct Case {
        const char* name;
        bool tracked;
        int expected_runs_after_set;
    };
    const Case cases[] = {{"get", true, 2}, {"get_untracked", false, 1}};
    for (const auto& c : cases) {
        auto cell = create_signal(1);
        int runs = 0;
        // The root is kept in a variable because leaving scope disposes it, and its effects would
        // then stop before the set below.
        auto root = create_root([&] {
            create_effect([&, cell] {
                ++runs;
                if (c.tracked)
                    (void)cell.get();
                else
                    (void)cell.get_untracked();
            });
        });
        cell.set(2);
        EXPECT_EQ(runs, c.expected_runs_after_set) << c.name;
    }
}

TEST(Signal, UntrackBlockDoesNotSubscribe) {
    auto cell = create_signal(1);
    int runs = 0;
    auto root = create_root([&] {
        create_effect([&, cell] {
            ++runs;
            // get would normally subscribe; inside untrack it does not, so the later set causes no
            // second run.
            untrack([&] { return cell.get(); });
        });
    });
    cell.set(5);
    EXPECT_EQ(runs, 1);
}

// Signals do not compare values. The first run, a set to the same "a" and an update that changes
// nothing each record "a", and the appending update records "ab".
TEST(Signal, SetAndUpdateNotifyEvenWhenValueIsUnchanged) {
    auto cell = create_signal(std::string("a"));
    std::vector<std::string> seen;
    auto root = create_root([&] { create_effect([&, cell] { seen.push_back(cell.get()); }); });
    cell.set("a");
    cell.update([](std::string&) {});
    cell.update([](std::string& s) { s += "b"; });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a", "a", "ab"}));
}

TEST(Signal, CopiesShareOneValue) {
    auto a = create_signal(1);
    auto b = a;
    b.set(7);
    EXPECT_EQ(a.get_untracked(), 7);
    EXPECT_TRUE(a.same_cell(b));
}

// with subscribes like get, and with_untracked does not. Both values read are positive, so each
// run adds exactly 1 to its counter.
TEST(ReadSignal, FollowsItsCellAndOnlyItsTrackedReadsSubscribe) {
    auto cell = create_signal(1);
    ReadSignal<int> view(cell);
    int tracked = 0, untracked = 0;
    auto root = create_root([&] {
        create_effect([&, view] { tracked += view.with([](int v) { return v; }) > 0 ? 1 : 0; });
        create_effect([&, view] { untracked += view.with_untracked([](int v) { return v; }) > 0 ? 1 : 0; });
    });
    cell.set(2);
    EXPECT_EQ(view.get_untracked(), 2);
    EXPECT_EQ(tracked, 2);
    EXPECT_EQ(untracked, 1);
    EXPECT_TRUE(view.same_cell(ReadSignal<int>(cell)));
    // The new signal also holds 2, the value cell has by now, so this shows that same_cell
    // compares identity and not contents.
    EXPECT_FALSE(view.same_cell(ReadSignal<int>(create_signal(2))));
}

// Both forms recompute on the set, giving 2 computations. The memo finds "odd" again and stops
// there, leaving its reader at 1 run; the derived value passes the notification on, and its reader
// runs twice.
TEST(Derived, EqualityGateDecidesWhetherReadersRun) {
    // parity of a counter: set 1 -> 3 keeps "odd"; only the ungated form tells readers.
    struct Case {
        const char* name;
        bool gated;
        int reader_runs;
        int computations;
    };
    const Case cases[] = {{"create_memo", true, 1, 2}, {"create_derived", false, 2, 2}};
    for (const auto& c : cases) {
        auto n = create_signal(1);
        int computations = 0, reader_runs = 0;
        auto root = create_root([&] {
            auto compute = [&, n] {
                ++computations;
                return n.get() % 2 == 1 ? std::string("odd") : std::string("even");
            };
            if (c.gated) {
                auto parity = create_memo(compute);
                create_effect([&, parity] {
                    (void)parity.get();
                    ++reader_runs;
                });
            } else {
                auto parity = create_derived(compute);
                create_effect([&, parity] {
                    (void)parity.get();
                    ++reader_runs;
                });
            }
        });
        n.set(3);
        EXPECT_EQ(computations, c.computations) << c.name;
        EXPECT_EQ(reader_runs, c.reader_runs) << c.name;
    }
}

TEST(Derived, IsUpToDateInsideTheSetThatChangedIt) {
    auto n = create_signal(2);
    auto root = create_root([] {});
    std::optional<Memo<int>> doubled;
    {
        // Makes the root the current owner, so a memo created outside the create_root callback
        // still belongs to it and lives until the root is disposed.
        OwnerScope scope(root.owner(), nullptr);
        doubled = create_memo([n] { return n.get() * 2; });
    }
    n.set(5);
    // Nothing reads the memo reactively, yet it gives 10 as soon as set returns, not the old 4.
    EXPECT_EQ(doubled->get_untracked(), 10);
}

// create_effect queues its function until the root's callback has finished, so an effect can rely
// on the content built around it.
TEST(Effect, FirstRunsAfterTheRenderThatCreatedIt) {
    std::vector<std::string> log;
    auto root = create_root([&] {
        create_effect([&] { log.push_back("effect"); });
        log.push_back("render done");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"render done", "effect"}));
}

// A render effect runs inside its create call, hence "binding" comes before "effect 1" although it
// was created later. Queued effects keep their creation order.
TEST(Effect, RenderEffectRunsAtOnceAndEffectsFollowInCreationOrder) {
    std::vector<std::string> log;
    auto root = create_root([&] {
        create_effect([&] { log.push_back("effect 1"); });
        create_render_effect([&] { log.push_back("binding"); });
        create_effect([&] { log.push_back("effect 2"); });
    });
    EXPECT_EQ(log, (std::vector<std::string>{"binding", "effect 1", "effect 2"}));
}

// Setting a to 10 runs the first effect, which sets b to 11, and the second effect has seen that
// before a.set returns. Just the last value is checked, so the number of runs in between is left
// open.
TEST(Effect, SetInsideAnEffectReachesOtherEffectsInTheSameFlush) {
    auto a = create_signal(0);
    auto b = create_signal(0);
    std::vector<int> seen;
    auto root = create_root([&] {
        create_effect([a, b] { b.set(a.get() + 1); });
        create_effect([&, b] { seen.push_back(b.get()); });
    });
    a.set(10);
    EXPECT_EQ(seen.back(), 11);
}

// The second child is newest and goes first, but its own child goes before it. The root's cleanup
// was registered first and still runs last, so a cleanup can count on its owner's resources being
// there.
TEST(Owner, DisposalRunsChildrenFirstAndNewestFirst) {
    std::vector<std::string> log;
    auto root = create_root([&] {
        on_cleanup([&] { log.push_back("root cleanup"); });
        create_render_effect([&] { on_cleanup([&] { log.push_back("first child"); }); });
        create_render_effect([&] {
            create_render_effect([&] { on_cleanup([&] { log.push_back("grandchild"); }); });
            on_cleanup([&] { log.push_back("second child"); });
        });
    });
    root.dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"grandchild", "second child", "first child", "root cleanup"}));
}

TEST(Owner, DisposedEffectsNeverRunAgain) {
    auto cell = create_signal(0);
    int runs = 0;
    {
        // Leaving this block destroys the root, which disposes the effect and drops its
        // subscription; no explicit dispose is needed.
        auto root = create_root([&] {
            create_effect([&, cell] {
                (void)cell.get();
                ++runs;
            });
        });
        EXPECT_EQ(cell.subscriber_count(), 1u);
    }
    cell.set(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(cell.subscriber_count(), 0u);
}

TEST(Owner, RerunDisposesWhatThePreviousRunCreated) {
    auto cell = create_signal(0);
    // Declared before the root so that it outlives it: the cleanup holding 2 is still pending when
    // the test ends, and it writes here.
    std::vector<int> cleaned;
    auto root = create_root([&] {
        create_render_effect([&, cell] {
            int v = cell.get();
            // Captures v by value, so it reports the value of the run that registered it. Setting
            // 1 cleans up run 0 and setting 2 cleans up run 1, which gives {0, 1}.
            on_cleanup([&, v] { cleaned.push_back(v); });
        });
    });
    cell.set(1);
    cell.set(2);
    EXPECT_EQ(cleaned, (std::vector<int>{0, 1}));
}

// Contexts are looked up by type, from the reading owner outwards. The second sibling runs after
// "inner" was provided, yet sees "outer", because a provided value reaches just the owners below
// its provider.
TEST(Context, NearestProviderWinsAndSiblingsDoNotSeeEachOther) {
    struct Theme {
        std::string name;
    };
    std::vector<std::string> seen;
    auto root = create_root([&] {
        provide_context(Theme{"outer"});
        create_render_effect([&] {
            provide_context(Theme{"inner"});
            create_render_effect([&] { seen.push_back(expect_context<Theme>().name); });
        });
        create_render_effect([&] { seen.push_back(expect_context<Theme>().name); });
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"inner", "outer"}));
}

// use_context is the lookup for optional contexts: it returns an empty optional where
// expect_context would end the process.
TEST(Context, MissingContextIsNone) {
    struct Absent {};
    auto root = create_root([] { EXPECT_FALSE(use_context<Absent>().has_value()); });
}

TEST(ContextDeathTest, ExpectContextStopsWhenNothingIsProvided) {
    struct Absent {};
    // The statement runs in a child process, which must die with this text on its error output;
    // the test process itself carries on.
    EXPECT_DEATH(create_root([] { (void)expect_context<Absent>(); }), "context not provided");
}

// A naive push would run the reader after the first derived value changed, showing a mix such as
// (4, 3) before (4, 6). One run per set means both values are settled before the reader starts.
TEST(Glitches, AReaderOfTwoDerivedValuesOfOneCellRunsOncePerSetAndSeesNoMix) {
    enum class Reader { RenderEffect, Effect };
    enum class Derived { Ungated, Gated };
    struct Case {
        const char* name;
        Reader reader;
        Derived derived;
        int runs_after_same_value;  // every set notifies; a gated value stops it
    };
    const Case cases[] = {
        {"render effect over derived", Reader::RenderEffect, Derived::Ungated, 1},
        {"render effect over memos", Reader::RenderEffect, Derived::Gated, 0},
        {"effect over derived", Reader::Effect, Derived::Ungated, 1},
        {"effect over memos", Reader::Effect, Derived::Gated, 0},
    };
    for (const auto& c : cases) {
        auto cell = create_signal(1);
        std::vector<std::pair<int, int>> seen;
        auto root = create_root([&] {
            // Derived values and memos have different types; wrapping their reads in functions
            // lets one reader body serve both.
            std::function<int()> doubled, tripled;
            if (c.derived == Derived::Ungated) {
                auto d = create_derived([cell] { return cell.get() * 2; });
                auto t = create_derived([cell] { return cell.get() * 3; });
                doubled = [d] { return d.get(); };
                tripled = [t] { return t.get(); };
            } else {
                auto d = create_memo([cell] { return cell.get() * 2; });
                auto t = create_memo([cell] { return cell.get() * 3; });
                doubled = [d] { return d.get(); };
                tripled = [t] { return t.get(); };
            }
            auto read = [&, doubled, tripled] { seen.emplace_back(doubled(), tripled()); };
            if (c.reader == Reader::RenderEffect)
                create_render_effect(read);
            else
                create_effect(read);
        });
        // Drops the pair from the first run, so that what follows belongs to the set alone.
        seen.clear();
        cell.set(2);
        EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 6}})) << c.name;
        seen.clear();
        cell.set(2);
        EXPECT_EQ(static_cast<int>(seen.size()), c.runs_after_same_value) << c.name;
        // Doubled times 3 equals tripled times 2 when both come from the same cell value: 4 * 3 =
        // 6 * 2, whereas the mix (4, 3) gives 12 and 6. For memos the list is empty here.
        for (const auto& [d, t] : seen) EXPECT_EQ(d * 3, t * 2) << c.name;
    }
}

// Going from 1 to 2 leaves has at true, so just the inner effect runs. Going to none flips has,
// and the outer effect must re-run first and dispose the inner one, although both are affected by
// the same set. Otherwise content guarded by a check would run once with the check already false.
TEST(Glitches, ContentRemovedByItsOwnersRerunNeverRunsForThatChange) {
    auto selected = create_signal(std::optional<int>(1));
    std::vector<int> shown;
    bool saw_none = false;
    auto root = create_root([&] {
        // The memo keeps the outer effect from re-running, and so from rebuilding its content,
        // when one value replaces another.
        auto has = create_memo([selected] { return selected.get().has_value(); });
        create_render_effect([&, has, selected] {
            if (!has.get()) return;
            // Built under the outer binding: goes when it re-runs.
            create_render_effect([&, selected] {
                auto v = selected.get();
                if (!v)
                    saw_none = true;
                else
                    shown.push_back(*v);
            });
        });
    });
    selected.set(2);
    selected.set(std::nullopt);
    EXPECT_FALSE(saw_none);
    EXPECT_EQ(shown, (std::vector<int>{1, 2}));
}

}  // namespace reactive_test

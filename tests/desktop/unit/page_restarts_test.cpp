// When a page whose web process ended is loaded again on its own, and when the window stops
// and asks instead.
#include <gtest/gtest.h>

#include "deskhost/page_restarts.hpp"

namespace {

using deskhost::PageRestarts;
using namespace std::chrono_literals;

TEST(PageRestarts, ThirdEndWithinAMinuteStopsTheReloads) {
    PageRestarts restarts;
    const auto t0 = PageRestarts::Clock::time_point{} + 1h;
    EXPECT_TRUE(restarts.ended(t0));
    EXPECT_TRUE(restarts.ended(t0 + 10s));
    EXPECT_FALSE(restarts.ended(t0 + 59s));
}

TEST(PageRestarts, EndsOlderThanAMinuteNoLongerCount) {
    PageRestarts restarts;
    const auto t0 = PageRestarts::Clock::time_point{} + 1h;
    EXPECT_TRUE(restarts.ended(t0));
    EXPECT_TRUE(restarts.ended(t0 + 30s));
    // The first end is exactly a minute old: two within the minute, so the page reloads.
    EXPECT_TRUE(restarts.ended(t0 + 60s));
    EXPECT_EQ(restarts.recent(), 2u);
    // Ends spread a minute apart reload for ever.
    for (int i = 2; i < 10; ++i) EXPECT_TRUE(restarts.ended(t0 + i * 61s)) << i;
}

TEST(PageRestarts, RetryStartsTheCountOver) {
    PageRestarts restarts;
    const auto t0 = PageRestarts::Clock::time_point{} + 1h;
    for (int i = 0; i < 3; ++i) (void)restarts.ended(t0 + i * 1s);
    restarts.retried();
    EXPECT_TRUE(restarts.ended(t0 + 4s));
    EXPECT_TRUE(restarts.ended(t0 + 5s));
    EXPECT_FALSE(restarts.ended(t0 + 6s));
}

}  // namespace

// The shift store: bridge form, reading back stored shifts, and the memory slot.
#include <gtest/gtest.h>

#include "fake_deskhost.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "run_task.hpp"

namespace shift_store_test {

namespace {

using namespace quillmark_ui::infrastructure::storage::shift_store;
using fakes::run_now;
using quillmark_ui::core::PosError;

// row() spells out the same id, cashier and tenant as these constants, so a change to one must be
// made in both.
const Uuid kA = *Uuid::parse("aaaaaaaa-0000-4000-8000-000000000001");
const Uuid kB = *Uuid::parse("bbbbbbbb-0000-4000-8000-000000000002");
const Uuid kCashier = *Uuid::parse("3e8f1a2b-4c5d-4e6f-8a9b-0c1d2e3f4a5b");
const Uuid kTenant = *Uuid::parse("0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50");
const DateTime kNoon = *DateTime::from_civil(2025, 3, 7, 12, 0, 0);

// The two empty optionals are closed_at and terminal_label, which makes this an open shift with no
// terminal name.
ShiftLocal shift(Uuid id) {
    return ShiftLocal{id, kNoon, std::nullopt, std::nullopt, kCashier, kTenant, *Decimal::parse("150000.50")};
}

// Both arguments are pasted in as raw JSON: opened must bring its own quotes, and rest must start
// with a comma. initialCash is absent unless rest adds it.
std::string row(const std::string& opened, const std::string& rest = "") {
    return R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","openedAt":)" + opened +
           R"(,"cashierUserId":"3e8f1a2b-4c5d-4e6f-8a9b-0c1d2e3f4a5b","tenantId":"0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50")" +
           rest + "}";
}

TEST(ShiftStore, SavesTheBridgeFormInKeyOrder) {
    auto host = std::make_shared<fakes::FakeDeskhost>();
    host->answer("pos_save_shift", "null");
    DeskhostShiftStore store(host);
    auto s = shift(kA);
    // The last argument is in nanoseconds, so 120000000 is written as .120. A time on the whole
    // second has no fraction at all, as the closing time below shows.
    s.opened_at = *DateTime::from_civil(2025, 3, 7, 12, 0, 0, 120000000);
    ASSERT_TRUE(run_now(store.save(s)));
    EXPECT_EQ(
        host->last().args_json,
        R"({"shift":{"id":"aaaaaaaa-0000-4000-8000-000000000001","openedAt":"2025-03-07T12:00:00.120+00:00",)"
        R"("cashierUserId":"3e8f1a2b-4c5d-4e6f-8a9b-0c1d2e3f4a5b","tenantId":"0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50",)"
        R"("initialCash":"150000.50"}})");
    // The first save left out closedAt and terminalLabel because they were unset. Once set, they
    // have to appear side by side in this order.
    s.closed_at = kNoon.plus_seconds(3600);
    s.terminal_label = "Caja 1";
    ASSERT_TRUE(run_now(store.save(s)));
    EXPECT_NE(
        host->last().args_json.find(R"("closedAt":"2025-03-07T13:00:00+00:00","terminalLabel":"Caja 1")"),
        std::string::npos);
}

TEST(ShiftStore, ReadingStoredShifts) {
    struct Case {
        const char* name;
        std::string answer;
        std::optional<PosError::Kind> error;
        std::string text;  // error text, or what the shift reads as
    };
    // A blank opening time gets a message telling the user what to do, while an unreadable one is
    // an InvalidResponse that quotes the text already trimmed. A blank closing time means still
    // open, and an unreadable cash amount reads as 0 instead of blocking the shift.
    const std::vector<Case> cases = {
        {"no open shift", "null", std::nullopt, "none"},
        {"blank opening", row(R"("   ")"), PosError::Kind::Message,
         "Turno corrupto: opened_at vacío. Cierra y reabre el turno."},
        {"bad opening", row(R"(" 2025-13-01 ")"), PosError::Kind::InvalidResponse,
         "opened_at inválido (\"2025-13-01\")"},
        {"blank closing is open", row(R"("2025-03-07T12:00:00Z")", R"(,"closedAt":"  ")"), std::nullopt,
         "open"},
        {"cash not a number", row(R"("2025-03-07T07:00:00-05:00")", R"(,"initialCash":"mucho")"),
         std::nullopt, "cash 0"},
        {"bad tenant",
         R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","openedAt":"2025-03-07T12:00:00Z","cashierUserId":"3e8f1a2b-4c5d-4e6f-8a9b-0c1d2e3f4a5b","tenantId":"x"})",
         PosError::Kind::InvalidResponse, "invalid UUID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = std::make_shared<fakes::FakeDeskhost>();
        host->answer("pos_get_active_shift", c.answer);
        DeskhostShiftStore store(host);
        auto r = run_now(store.get_active());
        if (c.error) {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().kind(), *c.error);
            // Only the start of the error is compared, so a case may leave out the detail that
            // follows, as "invalid UUID" does.
            EXPECT_EQ(r.error().text().substr(0, c.text.size()), c.text);
            continue;
        }
        ASSERT_TRUE(r);
        // "none" is the one text tested here. "open" and "cash 0" are labels for the reader, and
        // both cases go through the same checks below.
        if (c.text == "none") {
            EXPECT_FALSE(r->has_value());
            continue;
        }
        ASSERT_TRUE(r->has_value());
        EXPECT_FALSE((*r)->closed_at);
        // One row has 12:00Z and the other 07:00 at five hours behind UTC, which are the same
        // instant.
        EXPECT_EQ((*r)->opened_at, kNoon);
        // The row without initialCash and the one with "mucho" both come out as zero.
        EXPECT_EQ((*r)->initial_cash, Decimal(0));
    }
}

TEST(ShiftStore, MemoryKeepsOneShift) {
    DateTime now = kNoon.plus_seconds(7200);
    MemShiftStore store([&] { return now; });
    EXPECT_FALSE(run_now(store.get_active())->has_value());
    ASSERT_TRUE(run_now(store.save(shift(kA))));
    // The second save replaces the first, as there is a single slot, even though shift A was never
    // closed.
    ASSERT_TRUE(run_now(store.save(shift(kB))));
    ASSERT_TRUE(run_now(store.close(kA)));  // not the held shift: nothing changes
    auto active = run_now(store.get_active());
    ASSERT_TRUE(active && active->has_value());
    EXPECT_EQ((*active)->id, kB);
    // Closing the held shift makes get_active answer none.
    ASSERT_TRUE(run_now(store.close(kB)));
    EXPECT_FALSE(run_now(store.get_active())->has_value());
}

TEST(ShiftStore, BuilderFollowsTheBridge) {
    auto host = std::make_shared<fakes::FakeDeskhost>();
    // The choice is made when the builder is called, from the host's present flag: false gives the
    // memory store and true the native one. The same host serves both calls, so the flag has to be
    // switched between them.
    host->present = false;
    auto mem = build_default_store(host, [] { return kNoon; });
    EXPECT_NE(dynamic_cast<MemShiftStore*>(mem.get()), nullptr);
    host->present = true;
    auto native = build_default_store(host, [] { return kNoon; });
    EXPECT_NE(dynamic_cast<DeskhostShiftStore*>(native.get()), nullptr);
}

}  // namespace

}  // namespace shift_store_test

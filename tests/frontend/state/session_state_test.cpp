// SessionState: what it starts with, permission names, and that each mutator notifies its
// readers even when the value is unchanged (the connectivity notice counts on it).
#include "state/session_state.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "toolkit/reactive/reactive.hpp"

namespace session_state_test {

namespace {

using namespace quillmark_ui::state::session_state;

// These reads use get_untracked because no effect is running. shift_resolved starts false beside
// NoOpenShift, so a reader can tell a shift that is not yet known from one known to be closed.
TEST(SessionState, StartsSignedOutWithoutAShiftOrNotices) {
    SessionState session;
    EXPECT_FALSE(session.cashier().get_untracked());
    EXPECT_EQ(session.shift_state().get_untracked(), ShiftState::NoOpenShift);
    EXPECT_FALSE(session.shift_resolved().get_untracked());
    EXPECT_EQ(session.sync_status().get_untracked(), SyncStatus{});
    EXPECT_EQ(session.auth_status().get_untracked(), AuthStatus::Active);
    EXPECT_FALSE(session.tenant_info().get_untracked());
    EXPECT_FALSE(session.local_db_error().get_untracked());
    EXPECT_FALSE(session.shift_sync_error().get_untracked());
}

TEST(SessionState, PermissionNamesIgnoreAsciiCase) {
    SessionState session;
    // With no cashier signed in the question is still legal and the answer is no.
    EXPECT_FALSE(session.has_permission("Pos.OverrideDiscountLimit"));
    PosCashierIdentity cashier;
    session.sign_in(cashier);
    // The default identity holds no permissions, so signing in grants nothing by itself.
    EXPECT_FALSE(session.has_permission("Pos.OverrideDiscountLimit"));
    cashier.permissions = {"Pos.Sell", "Pos.OverrideDiscountLimit"};
    // A second sign_in without a sign_out between them: the answer must come from the latest
    // identity.
    session.sign_in(cashier);
    EXPECT_TRUE(session.has_permission("pos.overridediscountlimit"));
    // A held name that merely begins with the asked text does not count; whole names are compared.
    EXPECT_FALSE(session.has_permission("Pos.OverrideDiscount"));
}

// Each mutator, twice with the same value: its cell's reader runs each time, and the cell
// holds what the mutator names.
TEST(SessionState, EveryMutatorSetsItsCellAndNotifiesEvenWhenEqual) {
    // All callables take a const session, because the mutators write into cells and are themselves
    // const. One row therefore needs no mutable access to the session.
    struct Case {
        const char* name;
        // It has to use get(), since get_untracked would leave the effect without a subscription
        // and runs would stay at 1. The int only gives cells of different types one signature; its
        // value is thrown away.
        std::function<int(const SessionState&)> read;  // a tracked read of the cell
        std::function<void(const SessionState&)> change;
        // Read with get_untracked, as it is called outside the effect.
        std::function<bool(const SessionState&)> holds;
    };
    // sign_out, mark_shift_closed, mark_auth_active and clear_shift_sync_error name the value a
    // new session already has, so both of their calls write an equal value. The other rows change
    // the cell on the first call and repeat it on the second.
    const Case cases[] = {
        {"sign_in", [](const SessionState& s) { return s.cashier().get() ? 1 : 0; },
         [](const SessionState& s) { s.sign_in(PosCashierIdentity{}); },
         [](const SessionState& s) { return s.cashier().get_untracked().has_value(); }},
        {"sign_out", [](const SessionState& s) { return s.cashier().get() ? 1 : 0; },
         [](const SessionState& s) { s.sign_out(); },
         [](const SessionState& s) { return !s.cashier().get_untracked(); }},
        {"mark_shift_open", [](const SessionState& s) { return static_cast<int>(s.shift_state().get()); },
         [](const SessionState& s) { s.mark_shift_open(); },
         [](const SessionState& s) { return s.shift_state().get_untracked() == ShiftState::Open; }},
        {"mark_shift_closed", [](const SessionState& s) { return static_cast<int>(s.shift_state().get()); },
         [](const SessionState& s) { s.mark_shift_closed(); },
         [](const SessionState& s) { return s.shift_state().get_untracked() == ShiftState::NoOpenShift; }},
        {"mark_shift_resolved", [](const SessionState& s) { return s.shift_resolved().get() ? 1 : 0; },
         [](const SessionState& s) { s.mark_shift_resolved(); },
         [](const SessionState& s) { return s.shift_resolved().get_untracked(); }},
        {"mark_auth_expired", [](const SessionState& s) { return static_cast<int>(s.auth_status().get()); },
         [](const SessionState& s) { s.mark_auth_expired(); },
         [](const SessionState& s) { return s.auth_status().get_untracked() == AuthStatus::Expired; }},
        {"mark_auth_active", [](const SessionState& s) { return static_cast<int>(s.auth_status().get()); },
         [](const SessionState& s) { s.mark_auth_active(); },
         [](const SessionState& s) { return s.auth_status().get_untracked() == AuthStatus::Active; }},
        {"show_tenant", [](const SessionState& s) { return s.tenant_info().get() ? 1 : 0; },
         [](const SessionState& s) { s.show_tenant(TenantPosInfo{}); },
         [](const SessionState& s) { return s.tenant_info().get_untracked().has_value(); }},
        {"report_db_check", [](const SessionState& s) { return s.local_db_error().get() ? 1 : 0; },
         [](const SessionState& s) { s.report_db_check("disco lleno"); },
         [](const SessionState& s) { return s.local_db_error().get_untracked() == "disco lleno"; }},
        {"report_shift_sync_error", [](const SessionState& s) { return s.shift_sync_error().get() ? 1 : 0; },
         [](const SessionState& s) { s.report_shift_sync_error("Turno sin confirmar."); },
         [](const SessionState& s) {
             // Comparing the optional with a text checks both things at once: an empty optional
             // equals no text.
             return s.shift_sync_error().get_untracked() == "Turno sin confirmar.";
         }},
        {"clear_shift_sync_error", [](const SessionState& s) { return s.shift_sync_error().get() ? 1 : 0; },
         [](const SessionState& s) { s.clear_shift_sync_error(); },
         [](const SessionState& s) { return !s.shift_sync_error().get_untracked(); }},
        {"report_sync_counts",
         [](const SessionState& s) { return static_cast<int>(s.sync_status().get().pending); },
         [](const SessionState& s) {
             s.report_sync_counts(SyncStatus{3, 1});
         },
         [](const SessionState& s) {
             // The reader above looks at one field, but the check compares the whole struct, so
             // both reported numbers must arrive.
             return s.sync_status().get_untracked() == SyncStatus{3, 1};
         }},
    };
    for (const auto& c : cases) {
        // A new session for each row, so that no value set by an earlier mutator decides whether a
        // write is an equal one.
        SessionState session;
        int runs = 0;
        auto root = toolkit::reactive::create_root([&] {
            // The effect runs once while it is being created, which is how it subscribes to the
            // cell that read touches.
            toolkit::reactive::create_render_effect([&] {
                (void)c.read(session);
                ++runs;
            });
        });
        c.change(session);
        c.change(session);
        // One run at creation plus one for each change makes 3. If equal writes were swallowed,
        // sign_in would give 2 and sign_out 1.
        EXPECT_EQ(runs, 3) << c.name;
        EXPECT_TRUE(c.holds(session)) << c.name;
        // The effect refers to session, runs and c of this pass, so it is ended before they go out
        // of scope.
        root.dispose();
    }
}

}  // namespace

}  // namespace session_state_test

// session_state: who is signed in at this till and what the till knows of that session:
// the cashier, whether a shift is open and whether start-up has settled that yet, whether
// the shop still takes the session, the shop's own information, the upload counts and the
// errors the connectivity notice shows.
// Invariant: only the mutators below change a cell, each sets its cell once, and a set
// notifies its readers even when the value is unchanged (the connectivity notice counts a
// repeated error as a new one).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/auth.hpp"
#include "domain/shift.hpp"
#include "domain/tenant_info.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::state::session_state {

using domain::auth::PosCashierIdentity;
using domain::shift::ShiftState;
using domain::tenant_info::TenantPosInfo;
using toolkit::reactive::ReadSignal;
using toolkit::reactive::Signal;

// SyncStatus: the outbox's sales still to upload and those that failed.
struct SyncStatus {
    std::uint32_t pending = 0;
    std::uint32_t failed = 0;
    friend bool operator==(const SyncStatus&, const SyncStatus&) = default;
};

enum class AuthStatus { Active, Expired };

// SessionState: a handle; copies share the cells, so the mutators are const. It starts
// signed out, with no open shift, unresolved, active, and without shop or errors.
class SessionState {
public:
    ReadSignal<std::optional<PosCashierIdentity>> cashier() const { return ReadSignal(cashier_); }
    ReadSignal<ShiftState> shift_state() const { return ReadSignal(shift_state_); }
    // shift_resolved: start-up has settled the shift (or given up on the session).
    ReadSignal<bool> shift_resolved() const { return ReadSignal(shift_resolved_); }
    ReadSignal<AuthStatus> auth_status() const { return ReadSignal(auth_status_); }
    ReadSignal<std::optional<TenantPosInfo>> tenant_info() const { return ReadSignal(tenant_info_); }
    ReadSignal<std::optional<std::string>> local_db_error() const { return ReadSignal(local_db_error_); }
    ReadSignal<std::optional<std::string>> shift_sync_error() const { return ReadSignal(shift_sync_error_); }
    ReadSignal<SyncStatus> sync_status() const { return ReadSignal(sync_status_); }
    // shop_reachable: the shop answered the last request (true until one goes unanswered).
    ReadSignal<bool> shop_reachable() const { return ReadSignal(shop_reachable_); }

    // has_permission: the signed-in cashier holds `permission` (names compared ignoring
    // ASCII case); untracked.
    bool has_permission(std::string_view permission) const;

    // sign_in: the cashier now signed in: from the login, the stored snapshot or the shop's
    // fresher copy of the same session.
    void sign_in(PosCashierIdentity cashier) const { cashier_.set(std::move(cashier)); }
    // sign_out: no cashier (a logout, or a session the shop no longer takes).
    void sign_out() const { cashier_.set(std::nullopt); }

    void mark_shift_open() const { shift_state_.set(ShiftState::Open); }
    void mark_shift_closed() const { shift_state_.set(ShiftState::NoOpenShift); }
    void mark_shift_resolved() const { shift_resolved_.set(true); }

    // mark_auth_expired: the shop refused the session; uploads wait for a new sign-in.
    void mark_auth_expired() const { auth_status_.set(AuthStatus::Expired); }
    void mark_auth_active() const { auth_status_.set(AuthStatus::Active); }

    void show_tenant(TenantPosInfo info) const { tenant_info_.set(std::move(info)); }

    // report_db_check: the outcome of the local database's check: its error, or none.
    void report_db_check(std::optional<std::string> error) const { local_db_error_.set(std::move(error)); }
    void report_shift_sync_error(std::string text) const { shift_sync_error_.set(std::move(text)); }
    void clear_shift_sync_error() const { shift_sync_error_.set(std::nullopt); }

    void report_sync_counts(SyncStatus counts) const { sync_status_.set(counts); }
    // report_shop_reach: whether the shop answered a request (any status) or nothing came back.
    void report_shop_reach(bool answered) const { shop_reachable_.set(answered); }

private:
    Signal<std::optional<PosCashierIdentity>> cashier_{std::nullopt};
    Signal<ShiftState> shift_state_{ShiftState::NoOpenShift};
    Signal<bool> shift_resolved_{false};
    Signal<AuthStatus> auth_status_{AuthStatus::Active};
    Signal<std::optional<TenantPosInfo>> tenant_info_{std::nullopt};
    Signal<std::optional<std::string>> local_db_error_{std::nullopt};
    Signal<std::optional<std::string>> shift_sync_error_{std::nullopt};
    Signal<SyncStatus> sync_status_{SyncStatus{}};
    Signal<bool> shop_reachable_{true};
};

}  // namespace quillmark_ui::state::session_state

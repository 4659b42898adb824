/*
 * Gathers what the opening page needs behind one interface and forwards each call with its own
 * copy of the environment. Queue counts and failed sales come from the sale store, retry and
 * discard go to the sync service, and session, resume and opening are decided by the shift
 * service. Resuming takes several calls: the page evaluates the shift first, then asks for the
 * balance and tabs of the shift it got back.
 */
#include "application/shift_opening.hpp"

#include <string>
#include <utility>

#include "application/app_env.hpp"
#include "application/sync_service.hpp"
#include "application/tabs_service.hpp"

namespace quillmark_ui::application::shift_opening {

using shift_service::ShiftService;
using sync_service::SyncService;

namespace {

class LiveShiftOpening final : public ShiftOpening {
public:
    explicit LiveShiftOpening(app_env::AppEnv env) : env_(std::move(env)) {}

    Answer<SaleCounts> sale_counts() override { return env_.sale_store->count_status(); }
    Answer<std::vector<QueuedSale>> failed_sales(std::uint32_t limit) override {
        return env_.sale_store->list_failed(limit);
    }
    Answer<std::optional<domain::auth::PosCashierIdentity>> resolve_session() override {
        return ShiftService::resolve_session_authoritative(env_);
    }
    Answer<shift_service::ShiftMountOutcome> evaluate_shift() override {
        return ShiftService::evaluate_shift_on_mount(env_);
    }
    Answer<shift_cash_balance::ShiftCashBalance> cash_balance(Shift shift) override {
        return shift_cash_balance::compute_shift_cash_balance(env_, shift);
    }
    Answer<void> load_tabs(core::Uuid shift_id) override {
        return tabs_service::TabsService::load_for_shift(env_, shift_id);
    }
    Answer<void> open_shift(core::Decimal initial_cash) override {
        // The terminal label is the same fixed text for every shift opened from here; it is saved
        // with the shift and sent to the server in the opening notice.
        return ShiftService::open_shift(env_, std::string("deskhost-pos"), initial_cash);
    }
    Answer<void> retry(core::Uuid local_id) override { return SyncService::retry_one(env_, local_id); }
    Answer<void> discard_failed(core::Uuid local_id) override {
        return SyncService::discard_failed(env_, local_id);
    }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<ShiftOpening> live_shift_opening(const app_env::AppEnv& env) {
    return std::make_shared<LiveShiftOpening>(env);
}

}  // namespace quillmark_ui::application::shift_opening

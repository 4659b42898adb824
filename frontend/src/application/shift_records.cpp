/*
 * Reads closed shifts from the server through the voucher API, both the close vouchers of a period
 * and the sales of one shift. Nothing is stored or cached here, so each call is a new request and
 * fails when the request does.
 */
#include "application/shift_records.hpp"

#include "application/app_env.hpp"
#include "infrastructure/api/voucher_api.hpp"

namespace quillmark_ui::application::shift_records {

namespace voucher_api = infrastructure::api::voucher_api;

namespace {

class LiveShiftRecords final : public ShiftRecords {
public:
    // Only the API part of the environment is kept, as no local store is read.
    explicit LiveShiftRecords(infrastructure::api::http_client::ApiEnv api) : api_(std::move(api)) {}

    toolkit::async::Task<core::Result<std::vector<domain::voucher::PosShiftCloseVoucher>>> close_vouchers(
        core::DateTime from, core::DateTime to, std::optional<core::Uuid> register_id) override {
        return voucher_api::fetch_vouchers(api_, from, to, register_id);
    }
    toolkit::async::Task<core::Result<std::vector<domain::invoice::ShiftInvoiceSummary>>> shift_sales(
        core::Uuid shift_id) override {
        return voucher_api::fetch_shift_sales(api_, shift_id);
    }

private:
    infrastructure::api::http_client::ApiEnv api_;
};

}  // namespace

std::shared_ptr<ShiftRecords> live_shift_records(const app_env::AppEnv& env) {
    return std::make_shared<LiveShiftRecords>(env.api);
}

}  // namespace quillmark_ui::application::shift_records

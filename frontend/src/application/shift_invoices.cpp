/*
 * Puts the sales and invoices pages in touch with the stores, the invoices API and the sync
 * service, all through one copy of the application environment. The open shift comes from local
 * storage and invoices and the daily summary from the server, while the queue and its retry go
 * through the sync service. Nearly every method only forwards its call, so errors reach the page
 * as the callee gave them.
 */
#include "application/shift_invoices.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/invoice_print_service.hpp"
#include "application/sync_service.hpp"
#include "infrastructure/api/invoices_api.hpp"

namespace quillmark_ui::application::shift_invoices {

using sync_service::SyncService;
namespace invoices_api = infrastructure::api::invoices_api;

namespace {

// Turns a refresh that gives no result into an answer that is always a success, which lets the
// page await it like the others.
Answer<void> refreshed(app_env::AppEnv env) {
    auto refreshing = SyncService::refresh_status(std::move(env));
    co_await std::move(refreshing);
    co_return core::Result<void>{};
}

class LiveShiftInvoices final : public ShiftInvoices {
public:
    explicit LiveShiftInvoices(app_env::AppEnv env) : env_(std::move(env)) {}

    Answer<std::optional<Shift>> active_shift() override { return env_.shift_store->get_active(); }
    Answer<std::vector<Invoice>> shift_invoices(core::Uuid shift_id) override {
        return invoices_api::fetch_shift_invoices(env_.api, shift_id);
    }
    Answer<void> reprint(core::Uuid shift_id, Invoice inv) override {
        // Customer, number, total and payment method are taken from the row the page holds; only
        // the ids could lead to anything fresher.
        return invoice_print_service::show_receipt_for_invoice(env_, inv.sales_invoice_id, shift_id,
                                                               inv.customer_name, inv.invoice_number,
                                                               inv.total, inv.payment_method);
    }
    Answer<std::vector<QueuedSale>> queued_sales(core::Uuid shift_id) override {
        return SyncService::list_queue_for_shift(env_, shift_id);
    }
    Answer<void> refresh_status() override { return refreshed(env_); }
    Answer<void> retry(core::Uuid local_id) override { return SyncService::retry_one(env_, local_id); }
    Answer<domain::invoice::DailySummary> daily_summary() override {
        return invoices_api::fetch_daily_summary(env_.api, std::nullopt);
    }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<ShiftInvoices> live_shift_invoices(const app_env::AppEnv& env) {
    return std::make_shared<LiveShiftInvoices>(env);
}

}  // namespace quillmark_ui::application::shift_invoices

// shift_invoices: what the open shift's sales and invoices pages read and do: the open shift
// stored here, its invoices as the server holds them, a reprint of one, its sales still in
// the upload queue with their retry, and the server's summary of the day.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/invoice.hpp"
#include "infrastructure/api/geo_api.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::shift_invoices {

using Shift = infrastructure::storage::shift_store::ShiftLocal;
using Invoice = domain::invoice::ShiftInvoiceSummary;
using QueuedSale = infrastructure::storage::sale_store::OfflineSale;
using QueuedStatus = infrastructure::storage::sale_store::OfflineSaleStatus;
using infrastructure::storage::sale_store::offline_sale_customer_label;
using infrastructure::storage::sale_store::offline_sale_total;
// lowercase: how the invoices search compares texts (every UTF-8 character lowercased).
using infrastructure::api::geo_api::lowercase;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

class ShiftInvoices {
public:
    virtual ~ShiftInvoices() = default;
    // active_shift: the open shift stored here, none when there is none.
    virtual Answer<std::optional<Shift>> active_shift() = 0;
    virtual Answer<std::vector<Invoice>> shift_invoices(core::Uuid shift_id) = 0;
    // reprint: the invoice's receipt into the receipt dialog.
    virtual Answer<void> reprint(core::Uuid shift_id, Invoice invoice) = 0;
    // queued_sales: the shift's sales not yet uploaded, newest first.
    virtual Answer<std::vector<QueuedSale>> queued_sales(core::Uuid shift_id) = 0;
    // refresh_status: the upload indicator read again; it never fails.
    virtual Answer<void> refresh_status() = 0;
    virtual Answer<void> retry(core::Uuid local_id) = 0;
    // daily_summary: today's summary of sales.
    virtual Answer<domain::invoice::DailySummary> daily_summary() = 0;
};

std::shared_ptr<ShiftInvoices> live_shift_invoices(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::shift_invoices

// shift_sales_totals: the totals of a shift's invoice list by payment method. Void entries
// add their (negative) totals like any other but are not counted as invoices.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "domain/invoice.hpp"

namespace quillmark_ui::ui::pages {

struct Totals {
    core::Decimal cash;
    core::Decimal card;
    core::Decimal transfer;
    core::Decimal other;
    core::Decimal grand;
    std::int32_t count = 0;
    friend bool operator==(const Totals&, const Totals&) = default;
};

// is_void_entry: an entry annulling an invoice (entry type or source "void").
bool is_void_entry(const domain::invoice::ShiftInvoiceSummary& inv);
// is_cancelled: an invoice whose status is "Cancelled".
bool is_cancelled(const domain::invoice::ShiftInvoiceSummary& inv);

Totals compute_totals(const std::vector<domain::invoice::ShiftInvoiceSummary>& invoices);
// method_label: "Efectivo", "Tarjeta", "Transferencia" or "Otro", by the trimmed text
// compared exactly (case matters).
std::string method_label(std::string_view method);
// format_time: "%H:%M" of the instant in UTC.
std::string format_time(const core::DateTime& at);
// format_local_queue_time: the stored wall-clock time of a queued sale, "%d/%m %H:%M", as the
// receipt prints it.
std::string format_local_queue_time(const core::DateTime& at);

}  // namespace quillmark_ui::ui::pages

/*
 * Looks up the open shift through the injected calls, hands its id to the reprint and drops the
 * answer; a missing or unreadable shift does not stop it.
 */
#include "ui/pages/shift_invoice_services.hpp"

namespace quillmark_ui::ui::pages {

infrastructure::Task<void> reprint_under_open_shift(ShiftInvoiceServices services,
                                                    domain::invoice::ShiftInvoiceSummary invoice) {
    auto reading = services.get_active_shift();
    auto active = co_await std::move(reading);
    core::Uuid shift_id = active && *active ? (*active)->id : core::Uuid();
    auto printing = services.reprint(shift_id, std::move(invoice));
    (void)co_await std::move(printing);
}

}  // namespace quillmark_ui::ui::pages

// receipts_page: the page of "/receipts": the money customers paid into the drawer during
// the open shift (payments on invoices and advances) with the total of the active ones;
// registering, correcting, voiding and printing them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/datetime.hpp"
#include "core/error.hpp"
#include "domain/receipt.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "ui/components/pos/add_receipt_modal.hpp"

namespace quillmark_ui::ui::pages {

// ReceiptsServices: what the page asks of the rest of the program (fakes in tests).
struct ReceiptsServices {
    toolkit::Fn<
        infrastructure::Task<core::Result<std::optional<infrastructure::storage::shift_store::ShiftLocal>>>()>
        active_shift;
    toolkit::Fn<infrastructure::Task<core::Result<std::vector<domain::receipt::PosReceipt>>>(
        core::Uuid shift_id)>
        list_receipts;
    toolkit::Fn<infrastructure::Task<core::Result<domain::receipt::PosReceipt>>(core::Uuid receipt_id)>
        void_receipt;
    // print_voucher: opens the printable voucher of the receipt for the shift.
    toolkit::Fn<void(domain::receipt::PosReceipt, core::Uuid shift_id)> print_voucher;
    components::pos::add_receipt_modal::ReceiptDialogServices dialog;
};

ReceiptsServices page_receipts_services();

// format_receipt_date: "%d/%m/%Y %H:%M" of the instant's own fields, no zone conversion.
std::string format_receipt_date(const core::DateTime& at);
// applied_invoices_text: "{number}: aplicado {} · pendiente {}" joined by "; ", else
// "Anticipo" for an advance, else "—".
std::string applied_invoices_text(const domain::receipt::PosReceipt& receipt);

toolkit::dom::Node ReceiptsPage();
toolkit::dom::Node ReceiptsPageBody(ReceiptsServices services);

}  // namespace quillmark_ui::ui::pages

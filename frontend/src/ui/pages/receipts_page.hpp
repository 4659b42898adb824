// receipts_page: the page of "/receipts": the money customers paid into the drawer during
// the open shift (payments on invoices and advances) with the total of the active ones;
// registering, correcting, voiding and printing them.
#pragma once

#include <string>

#include "core/datetime.hpp"
#include "domain/receipt.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

// format_receipt_date: "%d/%m/%Y %H:%M" of the instant's own fields, no zone conversion.
std::string format_receipt_date(const core::DateTime& at);
// applied_invoices_text: "{number}: aplicado {} · pendiente {}" joined by "; ", else
// "Anticipo" for an advance, else "—".
std::string applied_invoices_text(const domain::receipt::PosReceipt& receipt);

toolkit::dom::Node ReceiptsPage();
// ReceiptsPageBody: the page over the provided `application::cash_movements::CashReceipts`.
toolkit::dom::Node ReceiptsPageBody();

}  // namespace quillmark_ui::ui::pages

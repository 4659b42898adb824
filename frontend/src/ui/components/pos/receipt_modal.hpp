// receipt_modal: the dialog that shows the document in the context's receipt snapshot (a
// sale, an order, a return or a collection) and prints it on 80 mm roll paper. Setting the
// snapshot opens it, clearing it closes it; printing never changes the state.
// Invariant: one dialog per page shell, so "pos-receipt-print-area" is unique in the page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "domain/cart.hpp"
#include "domain/invoice_snapshot.hpp"
#include "domain/payment.hpp"
#include "domain/tenant_info.hpp"
#include "toolkit/async/jobs.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::receipt_modal {

using domain::invoice_snapshot::InvoiceSnapshot;

inline constexpr const char* print_area_id = "pos-receipt-print-area";

// barcode_value_for_snapshot: the number the barcode carries; none for a queued sale and for
// a blank number.
std::optional<std::string> barcode_value_for_snapshot(const InvoiceSnapshot& snapshot);

// tenant_logo_img_src: the shop's logo as an image source, trimmed; none when blank.
std::optional<std::string> tenant_logo_img_src(const domain::tenant_info::TenantPosInfo& tenant);

// ReceiptPrints: the presses' waits for the logo, owned by the dialog that prints; a wait
// runs to its end, and prints, even when the dialog has closed meanwhile.
using ReceiptPrints = toolkit::async::Jobs<void, toolkit::Fn<void()>>;
ReceiptPrints receipt_prints();

// print_receipt_when_logo_ready: the print dialog, once the receipt's logo has loaded or
// failed, or after 4,000 ms; at once when there is no logo to wait for.
void print_receipt_when_logo_ready(const ReceiptPrints& prints);

toolkit::dom::Node DashedSeparator();
toolkit::dom::Node ReceiptLineView(std::size_t index, domain::cart::CartLine line);
toolkit::dom::Node PaymentLine(domain::payment::PaymentDraft payment);

// ReceiptBody: the printable receipt; reads the shop and the cashier from the context.
toolkit::dom::Node ReceiptBody(InvoiceSnapshot snapshot);

// ReceiptModal: shown while the context holds a receipt snapshot.
toolkit::dom::Node ReceiptModal();

}  // namespace quillmark_ui::ui::components::pos::receipt_modal

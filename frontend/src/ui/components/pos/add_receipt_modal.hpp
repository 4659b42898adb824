// add_receipt_modal: the dialog in which a cashier records money a customer pays in outside
// a sale: a payment on one of their pending invoices, or (no invoice chosen) an advance that
// becomes their credit. The customer is found by name or document, or by an invoice's
// number, which also picks that invoice and its pending amount. It also corrects a receipt.
// The owner holds its open state and closes it on its callbacks; the dialog's error and busy
// state are its own. What was typed stays between openings, until a save empties it.
// Invariants: a list of pending invoices is shown only for the customer it was asked for;
// a correction voids the old receipt at most once (a retry after a failed create only
// creates).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "application/cash_movements.hpp"
#include "domain/auth.hpp"
#include "domain/customer.hpp"
#include "domain/invoice.hpp"
#include "domain/receipt.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::add_receipt_modal {

using application::cash_movements::ReceiptInput;
using application::debounced_search::DebouncedSearch;
using core::Result;
using core::Uuid;
using domain::auth::PosCashierIdentity;
using domain::auth::PosPaymentMethodConfig;
using domain::customer::CustomerSummary;
using domain::invoice::ShiftInvoiceSummary;
using domain::receipt::PendingInvoiceSummary;
using domain::receipt::PosReceipt;

// enabled_payment_methods: the enabled methods with a cash or bank ledger account.
std::vector<PosPaymentMethodConfig> enabled_payment_methods(const std::optional<PosCashierIdentity>& cashier);
// payment_source_label: name, else code, else "Forma de pago"; then " — {account name}",
// else " — {account code}".
std::string payment_source_label(const PosPaymentMethodConfig& method);
std::vector<PosPaymentMethodConfig> filter_payment_sources(std::span<const PosPaymentMethodConfig> sources,
                                                           std::string_view query);
// invoice_lookup_error: the text for a failed lookup of an invoice by its number.
std::string invoice_lookup_error(const core::PosError& error);

// ReceiptDraft: what the dialog holds when it is saved.
struct ReceiptDraft {
    std::string amount, description, reference, date, method_label;
    std::vector<PosPaymentMethodConfig> methods;  // the enabled cash and bank ones
    std::optional<Uuid> customer_id, source_account_id, warehouse_id, invoice_id;
};
// check_receipt: the receipt to save, or the first failed check's text, in the dialog's fixed
// order (amount, customer, account, payment method, warehouse, date).
tl::expected<ReceiptInput, std::string> check_receipt(const ReceiptDraft& draft);
// description_or_default: the typed description, else "Abono a factura" for an invoice
// payment and "Anticipo cliente" for an advance.
std::string description_or_default(const std::string& description, const std::optional<Uuid>& invoice_id);

struct AddReceiptModalProps {
    toolkit::Fn<bool()> is_open;
    toolkit::Fn<std::optional<PosReceipt>()> correct_target;  // may be empty
    toolkit::Fn<void(PosReceipt)> on_success;
    toolkit::Fn<void()> on_cancel;
    // on_records_changed: the old receipt was voided while the dialog stays open (its new
    // one failed): the owner's list is stale.
    toolkit::Fn<void()> on_records_changed = {};
};

// AddReceiptModal: saves through the provided `application::cash_movements::CashReceipts`.
toolkit::dom::Node AddReceiptModal(AddReceiptModalProps props);

}  // namespace quillmark_ui::ui::components::pos::add_receipt_modal

// cash_receipt_model: the receipt dialog's state and what it does as the cashier goes:
// the customers matching the typed text, the chosen customer's pending invoices, the lookup
// of an invoice by its number, the choice of an invoice, and the save. No markup.
// Invariants: a list of pending invoices is used only for the asking it answers; a
// correction voids the old receipt at most once (a retry after a failed create only creates).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "domain/customer.hpp"
#include "domain/invoice.hpp"
#include "domain/receipt.hpp"
#include "toolkit/fn.hpp"
#include "ui/components/pos/add_receipt_modal.hpp"
#include "ui/components/pos/cash_dialog_parts.hpp"

namespace quillmark_ui::ui::components::pos::cash_receipt_model {

using cash_dialog_parts::CashForm;
using core::Result;
using core::Uuid;
using domain::customer::CustomerSummary;
using domain::invoice::ShiftInvoiceSummary;
using domain::receipt::PendingInvoiceSummary;
using domain::receipt::PosReceipt;
using toolkit::reactive::create_signal;

// Ask: one asking of a list for `subject` (none: nothing to ask); each asking is new.
template <class T>
struct Ask {
    std::uint64_t n = 0;
    std::optional<T> subject;
    bool operator==(const Ask&) const = default;
};

// Asked: the pending invoices answered for the asking numbered `n`.
struct Asked {
    std::uint64_t n = 0;
    Result<std::vector<PendingInvoiceSummary>> rows;
};

// LookupHit: the invoice found by its number, waiting for its customer's pending list.
struct LookupHit {
    std::uint64_t ask = 0;
    ShiftInvoiceSummary invoice;
};

// Receipt: the dialog's form state: the shared fields, then the receipt's own. The texts
// are the form's and are kept between openings (the date excepted); a save empties them.
struct Receipt : CashForm {
    Cell<std::string> customer_query = form.field();
    Cell<std::string> method_label = form.field(std::string(domain::receipt::fallback_informational_label));
    Cell<std::string> invoice_number_query = create_signal(std::string());
    Cell<std::optional<CustomerSummary>> customer = create_signal<std::optional<CustomerSummary>>({});
    Cell<bool> customer_list_open = create_signal(false);
    Cell<std::optional<Uuid>> selected_invoice_id = create_signal<std::optional<Uuid>>({});
    Cell<Ask<Uuid>> invoices_ask = create_signal(Ask<Uuid>{});
    Cell<Ask<std::string>> customers_ask = create_signal(Ask<std::string>{});
    Cell<std::optional<LookupHit>> looked_up = create_signal<std::optional<LookupHit>>({});
};

// CustomerChoice: the customer field's search, choice and removal.
struct CustomerChoice {
    toolkit::Fn<void(const std::string&)> type;
    toolkit::Fn<bool()> searching;
    toolkit::Fn<std::vector<CustomerSummary>()> found;
    toolkit::Fn<void(const CustomerSummary&)> choose;
    toolkit::Fn<void()> remove;
};

// Lookup: the search of an invoice by its number, and whether one is under way (until its
// customer's pending list is in).
struct Lookup {
    toolkit::Fn<void()> run;
    toolkit::Fn<bool()> busy;
};

// ReceiptModel: the dialog's state and its doings, for the view to bind.
struct ReceiptModel {
    Receipt s;
    cash_dialog_parts::Sources sources;
    toolkit::Fn<std::optional<PosReceipt>()> correcting;
    Lookup lookup;
    CustomerChoice customer;
    toolkit::Fn<bool()> invoices_loading;
    toolkit::Fn<std::vector<PendingInvoiceSummary>()> invoices;
    // choose_invoice: pays `row`; choosing it again leaves the receipt an advance.
    toolkit::Fn<void(const PendingInvoiceSummary& row)> choose_invoice;
    toolkit::Fn<bool()> busy;
    toolkit::Fn<void()> save;
};

// receipt_model: made inside the dialog's owner; reset each time `m->is_open` turns true.
ReceiptModel receipt_model(std::shared_ptr<add_receipt_modal::AddReceiptModalProps> m);

}  // namespace quillmark_ui::ui::components::pos::cash_receipt_model

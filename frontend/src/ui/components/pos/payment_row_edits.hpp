// payment_row_edits: what typing into a payment row does: the draft changed through the
// row's commands, the field texts written back, the message under a field that does not
// read. A row whose typed text reads as no amount keeps its last readable draft and stays
// listed as unreadable until mended; the listing ends with the row.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "application/draft_commands.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "domain/payment.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::payment_row_edits {

using domain::payment::PaymentDraft;
using Methods = std::vector<domain::auth::PosPaymentMethodConfig>;
using Error = toolkit::reactive::Signal<std::optional<std::string>>;

// RowCells: the texts and errors of one row, and the commands bound to its draft.
struct RowCells {
    core::Uuid id;
    application::draft_commands::DraftCommands commands;
    toolkit::reactive::Signal<std::string> amount;
    toolkit::reactive::Signal<std::string> received;
    Error amount_error;
    Error received_error;
    void edit(const application::draft_commands::DraftEdit& change) const { commands.update(id, change); }
};

// row_cells: the cells of the row of `first`, listed in `unreadable` while a field's text
// does not read; belongs to the current owner.
RowCells row_cells(application::draft_commands::DraftCommands commands,
                   toolkit::reactive::Signal<std::vector<core::Uuid>> unreadable, const PaymentDraft& first,
                   std::string amount, std::string received);

// A sale's row: amounts written back as "1.5"; credit methods and balances in favour known.
std::string sale_received_text(const PaymentDraft& d);
bool row_is_credit_method(const PaymentDraft& d, const Methods& methods);
void sale_amount_typed(const RowCells& c, toolkit::reactive::ReadSignal<PaymentDraft> draft,
                       const std::string& text);
void sale_received_typed(const RowCells& c, const std::string& text);
void sale_reference_typed(const RowCells& c, const std::string& text);
// sale_method_picked: `value` is the chosen method's id; an unknown one changes nothing.
void sale_method_picked(const RowCells& c, toolkit::reactive::ReadSignal<PaymentDraft> draft,
                        const Methods& methods, const std::string& value);

// An order's row: amounts written back as typed ("1,5"); the method as configured.
void order_amount_typed(const RowCells& c, const std::string& text);
void order_received_typed(const RowCells& c, const std::string& text);
void order_reference_typed(const RowCells& c, const std::string& text);
void order_method_picked(const RowCells& c, const Methods& methods, const std::string& value);

}  // namespace quillmark_ui::ui::components::pos::payment_row_edits

// payments_editor: the cashier's list of payments (method, amount, received cash, reference)
// and "+ Agregar otra forma de pago", shared by the payment dialog and the order fulfilment.
// It edits the drafts only through its commands. A row whose typed text reads as no amount
// keeps its last readable draft and is listed in `unreadable` until mended, so the dialog
// holds its confirmation meanwhile.
#pragma once

#include <vector>

#include "application/draft_commands.hpp"
#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "domain/payment.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::payments_editor {

using Methods = std::vector<domain::auth::PosPaymentMethodConfig>;

// RowLook: how a row reads and lays out. A sale's rows know credit methods and balances in
// favour and write amounts back as "1.5"; an order's rows are one compact grid, name the
// method as configured and write amounts back as typed ("1,5").
enum class RowLook { Sale, Order };

struct PaymentsEditorProps {
    application::draft_commands::DraftCommands commands;
    toolkit::Fn<Methods()> methods;  // the methods a row offers
    toolkit::reactive::Signal<std::vector<core::Uuid>> unreadable;
    RowLook look = RowLook::Sale;
    // new_draft: the row "+ Agregar otra forma de pago" adds for the amount still missing.
    toolkit::Fn<domain::payment::PaymentDraft(const core::Decimal&)> new_draft;
    toolkit::Fn<core::Decimal()> total;
};

// PaymentsEditor: the rows and the button that adds one.
toolkit::dom::Node PaymentsEditor(PaymentsEditorProps props);

}  // namespace quillmark_ui::ui::components::pos::payments_editor

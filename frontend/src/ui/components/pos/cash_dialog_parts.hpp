// cash_dialog_parts: the cash-movement dialog that expenses and receipts both are: its frame
// (title and line, error box, fields, footer), the form state every kind holds, the table
// of what tells one kind's shared fields from the other's, and those shared fields (payment
// source, warehouse, date, amount, description, reference).
// Invariant: a kind's texts and choices come from its `CashKind` row alone; the fields read
// and write only the `CashForm` they are given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/time.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/kit/form.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::cash_dialog_parts {

// CashKind: one kind of cash movement as the dialog shows it: its texts, then its shared
// fields' captions and choices.
struct CashKind {
    const char* title;
    const char* correct_title;  // while it corrects a record of this kind
    const char* subtitle;
    const char* submit_label;
    const char* source_caption;
    const char* source_hint;  // under the caption; none: no hint
    const char* source_placeholder;
    bool source_label_has_code;  // an account without a name is labelled by its code
    bool source_by_account;      // the choice keeps the method's account id, else the method's id
    const char* date_caption;
    const char* amount_placeholder;
    const char* description_placeholder;
};

inline constexpr CashKind expense_kind{
    .title = "Registrar gasto",
    .correct_title = "Corregir gasto",
    .subtitle = "Indique tercero, cuenta de gasto y origen del pago (cuentas 11*).",
    .submit_label = "Registrar gasto",
    .source_caption = "Origen del pago (11*)",
    .source_hint = nullptr,
    .source_placeholder = "Buscar forma de pago…",
    .source_label_has_code = false,
    .source_by_account = false,
    .date_caption = "Fecha",
    .amount_placeholder = "Ej: 15000",
    .description_placeholder = "Ej: Papelería, reembolso…",
};
// refund_kind: a refund of a customer's credit, in the outflow dialog.
inline constexpr CashKind refund_kind{
    .title = "Reembolso saldo a favor",
    .correct_title = "Corregir reembolso",
    .subtitle = "Se liquidan anticipos y notas crédito internamente. Elija solo el origen de caja (11*).",
    .submit_label = "Registrar reembolso",
    .source_caption = expense_kind.source_caption,
    .source_hint = expense_kind.source_hint,
    .source_placeholder = expense_kind.source_placeholder,
    .source_label_has_code = expense_kind.source_label_has_code,
    .source_by_account = expense_kind.source_by_account,
    .date_caption = expense_kind.date_caption,
    .amount_placeholder = expense_kind.amount_placeholder,
    .description_placeholder = expense_kind.description_placeholder,
};
inline constexpr CashKind receipt_kind{
    .title = "Registrar cobro de cliente",
    .correct_title = "Corregir cobro",
    .subtitle =
        "Busca por cliente o escanea el código de barras de la factura. Con factura: abono a CxC (13). "
        "Sin factura: anticipo (1330).",
    .submit_label = "Registrar cobro",
    .source_caption = "Cuenta / origen (11*)",
    .source_hint = "Se debita esta cuenta (11) de Formas de pago POS; se acredita CxC (13).",
    .source_placeholder = "Buscar Transferencia, Efectivo, cuenta…",
    .source_label_has_code = true,
    .source_by_account = true,
    .date_caption = "Fecha del cobro",
    .amount_placeholder = "Ej: 150000",
    .description_placeholder = "Ej: Abono factura pendiente…",
};

// CashForm: the fields every kind holds; its texts are the form's. Made inside the
// dialog's owner; copies share the cells.
struct CashForm {
    template <class T>
    using Cell = toolkit::reactive::Signal<T>;

    kit::Form form;
    Cell<std::string> amount = form.field();
    Cell<std::string> description = form.field();
    Cell<std::string> reference = form.field();
    Cell<std::string> date = form.field(core::time::today_local_date_string());
    Cell<std::string> source_query = form.field();
    Cell<bool> source_list_open = toolkit::reactive::create_signal(false);
    Cell<std::optional<core::Uuid>> source_id =
        toolkit::reactive::create_signal<std::optional<core::Uuid>>({});
    Cell<std::optional<core::Uuid>> warehouse_id =
        toolkit::reactive::create_signal<std::optional<core::Uuid>>({});
    // The corrected record is voided already: a retry only creates the new one.
    Cell<bool> old_voided = toolkit::reactive::create_signal(false);
};

using Sources = toolkit::Fn<std::vector<domain::auth::PosPaymentMethodConfig>()>;

// caption: a field's name, with a red " *" when it is required.
toolkit::dom::Node caption(const char* text, bool required);
// hint: the small grey line under a caption.
toolkit::dom::Node hint(const char* text);

// select_source: `method` as the form's chosen source, as `kind` keeps it.
void select_source(const CashKind& kind, const CashForm& s,
                   const domain::auth::PosPaymentMethodConfig& method);
// SourceField: the captioned search over `sources` (read reactively); typing clears the choice.
toolkit::dom::Node SourceField(const CashKind& kind, const CashForm& s, Sources sources);
// DateField: the captioned date input.
toolkit::dom::Node DateField(const CashKind& kind, const CashForm& s);
// AmountFields: "Monto", "Descripción" and "Referencia (opcional)".
std::vector<toolkit::dom::Node> AmountFields(const CashKind& kind, const CashForm& s);

// warehouse_field: "Bodega" as a select over the cashier's warehouses (read reactively),
// shown only when there are two or more.
toolkit::dom::Node warehouse_field(toolkit::reactive::Signal<std::optional<core::Uuid>> warehouse_id,
                                   toolkit::Fn<std::optional<domain::auth::PosCashierIdentity>()> cashier);
// first_warehouse: the cashier's first warehouse, none without one.
std::optional<core::Uuid> first_warehouse(const std::optional<domain::auth::PosCashierIdentity>& cashier);

// on_open: the toolkit's (dom/dialog.hpp).
using toolkit::dom::on_open;

struct CashMovementDialogProps {
    toolkit::Fn<bool()> is_open;
    kit::Text title;
    kit::Text subtitle;
    toolkit::Fn<std::optional<std::string>()> error;
    toolkit::Fn<std::vector<toolkit::dom::Node>()> fields;  // under the error, built when it opens
    toolkit::Fn<bool()> busy;                               // both footer buttons disabled while true
    toolkit::Fn<void()> on_cancel;
    kit::Text submit_label;
    toolkit::Fn<void()> save;  // the form was submitted
};
// CashMovementDialog: while open, a form in the dialogs' frame (a bottom sheet on narrow
// screens, a centred box on wide ones, hidden when printing): the title and its line, the
// error, the fields, then "Cancelar" and the submit button.
toolkit::dom::Node CashMovementDialog(CashMovementDialogProps props);

}  // namespace quillmark_ui::ui::components::pos::cash_dialog_parts

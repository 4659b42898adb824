// add_receipt_modal: the receipt dialog's markup: the invoice lookup, the customer search,
// the pending invoices and the informational payment method over the shared cash fields; its
// state and doings are the receipt model's.
#include "ui/components/pos/add_receipt_modal.hpp"

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "core/money.hpp"
#include "state/app_state.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/components/pos/cash_dialog_parts.hpp"
#include "ui/components/pos/cash_receipt_model.hpp"
#include "ui/components/pos/searchable_list.hpp"
#include "ui/kit/fields.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::add_receipt_modal {

using namespace toolkit::dom;
using cash_dialog_parts::caption;
using cash_dialog_parts::hint;
using cash_dialog_parts::receipt_kind;
using cash_receipt_model::CustomerChoice;
using cash_receipt_model::Receipt;
using cash_receipt_model::ReceiptModel;
using core::money::format_cop_columbia;
using domain::receipt::INFORMATIONAL_LABELS;
using domain::receipt::PendingInvoiceSummary;
using searchable_list::list_entry;
using searchable_list::SearchableList;
using toolkit::reactive::Signal;

namespace {

// InvoiceLookup: the invoice number (typed or scanned) and its "Buscar".
Node InvoiceLookup(const ReceiptModel& r) {
    // The handles are copied out of the model because the callbacks below run long after this
    // function has returned, when the reference `r` may no longer be valid.
    auto lookup = r.lookup.run;
    auto busy = r.lookup.busy;
    auto saving = r.busy;
    // Enter and the button run the same lookup, so a scanner that ends its read with Enter needs
    // no click. The button shows "…" while a lookup runs and is disabled during a lookup or a
    // save, so a click cannot change the receipt while it is being stored.
    return div(cls("flex flex-col gap-1"), caption("Buscar por factura (código de barras)", false),
               div(cls("flex gap-2"),
                   kit::TextField({.value = r.s.invoice_number_query,
                                   .placeholder = "Número o escaneo…",
                                   .on_enter = [lookup] { lookup(); }}),
                   kit::Button({.label = [busy] { return std::string(busy() ? "…" : "Buscar"); },
                                .on_click = [lookup] { lookup(); },
                                .tone = kit::Tone::Secondary,
                                .disabled = [busy, saving] { return busy() || saving(); }})));
}

// Switches between two faces on one signal: with a customer chosen, a card with a remove button;
// with none, the search list. The card's button and the list's entries call the model's `remove`
// and `choose`, so this function changes no state itself.
Node CustomerField(const Receipt& s, const CustomerChoice& c) {
    return dynamic([s, c] {
        // The signal has to be read inside the dynamic body. Read outside it, the customer would
        // be looked up once when the field is built, and choosing or removing one would not switch
        // the view.
        if (auto chosen = s.customer.get())
            return div(
                cls("flex items-center justify-between gap-2 rounded-lg border border-indigo-200 "
                    "bg-indigo-50 "
                    "px-3 py-2"),
                div(cls("flex flex-col min-w-0"),
                    span(cls("text-sm font-medium text-slate-900 break-words"), chosen->name),
                    chosen->identification ? span(cls("text-xs text-slate-500"), *chosen->identification)
                                           : Node::fragment({})),
                button(attr("type", "button"), attr("aria-label", "Quitar cliente"),
                       attr("title", "Quitar cliente"),
                       cls("w-8 h-8 shrink-0 rounded-full text-slate-500 hover:bg-white"),
                       on("click", c.remove), "×"));
        // The typed text and the list's open flag are passed as signals of the receipt state, so
        // they live outside this block and are not lost when it is rebuilt.
        return SearchableList(
            {.placeholder = "Buscar cliente por nombre o documento…",
             .query = s.customer_query,
             .list_open = s.customer_list_open,
             .on_typed = c.type,
             .searching = c.searching,
             .entries = [c] {
                 std::vector<Node> rows;
                 // Each entry captures its own copy of the customer, since `one` refers to an
                 // element of the results being walked and a click comes after the loop has ended.
                 for (const auto& one : c.found())
                     rows.push_back(list_entry(
                         [choose = c.choose, one] { choose(one); },
                         span(cls("block font-medium text-slate-900"), one.name),
                         one.identification ? span(cls("block text-xs text-slate-500"), *one.identification)
                                            : Node::fragment({})));
                 return rows;
             }});
    });
}

// Draws one invoice from what it is given. `on_it` sets both the highlighted border and
// `aria-pressed`, so sight and screen reader agree; the caller decides which row is on and what a
// click does.
Node InvoiceButton(const PendingInvoiceSummary& row, bool on_it, toolkit::Fn<void()> choose) {
    return button(
        attr("type", "button"), attr("aria-pressed", on_it ? "true" : "false"),
        cls(on_it ? "w-full text-left rounded-lg border-2 border-indigo-500 "
                    "bg-indigo-50 px-3 py-2"
                  : "w-full text-left rounded-lg border border-slate-200 "
                    "bg-white px-3 py-2 "
                    "hover:border-indigo-300"),
        on("click", std::move(choose)),
        span(cls("flex justify-between gap-2 text-sm"),
             span(cls("font-medium text-slate-900"), row.invoice_number),
             span(cls("font-semibold text-slate-900"), format_cop_columbia(row.amount_pending))),
        span(cls("block text-xs text-slate-500"), "Total: " + format_cop_columbia(row.total_amount) +
                                                      " · Pagado: " + format_cop_columbia(row.amount_paid)));
}

// InvoicesBox: the chosen customer's pending invoices; choosing one pays it, choosing it
// again leaves the receipt an advance.
Node InvoicesBox(const ReceiptModel& r) {
    // Only the needed handles are copied, because the `[=]` lambdas below would otherwise carry a
    // copy of the whole model.
    auto s = r.s;
    auto loading = r.invoices_loading;
    auto rows = r.invoices;
    auto choose = r.choose_invoice;
    // Without a customer the box is not shown at all, so the text about having no pending invoices
    // cannot appear before there is someone to ask about.
    return show(
        [customer = s.customer] { return customer.get().has_value(); },
        [=] {
            return div(cls("rounded-lg border border-slate-200 bg-slate-50 p-3 flex flex-col gap-2"),
                       span(cls("text-sm font-medium text-slate-800"), "Facturas por cobrar"),
                       hint("Seleccione una factura para abonar a CxC. Si no selecciona, el cobro queda como "
                            "anticipo "
                            "(saldo a favor)."),
                       dynamic([=] {
                           // Loading is tested before emptiness. In the other order, a list still
                           // on its way would be announced as "Sin facturas pendientes" and the
                           // cashier could record an advance by mistake.
                           if (loading()) return p(cls("text-sm text-slate-500"), "Cargando facturas…");
                           auto list = rows();
                           if (list.empty())
                               return p(cls("text-sm text-slate-600"),
                                        "Sin facturas pendientes — este cobro se registrará como anticipo.");
                           // Read within the dynamic body so that a new selection redraws the
                           // buttons. The value is optional: with none chosen, the `chosen &&`
                           // test below leaves every row unpressed; with the second of three
                           // invoices chosen, only that row matches by its id.
                           auto chosen = s.selected_invoice_id.get();
                           std::vector<Node> buttons;
                           // The click hands over a copy of the whole row, whether or not it is
                           // already selected. The rule that a second click clears the selection
                           // is left to the model's `choose_invoice`.
                           for (const auto& row : list)
                               buttons.push_back(InvoiceButton(row, chosen && *chosen == row.sales_invoice_id,
                                                               [choose, row] { choose(row); }));
                           return div(cls("flex flex-col gap-2"), std::move(buttons));
                       }));
        });
}

// The signal holds the chosen label itself, since each option uses the same text as value and as
// caption. A value set from elsewhere must therefore equal one of INFORMATIONAL_LABELS to match an
// option.
Node MethodLabelField(Signal<std::string> method_label) {
    return kit::Select({.label = "Forma de pago",
                        .value = method_label,
                        .options =
                            [] {
                                std::vector<SelectOption> options;
                                options.reserve(std::size(INFORMATIONAL_LABELS));
                                for (auto l : INFORMATIONAL_LABELS)
                                    options.push_back({std::string(l), std::string(l)});
                                return options;
                            },
                        .required = true,
                        .hint = "Informativo; no define la cuenta contable."});
}

}  // namespace

// Builds the receipt model once and wires it into the shared cash dialog. Saving and its outcome
// go through the model, which gets the owner's callbacks by way of the shared properties; only
// opening and cancelling are passed to the dialog directly.
Node AddReceiptModal(AddReceiptModalProps props) {
    // The properties are moved into shared ownership so that the model and the dialog's callbacks
    // use one copy that outlives this call.
    auto m = std::make_shared<AddReceiptModalProps>(std::move(props));
    auto r = cash_receipt_model::receipt_model(m);
    auto ctx = state::app_state::expect_pos_context();
    return cash_dialog_parts::CashMovementDialog({
        .is_open = [m] { return m->is_open(); },
        .title =
            [r] { return std::string(r.correcting() ? receipt_kind.correct_title : receipt_kind.title); },
        .subtitle = receipt_kind.subtitle,
        .error = [s = r.s] { return s.form.error(); },
        .fields =
            [r, ctx] {
                // The parts that edit the receipt are given the same `r.s`, which is how a choice
                // in one field reaches the others: the customer set by the lookup or the search,
                // for instance, is what makes the invoices box appear.
                std::vector<Node> fields{
                    InvoiceLookup(r),
                    div(cls("flex flex-col gap-1"), caption("Cliente", true), CustomerField(r.s, r.customer)),
                    InvoicesBox(r),
                    cash_dialog_parts::SourceField(receipt_kind, r.s, r.sources),
                    MethodLabelField(r.s.method_label),
                    cash_dialog_parts::warehouse_field(r.s.warehouse_id,
                                                       [ctx] { return ctx.session.cashier().get(); }),
                    cash_dialog_parts::DateField(receipt_kind, r.s)};
                // The amount part comes as several nodes, not one, so they are moved in one by one
                // after the date and keep their own order.
                for (auto& field : cash_dialog_parts::AmountFields(receipt_kind, r.s))
                    fields.push_back(std::move(field));
                return fields;
            },
        .busy = r.busy,
        .on_cancel = m->on_cancel,
        .submit_label =
            [busy = r.busy] { return std::string(busy() ? "Guardando…" : receipt_kind.submit_label); },
        .save = r.save,
    });
}

}  // namespace quillmark_ui::ui::components::pos::add_receipt_modal

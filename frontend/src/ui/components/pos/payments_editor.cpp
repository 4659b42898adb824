// payments_editor: the payment rows of both dialogs (see payments_editor.hpp). The rows share
// their reading of typed amounts and their bookkeeping of unreadable text; each look keeps
// the markup and the write-back its dialog always had.
#include "ui/components/pos/payments_editor.hpp"

#include <optional>
#include <string>

#include "core/money.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "ui/components/pos/payment_drafts.hpp"
#include "ui/components/pos/payment_modal.hpp"
#include "ui/components/pos/payment_row_edits.hpp"

namespace quillmark_ui::ui::components::pos::payments_editor {

using namespace toolkit::dom;
using core::Decimal;
using domain::payment::PaymentDraft;
using domain::payment::PaymentMethodKind;
using toolkit::reactive::create_signal;
using toolkit::reactive::ReadSignal;
using toolkit::reactive::untrack;
namespace rules = payment_modal;
using namespace payment_drafts;
using namespace payment_row_edits;

namespace {

const char* const label_class = "text-xs font-medium text-slate-600";
const char* const sale_field =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-sm focus:outline-none focus:ring-2 "
    "focus:ring-indigo-500";
const char* const order_field =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 bg-white focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500";

// typed: an input's handler that hands its text to `edit`.
template <class Edit>
auto typed(Edit edit) {
    // The handler gets the whole text of the field on each input event, not the characters added,
    // so `edit` can read it as a complete value.
    return on("input", [edit](Event& e) { edit(e.target_value()); });
}

// field_error: the message under a typed amount that does not read.
Node field_error(RowLook look, Error error) {
    // The condition and the text read the same error signal, so a message can change in place. The
    // empty fallback covers a read made when the error has just been cleared.
    return show([error] { return error.get().has_value(); },
                [look, error]() -> Node {
                    auto text = [error] { return error.get().value_or(""); };
                    if (look == RowLook::Order)
                        return span(cls("text-xs text-red-700"), attr("role", "alert"), text);
                    return p(cls("text-xs text-red-700"), attr("role", "alert"), text);
                });
}

// Only the commands and the id are captured. Removing the draft ends its row, and the cleanup set
// by row_cells then takes the id off the unreadable list.
Node remove_button(const RowCells& c, const char* classes) {
    return button(attr("type", "button"), attr("title", "Quitar"), cls(classes),
                  on("click", [commands = c.commands, id = c.id] { commands.remove(id); }), "Eliminar");
}

// --- A sale's row -------------------------------------------------------------------------

// sale_method_cell: the row's method: its label for a balance in favour, a choice otherwise.
Node sale_method_cell(const RowCells& c, ReadSignal<PaymentDraft> draft, toolkit::Fn<Methods()> methods) {
    // The choice starts from the draft's method id, read untracked so that later edits do not
    // rebuild the cell; a draft without a method starts on the empty string.
    auto choice = create_signal(draft.get_untracked().pos_payment_method_id
                                    ? draft.get_untracked().pos_payment_method_id->to_string()
                                    : std::string());
    // Being a function, this reads methods() again whenever the select asks, so the choices follow
    // the configured list instead of a copy taken when the row was made.
    auto options = [methods] {
        std::vector<SelectOption> out;
        for (const auto& m : methods())
            out.push_back({m.pos_payment_method_id.to_string(), rules::method_option_text(m)});
        return out;
    };
    // The test follows the draft's kind: a balance in favour shows its label as plain text, so the
    // cashier cannot turn that row into another method from here.
    return show([draft] { return rules::is_saldo_favor_kind(draft.get().method_kind); },
                [draft] {
                    return div(cls("px-3 py-2 rounded-lg bg-emerald-50 text-emerald-800 text-sm"),
                               [draft] { return draft.get().method_label.value_or(""); });
                },
                [c, draft, methods, choice, options] {
                    return select(cls(sale_field), attr("aria-label", "Forma de pago"),
                                  bind_select(choice, options), on("change", [c, draft, methods](Event& e) {
                                      // The methods are read at the time of the change, and the
                                      // list lives until the call returns, which the lookup by
                                      // pointer inside sale_method_picked needs.
                                      sale_method_picked(c, draft, methods(), e.target_value());
                                  }));
                });
}

// SaleRow: the `lead` row (the first one) takes the focus in its amount field as it is
// placed, so the dialog opens there and not on "×" (a scanner's Enter would close it).
Node SaleRow(const PaymentsEditorProps& props, ReadSignal<PaymentDraft> draft, bool lead) {
    // This snapshot only seeds the field texts. From then on the typed handlers carry text to the
    // draft, while the visibility tests below read the live draft signal.
    const PaymentDraft first = draft.get_untracked();
    auto c = row_cells(props.commands, props.unreadable, first, rules::amount_text(first.amount),
                       sale_received_text(first));
    auto reference = create_signal(first.reference.value_or(""));
    auto methods = props.methods;
    // Depends on both the draft and the configured methods, so the credit note and the two
    // optional fields react to a change in either.
    auto credit = [draft, methods] { return row_is_credit_method(draft.get(), methods()); };
    // Cash alone is not enough: a method configured as credit hides the received field even when
    // its kind is Cash, since no money is handed over.
    auto shows_received = [draft, credit] {
        return draft.get().method_kind == PaymentMethodKind::Cash && !credit();
    };
    // The reference is for what is neither cash, balance in favour nor credit. A plain cash row
    // therefore shows only the received field, a card row only the reference, and a credit or
    // balance row neither of them.
    auto shows_reference = [draft, credit] {
        auto kind = draft.get().method_kind;
        return kind != PaymentMethodKind::Cash && !rules::is_saldo_favor_kind(kind) && !credit();
    };
    // The data-draft attribute carries the draft's id, which ties the markup to one draft whatever
    // its position in the list.
    return div(
        cls("rounded-xl border border-slate-200 p-3 flex flex-col gap-2"),
        attr("data-draft", c.id.to_string()),
        div(cls("flex items-end gap-2"),
            div(cls("flex-1 min-w-0 flex flex-col gap-1"), span(cls(label_class), "Forma de pago"),
                sale_method_cell(c, draft, methods)),
            remove_button(c,
                          "px-3 py-2 rounded-lg border border-red-200 text-red-700 text-sm hover:bg-red-50")),
        div(cls("grid grid-cols-1 sm:grid-cols-2 gap-2"),
            label(cls("flex flex-col gap-1"), span(cls(label_class), "Monto"),
                  input(attr("type", "text"), attr("inputmode", "decimal"), attr("name", "monto"),
                        cls(sale_field), bind_value(c.amount), autofocus(lead),
                        typed([c, draft](const std::string& t) { sale_amount_typed(c, draft, t); })),
                  field_error(RowLook::Sale, c.amount_error)),
            show(shows_received,
                 [c] {
                     // The text and error signals belong to the row's cells and not to this
                     // builder, so they outlast the field when a change of method hides it.
                     return label(
                         cls("flex flex-col gap-1"), span(cls(label_class), "Recibido del cliente"),
                         input(attr("type", "text"), attr("inputmode", "decimal"), attr("name", "recibido"),
                               attr("placeholder", "0"), cls(sale_field), bind_value(c.received),
                               typed([c](const std::string& t) { sale_received_typed(c, t); })),
                         field_error(RowLook::Sale, c.received_error));
                 }),
            show(shows_reference,
                 [c, reference] {
                     // There is no error line here, because any text is accepted as a reference
                     // and the row cannot become unreadable through it.
                     return label(cls("flex flex-col gap-1"),
                                  span(cls(label_class), "Referencia / Autorización"),
                                  input(attr("type", "text"), attr("name", "referencia"),
                                        attr("placeholder", "Comprobante, autorización…"), cls(sale_field),
                                        bind_value(reference),
                                        typed([c](const std::string& t) { sale_reference_typed(c, t); })));
                 })),
        show(credit, [] {
            return p(cls("text-xs text-amber-800 bg-amber-50 rounded-lg px-3 py-2"),
                     "Venta a crédito (cuenta 13). No se registra cobro automático; la factura queda "
                     "por cobrar.");
        }));
}

// --- An order's row ------------------------------------------------------------------------

Node OrderRow(const PaymentsEditorProps& props, const PaymentDraft& first) {
    // Unlike a sale's row, this one receives a plain copy of the draft. The copy fills the fields
    // once; later state has to be looked up by id through the commands. Amounts use typed_text,
    // the same form order_amount_typed writes back, so a raised received amount looks like the
    // initial one.
    auto c =
        row_cells(props.commands, props.unreadable, first, core::money::typed_text(first.amount),
                  first.received_amount ? core::money::typed_text(*first.received_amount) : std::string());
    // The methods are copied once for the row's life, and the options and the change handler both
    // use this copy, so what the select offers is exactly what order_method_picked can find.
    const Methods methods = props.methods();
    auto method_text =
        create_signal(first.pos_payment_method_id ? first.pos_payment_method_id->to_string() : "");
    std::vector<SelectOption> options;
    for (const auto& m : methods)
        options.push_back({m.pos_payment_method_id.to_string(), order_option_label(m)});
    // Reads the tracked list, so the field below switches as soon as a picked method changes the
    // draft's kind. A draft no longer in the list counts as not cash, which avoids touching a
    // missing one while the row goes away.
    auto is_cash = [c] {
        auto d = draft_of(c.commands.list(), c.id);
        return d && d->method_kind == PaymentMethodKind::Cash;
    };
    return div(
        cls("grid grid-cols-2 gap-2 rounded-xl border border-slate-200 p-3 md:grid-cols-[1fr_1fr_1fr_auto]"),
        label(cls("flex flex-col gap-1"), span(cls(label_class), "Forma de pago"),
              select(cls(order_field), bind_select(method_text, [options] { return options; }),
                     on("change",
                        [c, methods, method_text](Event& e) {
                            // The select's own signal takes the picked value first, then the draft
                            // is changed. An id that is not among the methods would leave the
                            // draft as it was.
                            method_text.set(e.target_value());
                            order_method_picked(c, methods, e.target_value());
                        }))),
        label(cls("flex flex-col gap-1"), span(cls(label_class), "Monto"),
              input(attr("type", "text"), attr("inputmode", "decimal"), cls(order_field),
                    bind_value(c.amount), typed([c](const std::string& t) { order_amount_typed(c, t); })),
              field_error(RowLook::Order, c.amount_error)),
        show(
            is_cash,
            [c] {
                // An order's row shows one of two fields: cash asks for the received amount and
                // every other kind for a reference. Credit has no case of its own here, unlike in
                // a sale's row.
                return label(cls("flex flex-col gap-1"), span(cls(label_class), "Recibido del cliente"),
                             input(attr("type", "text"), attr("inputmode", "decimal"), cls(order_field),
                                   bind_value(c.received),
                                   typed([c](const std::string& t) { order_received_typed(c, t); })),
                             field_error(RowLook::Order, c.received_error));
            },
            [c] {
                return label(cls("flex flex-col gap-1"), span(cls(label_class), "Referencia / Autorización"),
                             input(attr("type", "text"), cls(order_field),
                                   typed([c](const std::string& t) { order_reference_typed(c, t); })));
            }),
        remove_button(
            c, "self-end px-3 py-2 rounded-lg border border-red-200 text-sm text-red-700 hover:bg-red-50"));
}

}  // namespace

// Builds the row list and the add button for either look. Both looks share the same add handler
// and key their rows by draft id, so editing a draft keeps its row, and with it the input being
// typed into; rows are built or dropped only as ids come and go.
Node PaymentsEditor(PaymentsEditorProps props) {
    // The click handler and the row builders run after this function has returned, so they share
    // ownership of the props instead of referring to the parameter.
    auto shared = std::make_shared<PaymentsEditorProps>(std::move(props));
    auto add = [shared] {
        // Total and drafts are read untracked, as they are wanted only for this one click. The new
        // row is offered the part of the total that the listed drafts do not yet cover, and
        // new_draft turns that amount into a draft.
        auto missing = untrack([&] {
            return payment_drafts::shortfall(shared->total(),
                                             payment_drafts::paid_of(shared->commands.list_untracked()));
        });
        // An overflowing sum is shown by the summary; the new row then starts at 0.
        shared->commands.add(shared->new_draft(missing ? *missing : Decimal()));
    };
    // The list itself is handed on, not its present contents, so for_each and the empty message
    // can follow additions and removals.
    auto list = shared->commands.list;
    // This look passes each row a plain draft, while the sale look below passes a signal. That is
    // why OrderRow goes back to the commands for current values and SaleRow does not.
    if (shared->look == RowLook::Order)
        return Node::fragment({
            div(cls("flex flex-col gap-2"),
                for_each(
                    list, [](const PaymentDraft& d) { return d.id; },
                    [shared](const PaymentDraft& d) { return OrderRow(*shared, d); })),
            button(attr("type", "button"),
                   cls("self-start text-sm font-medium text-indigo-700 hover:underline"), on("click", add),
                   "+ Agregar otra forma de pago"),
        });
    return Node::fragment({
        div(cls("flex flex-col gap-3"),
            show([list] { return list().empty(); },
                 [] { return p(cls("text-sm text-slate-500"), "Agrega una forma de pago para continuar."); }),
            for_each(
                list, [](const PaymentDraft& d) { return d.id; },
                [shared](ReadSignal<PaymentDraft> draft, ReadSignal<std::size_t> index) {
                    // Being first is decided once, when the row is built. Read untracked, the
                    // index does not rebuild a row that moves up: if row 0 is removed, the next
                    // one becomes first without taking the focus. A row added to an empty list has
                    // index 0 and does take it.
                    return SaleRow(*shared, draft, index.get_untracked() == 0);
                })),
        button(attr("type", "button"),
               cls("self-start px-3 py-2 rounded-lg border border-dashed border-indigo-300 text-indigo-700 "
                   "text-sm hover:bg-indigo-50"),
               on("click", add), "+ Agregar otra forma de pago"),
    });
}

}  // namespace quillmark_ui::ui::components::pos::payments_editor

// payments_editor: the payment rows of both dialogs (see payments_editor.hpp). The rows share
// their reading of typed amounts and their bookkeeping of unreadable text; each look keeps
// the markup and the write-back its dialog always had.
#include "ui/components/pos/payments_editor.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"
#include "ui/components/pos/payment_drafts.hpp"
#include "ui/components/pos/payment_modal.hpp"

namespace quillmark_ui::ui::components::pos::payments_editor {

using namespace toolkit::dom;
using core::Decimal;
using core::Uuid;
using domain::auth::PosPaymentMethodConfig;
using domain::payment::PaymentDraft;
using domain::payment::PaymentMethodKind;
using draft_commands::DraftCommands;
using toolkit::reactive::create_signal;
using toolkit::reactive::ReadSignal;
using toolkit::reactive::Signal;
using toolkit::reactive::untrack;
namespace rules = payment_modal;
using namespace payment_drafts;

namespace {

// mark_unreadable: whether row `id` holds text that reads as no amount.
void mark_unreadable(Signal<std::vector<Uuid>> unreadable, const Uuid& id, bool is_unreadable) {
    if (auto rows = marked(unreadable.get_untracked(), id, is_unreadable)) unreadable.set(std::move(*rows));
}

std::string sale_received_text(const PaymentDraft& d) {
    return d.received_amount ? rules::amount_text(*d.received_amount) : std::string();
}

bool row_is_credit_method(const PaymentDraft& d, const Methods& methods) {
    for (const auto& m : methods)
        if (d.pos_payment_method_id && m.pos_payment_method_id == *d.pos_payment_method_id)
            return rules::is_credit_method(m);
    return false;
}

using Error = Signal<std::optional<std::string>>;

const char* const label_class = "text-xs font-medium text-slate-600";
const char* const sale_field =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-sm focus:outline-none focus:ring-2 "
    "focus:ring-indigo-500";
const char* const order_field =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 bg-white focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500";

// RowCells: the texts and errors of one row, and the commands bound to its draft.
struct RowCells {
    Uuid id;
    DraftCommands commands;
    Signal<std::string> amount;
    Signal<std::string> received;
    Error amount_error;
    Error received_error;
    void edit(const draft_commands::DraftEdit& change) const { commands.update(id, change); }
};

RowCells row_cells(const PaymentsEditorProps& props, const PaymentDraft& first, std::string amount,
                   std::string received) {
    RowCells c{.id = first.id,
               .commands = props.commands,
               .amount = create_signal(std::move(amount)),
               .received = create_signal(std::move(received)),
               .amount_error = create_signal<std::optional<std::string>>(std::nullopt),
               .received_error = create_signal<std::optional<std::string>>(std::nullopt)};
    toolkit::reactive::create_effect([c, unreadable = props.unreadable] {
        const bool shown = c.amount_error.get().has_value() || c.received_error.get().has_value();
        untrack([&] { mark_unreadable(unreadable, c.id, shown); });
    });
    toolkit::reactive::on_cleanup(
        [unreadable = props.unreadable, id = c.id] { mark_unreadable(unreadable, id, false); });
    return c;
}

// field_error: the message under a typed amount that does not read.
Node field_error(RowLook look, Error error) {
    return show([error] { return error.get().has_value(); },
                [look, error]() -> Node {
                    auto text = [error] { return error.get().value_or(""); };
                    if (look == RowLook::Order)
                        return span(cls("text-xs text-red-700"), attr("role", "alert"), text);
                    return p(cls("text-xs text-red-700"), attr("role", "alert"), text);
                });
}

Node remove_button(const RowCells& c, const char* classes) {
    return button(attr("type", "button"), attr("title", "Quitar"), cls(classes),
                  on("click", [commands = c.commands, id = c.id] { commands.remove(id); }), "Eliminar");
}

// --- A sale's row -------------------------------------------------------------------------

// sale_method_cell: the row's method: its label for a balance in favour, a choice otherwise.
Node sale_method_cell(ReadSignal<PaymentDraft> draft, toolkit::Fn<Methods()> methods,
                      Signal<std::string> choice, toolkit::Fn<void(const PosPaymentMethodConfig&)> chosen) {
    return show([draft] { return rules::is_saldo_favor_kind(draft.get().method_kind); },
                [draft] {
                    return div(cls("px-3 py-2 rounded-lg bg-emerald-50 text-emerald-800 text-sm"),
                               [draft] { return draft.get().method_label.value_or(""); });
                },
                [methods, choice, chosen] {
                    return select(cls(sale_field), attr("aria-label", "Forma de pago"),
                                  bind_select(choice,
                                              [methods] {
                                                  std::vector<SelectOption> options;
                                                  for (const auto& m : methods())
                                                      options.push_back({m.pos_payment_method_id.to_string(),
                                                                         rules::method_option_text(m)});
                                                  return options;
                                              }),
                                  on("change", [methods, chosen](Event& e) {
                                      auto id = Uuid::parse(e.target_value());
                                      if (!id) return;
                                      for (const auto& m : methods())
                                          if (m.pos_payment_method_id == *id) return chosen(m);
                                  }));
                });
}

// SaleRow: the `lead` row (the first one) takes the focus in its amount field as it is
// placed, so the dialog opens there and not on "×" (a scanner's Enter would close it).
Node SaleRow(const PaymentsEditorProps& props, ReadSignal<PaymentDraft> draft, bool lead) {
    const PaymentDraft first = draft.get_untracked();
    auto c = row_cells(props, first, rules::amount_text(first.amount), sale_received_text(first));
    auto reference = create_signal(first.reference.value_or(""));
    auto choice =
        create_signal(first.pos_payment_method_id ? first.pos_payment_method_id->to_string() : std::string());
    auto methods = props.methods;
    auto refresh_received = [c, draft] {
        c.received.set(sale_received_text(draft.get_untracked()));
        c.received_error.set(std::nullopt);
    };
    auto chosen = [c, refresh_received](const PosPaymentMethodConfig& m) {
        c.edit([&](PaymentDraft& d) { rules::apply_method(d, m); });
        refresh_received();
    };
    auto shows_received = [draft, methods] {
        auto d = draft.get();
        return d.method_kind == PaymentMethodKind::Cash && !row_is_credit_method(d, methods());
    };
    auto shows_reference = [draft, methods] {
        auto d = draft.get();
        return d.method_kind != PaymentMethodKind::Cash && !rules::is_saldo_favor_kind(d.method_kind) &&
               !row_is_credit_method(d, methods());
    };
    auto on_amount = [c, refresh_received](Event& e) {
        auto value = rules::read_payment_amount(e.target_value());
        c.amount_error.set(value ? std::nullopt : std::optional(value.error()));
        if (!value) return;
        c.edit([&](PaymentDraft& d) { rules::apply_amount(d, *value); });
        refresh_received();
    };
    auto on_received = [c](Event& e) {
        auto read = rules::read_payment_amount(e.target_value());
        c.received_error.set(read ? std::nullopt : std::optional(read.error()));
        if (!read) return;
        auto value = rules::parse_received_amount(e.target_value());
        c.edit([&](PaymentDraft& d) { d.received_amount = value; });
    };
    auto on_reference = [c](Event& e) {
        auto text = std::string(core::text::trim(e.target_value()));
        c.edit([&](PaymentDraft& d) { d.reference = text.empty() ? std::nullopt : std::optional(text); });
    };
    Node method = sale_method_cell(draft, methods, choice, chosen);

    return div(
        cls("rounded-xl border border-slate-200 p-3 flex flex-col gap-2"),
        attr("data-draft", c.id.to_string()),
        div(cls("flex items-end gap-2"),
            div(cls("flex-1 min-w-0 flex flex-col gap-1"), span(cls(label_class), "Forma de pago"),
                std::move(method)),
            remove_button(c,
                          "px-3 py-2 rounded-lg border border-red-200 text-red-700 text-sm hover:bg-red-50")),
        div(cls("grid grid-cols-1 sm:grid-cols-2 gap-2"),
            label(cls("flex flex-col gap-1"), span(cls(label_class), "Monto"),
                  input(attr("type", "text"), attr("inputmode", "decimal"), attr("name", "monto"),
                        cls(sale_field), bind_value(c.amount), autofocus(lead), on("input", on_amount)),
                  field_error(props.look, c.amount_error)),
            show(shows_received,
                 [c, on_received, look = props.look] {
                     return label(cls("flex flex-col gap-1"), span(cls(label_class), "Recibido del cliente"),
                                  input(attr("type", "text"), attr("inputmode", "decimal"),
                                        attr("name", "recibido"), attr("placeholder", "0"), cls(sale_field),
                                        bind_value(c.received), on("input", on_received)),
                                  field_error(look, c.received_error));
                 }),
            show(shows_reference,
                 [reference, on_reference] {
                     return label(cls("flex flex-col gap-1"),
                                  span(cls(label_class), "Referencia / Autorización"),
                                  input(attr("type", "text"), attr("name", "referencia"),
                                        attr("placeholder", "Comprobante, autorización…"), cls(sale_field),
                                        bind_value(reference), on("input", on_reference)));
                 })),
        show([draft, methods] { return row_is_credit_method(draft.get(), methods()); },
             [] {
                 return p(cls("text-xs text-amber-800 bg-amber-50 rounded-lg px-3 py-2"),
                          "Venta a crédito (cuenta 13). No se registra cobro automático; la factura queda "
                          "por cobrar.");
             }));
}

// --- An order's row ------------------------------------------------------------------------

Node OrderRow(const PaymentsEditorProps& props, const PaymentDraft& first) {
    auto c =
        row_cells(props, first, core::money::typed_text(first.amount),
                  first.received_amount ? core::money::typed_text(*first.received_amount) : std::string());
    const Methods methods = props.methods();
    auto method_text =
        create_signal(first.pos_payment_method_id ? first.pos_payment_method_id->to_string() : "");
    auto is_cash = [c] {
        auto d = draft_of(c.commands.list(), c.id);
        return d && d->method_kind == PaymentMethodKind::Cash;
    };
    auto choose_method = [c, methods, method_text](Event& e) {
        std::string value = e.target_value();
        method_text.set(value);
        auto parsed = Uuid::parse(value);
        if (!parsed) return;
        auto m = std::find_if(methods.begin(), methods.end(), [&](const PosPaymentMethodConfig& x) {
            return x.pos_payment_method_id == *parsed;
        });
        if (m == methods.end()) return;
        c.edit([&](PaymentDraft& d) { order_method(d, *m); });
        auto d = draft_of(c.commands.list_untracked(), c.id);
        c.received.set(d && d->received_amount ? core::money::typed_text(*d->received_amount)
                                               : std::string());
        c.received_error.set(std::nullopt);
    };
    auto on_amount = [c](Event& e) {
        auto typed = rules::read_payment_amount(e.target_value());
        c.amount_error.set(typed ? std::nullopt : std::optional(typed.error()));
        if (!typed) return;
        const Decimal amount = *typed;
        bool raised = false;
        c.edit([&](PaymentDraft& d) {
            d.amount = amount;
            raised = d.method_kind == PaymentMethodKind::Cash &&
                     (!d.received_amount || *d.received_amount < amount);
            if (raised) d.received_amount = amount;
        });
        if (!raised) return;
        c.received.set(core::money::typed_text(amount));
        c.received_error.set(std::nullopt);
    };
    auto on_received = [c](Event& e) {
        auto received = order_received(e.target_value());
        c.received_error.set(received ? std::nullopt : std::optional(received.error()));
        if (!received) return;
        c.edit([&](PaymentDraft& d) { d.received_amount = *received; });
    };
    auto on_reference = [c](Event& e) {
        std::string text = e.target_value();
        c.edit([&](PaymentDraft& d) {
            if (core::text::is_blank(text))
                d.reference.reset();
            else
                d.reference = text;
        });
    };
    std::vector<SelectOption> options;
    options.reserve(methods.size());
    for (const auto& m : methods)
        options.push_back({m.pos_payment_method_id.to_string(), order_option_label(m)});

    return div(
        cls("grid grid-cols-2 gap-2 rounded-xl border border-slate-200 p-3 md:grid-cols-[1fr_1fr_1fr_auto]"),
        label(cls("flex flex-col gap-1"), span(cls(label_class), "Forma de pago"),
              select(cls(order_field), bind_select(method_text, [options] { return options; }),
                     on("change", choose_method))),
        label(cls("flex flex-col gap-1"), span(cls(label_class), "Monto"),
              input(attr("type", "text"), attr("inputmode", "decimal"), cls(order_field),
                    bind_value(c.amount), on("input", on_amount)),
              field_error(props.look, c.amount_error)),
        show(
            is_cash,
            [c, on_received, look = props.look] {
                return label(cls("flex flex-col gap-1"), span(cls(label_class), "Recibido del cliente"),
                             input(attr("type", "text"), attr("inputmode", "decimal"), cls(order_field),
                                   bind_value(c.received), on("input", on_received)),
                             field_error(look, c.received_error));
            },
            [on_reference] {
                return label(cls("flex flex-col gap-1"), span(cls(label_class), "Referencia / Autorización"),
                             input(attr("type", "text"), cls(order_field), on("input", on_reference)));
            }),
        remove_button(
            c, "self-end px-3 py-2 rounded-lg border border-red-200 text-sm text-red-700 hover:bg-red-50"));
}

}  // namespace

Node PaymentsEditor(PaymentsEditorProps props) {
    auto shared = std::make_shared<PaymentsEditorProps>(std::move(props));
    auto add = [shared] {
        auto missing = untrack([&] {
            return payment_drafts::shortfall(shared->total(),
                                             payment_drafts::paid_of(shared->commands.list_untracked()));
        });
        // An overflowing sum is shown by the summary; the new row then starts at 0.
        shared->commands.add(shared->new_draft(missing ? *missing : Decimal()));
    };
    auto list = shared->commands.list;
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
                    return SaleRow(*shared, draft, index.get_untracked() == 0);
                })),
        button(attr("type", "button"),
               cls("self-start px-3 py-2 rounded-lg border border-dashed border-indigo-300 text-indigo-700 "
                   "text-sm hover:bg-indigo-50"),
               on("click", add), "+ Agregar otra forma de pago"),
    });
}

}  // namespace quillmark_ui::ui::components::pos::payments_editor

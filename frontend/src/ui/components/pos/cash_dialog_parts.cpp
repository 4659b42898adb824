// cash_dialog_parts: the frame, the form state and the shared fields of the cash dialog.
#include "ui/components/pos/cash_dialog_parts.hpp"

#include <memory>
#include <utility>

#include "core/ascii.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "ui/components/pos/cash_movement_rules.hpp"
#include "ui/components/pos/inventory_adjust_rules.hpp"
#include "ui/components/pos/searchable_list.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/kit/fields.hpp"

namespace quillmark_ui::ui::components::pos::cash_dialog_parts {

using namespace toolkit::dom;
using core::Uuid;
using domain::auth::PosCashierIdentity;
using domain::auth::PosPaymentMethodConfig;
using searchable_list::choice_entries;
using searchable_list::field_class;
using searchable_list::SearchableList;
namespace rules = cash_movement_rules;

// The asterisk is only a visual mark; it does not enforce anything on the field.
Node caption(const char* text, bool required) {
    return span(cls("text-xs font-medium text-slate-600"), text,
                required ? span(cls("text-red-600"), " *") : Node::fragment({}));
}

Node hint(const char* text) {
    return span(cls("text-xs text-slate-500"), text);
}

// Chooses a source from code, setting the id and the visible text together so that the field never
// names one source and holds another.
void select_source(const CashKind& kind, const CashForm& s, const PosPaymentMethodConfig& method) {
    // The kind decides which id identifies a source: the account, which a method may lack, or the
    // payment method itself. The list in SourceField uses the same rule, and the two must stay in
    // step.
    s.source_id.set(kind.source_by_account ? method.account_id
                                           : std::optional<Uuid>(method.pos_payment_method_id));
    s.source_query.set(rules::source_label(method, kind.source_label_has_code));
}

Node SourceField(const CashKind& kind, const CashForm& s, Sources sources) {
    // The closures here keep a reference to kind, so it must outlive the returned node; the form
    // is copied instead. Reading the sources inside dynamic swaps the message for the list once
    // there are any.
    auto field = dynamic([&kind, s, sources] {
        if (sources().empty())
            return p(cls("text-sm text-amber-700"), "Configure formas de pago POS con cuenta contable 11*.");
        // Typing clears the chosen id, because edited text no longer stands for the source picked
        // before. An id is therefore present only after a choice from the list or through
        // select_source.
        return SearchableList(
            {.placeholder = kind.source_placeholder,
             .query = s.source_query,
             .list_open = s.source_list_open,
             .on_typed = [id = s.source_id](const std::string&) { id.set(std::nullopt); },
             .searching = {},
             .entries =
                 [&kind, s, sources] {
                     auto label = [&kind](const PosPaymentMethodConfig& m) {
                         return rules::source_label(m, kind.source_label_has_code);
                     };
                     // The query filters on the same label that is displayed, with or without the
                     // code, so what the user sees is what can be searched.
                     return choice_entries(
                         rules::filter_sources(sources(), s.source_query.get(), kind.source_label_has_code),
                         label,
                         [&kind, id = s.source_id](const PosPaymentMethodConfig& m) {
                             // Only the id is set here; the query and open signals are handed to
                             // choice_entries alongside this callback.
                             id.set(kind.source_by_account ? m.account_id
                                                           : std::optional<Uuid>(m.pos_payment_method_id));
                         },
                         s.source_query, s.source_list_open);
                 }});
    });
    return div(cls("flex flex-col gap-1"), caption(kind.source_caption, true),
               kind.source_hint ? hint(kind.source_hint) : Node::fragment({}), std::move(field));
}

Node DateField(const CashKind& kind, const CashForm& s) {
    // A browser date input gives its value as YYYY-MM-DD text, or empty text when no date is set,
    // and that is what the form's date holds.
    return kit::TextField({.label = kind.date_caption, .value = s.date, .type = "date", .required = true});
}

std::vector<Node> AmountFields(const CashKind& kind, const CashForm& s) {
    // The amount stays as typed text in the form, and the decimal input mode only picks a keyboard
    // on touch devices, so parsing is left to whoever saves.
    return {kit::TextField({.label = "Monto",
                            .value = s.amount,
                            .placeholder = kind.amount_placeholder,
                            .inputmode = "decimal",
                            .required = true}),
            kit::TextField({.label = "Descripción",
                            .value = s.description,
                            .placeholder = kind.description_placeholder,
                            .required = true}),
            kit::TextField({.label = "Referencia (opcional)", .value = s.reference})};
}

// Gives a starting warehouse from the same list that warehouse_field offers, or none when the
// session has no warehouses.
std::optional<Uuid> first_warehouse(const std::optional<PosCashierIdentity>& cashier) {
    auto stores = inventory_adjust_rules::warehouses_from_session(cashier);
    if (stores.empty()) return std::nullopt;
    return stores.front().warehouse_id;
}

Node warehouse_field(toolkit::reactive::Signal<std::optional<Uuid>> warehouse_id,
                     toolkit::Fn<std::optional<PosCashierIdentity>()> cashier) {
    return dynamic([warehouse_id, cashier] {
        auto stores = inventory_adjust_rules::warehouses_from_session(cashier());
        // With one warehouse or none there is nothing to choose, so no field is drawn and the
        // signal is not touched. The form has to get its warehouse another way, such as from
        // first_warehouse.
        if (stores.size() < 2) return Node::fragment({});
        std::vector<Node> options;
        options.reserve(stores.size());
        for (const auto& w : stores)
            options.push_back(option(attr("value", w.warehouse_id.to_string()),
                                     prop("selected",
                                          [warehouse_id, w] {
                                              // Each option compares itself with the signal, so
                                              // the selection also follows changes made outside
                                              // the select. With no warehouse set, no option
                                              // claims to be selected.
                                              auto cur = warehouse_id.get();
                                              return cur && *cur == w.warehouse_id;
                                          }),
                                     inventory_adjust_rules::warehouse_label(w)));
        return label(cls("flex flex-col gap-1"), caption("Bodega", true),
                     select(cls(field_class),
                            on("change",
                               [warehouse_id](Event& e) {
                                   // A value that is not a valid id is ignored and the earlier
                                   // choice stays.
                                   if (auto id = Uuid::parse(e.target_value())) warehouse_id.set(*id);
                               }),
                            std::move(options)));
    });
}

namespace {

// The submit button has no click handler: it submits the surrounding form, whose handler does the
// saving. Both buttons are disabled while busy, so the dialog cannot be cancelled from here in the
// middle of a save.
Node dialog_footer(toolkit::Fn<bool()> busy, toolkit::Fn<void()> on_cancel, kit::Text submit_label) {
    return div(cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end pt-2"),
               kit::Button({.label = "Cancelar",
                            .on_click = std::move(on_cancel),
                            .tone = kit::Tone::Secondary,
                            .disabled = busy}),
               kit::Button({.label = std::move(submit_label), .disabled = busy, .submit = true}));
}

}  // namespace

Node CashMovementDialog(CashMovementDialogProps props) {
    // The props are moved once into shared storage, because the visibility test, the content
    // builder and the submit handler all outlive this call and need the same ones.
    auto d = std::make_shared<CashMovementDialogProps>(std::move(props));
    return show(d->is_open, [d] {
        return modal(
            kit::dialog_options(
                {.width = kit::DialogWidth::ExtraLarge, .scrolls = true, .reach = kit::DialogReach::Most}),
            [d] {
                // Built anew each time the dialog content is created, so fields() is called again
                // then and must be able to return fresh nodes more than once.
                std::vector<Node> content;
                content.push_back(h2(cls("text-lg font-semibold text-slate-900"), d->title.node()));
                content.push_back(p(cls("text-sm text-slate-600"), d->subtitle.node()));
                content.push_back(kit::ErrorBox(d->error));
                for (auto& field : d->fields()) content.push_back(std::move(field));
                // The props are copied here and not moved, since the next opening needs them
                // again.
                content.push_back(dialog_footer(d->busy, d->on_cancel, d->submit_label));
                return form(cls("flex flex-col gap-3"),
                            on("submit",
                               [d](Event& e) {
                                   // Without this the browser would submit the form itself and
                                   // load a page, losing the state of the application. Saving on
                                   // submit also covers the Enter key in a field.
                                   e.prevent_default();
                                   d->save();
                               }),
                            std::move(content));
            });
    });
}

}  // namespace quillmark_ui::ui::components::pos::cash_dialog_parts

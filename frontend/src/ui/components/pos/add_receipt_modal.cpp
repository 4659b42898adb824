// add_receipt_modal: the receipt kind's own fields (the invoice lookup, the customer search,
// the pending invoices, the informational payment method) and its save, on the shared cash
// dialog.
#include "ui/components/pos/add_receipt_modal.hpp"

#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "application/cash_movements.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "domain/customer.hpp"
#include "domain/invoice.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "ui/components/pos/cash_dialog_parts.hpp"
#include "ui/components/pos/cash_movement_rules.hpp"
#include "ui/components/pos/searchable_list.hpp"

namespace quillmark_ui::ui::components::pos::add_receipt_modal {

using namespace toolkit::dom;
using application::cash_movements::CashReceipts;
using application::cash_movements::ReceiptJob;
using application::cash_movements::save_receipt;
using application::correction::Correction;
using application::debounced_search::DebouncedSearch;
using cash_dialog_parts::caption;
using cash_dialog_parts::CashForm;
using cash_dialog_parts::hint;
using cash_dialog_parts::on_open;
using cash_dialog_parts::receipt_kind;
using core::Result;
using core::Uuid;
using core::error::pos_user_error_message;
using core::money::format_cop_columbia;
using domain::auth::PosCashierIdentity;
using domain::auth::PosPaymentMethodConfig;
using domain::customer::CustomerSummary;
using domain::invoice::ShiftInvoiceSummary;
using domain::receipt::INFORMATIONAL_LABELS;
using domain::receipt::PendingInvoiceSummary;
using searchable_list::field_class;
using searchable_list::list_entry;
using searchable_list::SearchableList;
using toolkit::async::action;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;
namespace rules = cash_movement_rules;

namespace {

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

// ask_invoices: asks afresh for `customer`'s pending invoices (none: empties the list); an
// answer for an earlier asking is never shown.
void ask_invoices(const Receipt& s, std::optional<Uuid> customer) {
    s.invoices_ask.set(Ask<Uuid>{s.invoices_ask.get_untracked().n + 1, customer});
    s.selected_invoice_id.set(std::nullopt);
}

Task<Result<Asked>> read_pending(std::shared_ptr<CashReceipts> svc, Ask<Uuid> ask) {
    Asked out{ask.n, std::vector<PendingInvoiceSummary>{}};
    if (ask.subject) {
        auto reading = svc->pending_invoices(*ask.subject);
        out.rows = co_await std::move(reading);
    }
    co_return out;
}

Task<Result<std::vector<CustomerSummary>>> read_customers(std::shared_ptr<CashReceipts> svc,
                                                          std::shared_ptr<DebouncedSearch> typing,
                                                          Ask<std::string> ask) {
    if (!ask.subject) co_return std::vector<CustomerSummary>{};
    auto searching = svc->search_customers(std::move(typing), *ask.subject);
    auto found = co_await std::move(searching);
    if (!found) co_return tl::unexpected(found.error());
    co_return std::move(*found).value_or(std::vector<CustomerSummary>{});
}

CustomerSummary customer_named(Uuid id, std::string name) {
    CustomerSummary c;
    c.id = id;
    c.name = std::move(name);
    return c;
}

// reset_receipt: the dialog as it opens: its typed texts kept, or the corrected receipt's.
void reset_receipt(const Receipt& s, const std::optional<PosCashierIdentity>& cashier,
                   const std::optional<PosReceipt>& r) {
    s.form.clear_error();
    s.date.set(core::time::today_local_date_string());
    s.old_voided.set(false);
    ask_invoices(s, std::nullopt);
    s.source_list_open.set(false);
    auto methods = rules::payment_sources(cashier);
    // The default source (else the first), replacing any choice.
    if (const auto* pick = rules::preferred(methods))
        cash_dialog_parts::select_source(receipt_kind, s, *pick);
    if (!s.warehouse_id.get_untracked()) s.warehouse_id.set(cash_dialog_parts::first_warehouse(cashier));
    if (!r) {
        s.method_label.set(std::string(domain::receipt::fallback_informational_label));
        return;
    }
    s.amount.set(r->amount.to_string());
    s.description.set(r->description.value_or(""));
    s.reference.set(r->reference.value_or(""));
    if (r->customer_id) {
        s.customer.set(customer_named(*r->customer_id, r->customer_name.value_or("Cliente")));
        ask_invoices(s, *r->customer_id);
        s.selected_invoice_id.set(r->applied_invoices.empty()
                                      ? std::nullopt
                                      : std::optional<Uuid>(r->applied_invoices.front().sales_invoice_id));
    }
    const PosPaymentMethodConfig* found = nullptr;
    for (const auto& pm : methods)
        if (r->pos_payment_method_id && pm.pos_payment_method_id == *r->pos_payment_method_id) {
            found = &pm;
            break;
        }
    if (!found)
        for (const auto& pm : methods)
            if (r->cash_account_id && pm.account_id == r->cash_account_id) {
                found = &pm;
                break;
            }
    if (found) cash_dialog_parts::select_source(receipt_kind, s, *found);
    s.method_label.set(
        std::string(domain::receipt::informational_label_from_method_name(r->pos_payment_method_name)));
}

// cleared_after_save: the dialog emptied for the next receipt.
void cleared_after_save(const Receipt& s) {
    s.form.reset();
    s.date.set(core::time::today_local_date_string());
    s.customer.set(std::nullopt);
    s.source_id.set(std::nullopt);
    ask_invoices(s, std::nullopt);
}

using Rows = toolkit::Fn<std::vector<PendingInvoiceSummary>()>;

// apply_lookup: once the found invoice's customer has its pending list, picks the invoice
// in it (its pending amount and a description) or says why it cannot be paid.
void apply_lookup(const Receipt& s, const LookupHit& hit, const Asked& asked) {
    if (!asked.rows) return s.form.fail(pos_user_error_message(asked.rows.error()));
    for (const auto& row : *asked.rows)
        if (row.sales_invoice_id == hit.invoice.sales_invoice_id) {
            s.selected_invoice_id.set(row.sales_invoice_id);
            s.amount.set(row.amount_pending.to_string());
            s.description.set("Abono factura " + hit.invoice.invoice_number);
            s.invoice_number_query.set(std::string());
            return;
        }
    s.form.fail(fmt::format("La factura {} no tiene saldo pendiente (ya está pagada o no aplica CxC).",
                            hit.invoice.invoice_number));
}

// InvoiceLookup: the invoice number (typed or scanned) and its "Buscar".
Node InvoiceLookup(const Receipt& s, toolkit::Fn<bool()> busy, toolkit::Fn<bool()> saving,
                   toolkit::Fn<void()> lookup) {
    return div(
        cls("flex flex-col gap-1"), caption("Buscar por factura (código de barras)", false),
        div(cls("flex gap-2"),
            input(attr("type", "text"), attr("autocomplete", "off"), attr("placeholder", "Número o escaneo…"),
                  cls(field_class), bind_value(s.invoice_number_query),
                  on_key(keys::enter,
                         [lookup](Event& e) {
                             e.prevent_default();
                             lookup();
                         })),
            button(attr("type", "button"),
                   cls("px-4 py-2 rounded-lg border border-slate-300 text-slate-700 text-sm "
                       "disabled:opacity-50"),
                   attr("disabled", [busy, saving] { return busy() || saving(); }), on("click", lookup),
                   [busy] { return std::string(busy() ? "…" : "Buscar"); })));
}

struct CustomerChoice {
    toolkit::Fn<void(const std::string&)> type;
    toolkit::Fn<bool()> searching;
    toolkit::Fn<std::vector<CustomerSummary>()> found;
    toolkit::Fn<void(const CustomerSummary&)> choose;
    toolkit::Fn<void()> remove;
};

Node CustomerField(const Receipt& s, CustomerChoice c) {
    return dynamic([s, c] {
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
        return SearchableList(
            {.placeholder = "Buscar cliente por nombre o documento…",
             .query = s.customer_query,
             .list_open = s.customer_list_open,
             .on_typed = c.type,
             .searching = c.searching,
             .entries = [c] {
                 std::vector<Node> rows;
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
Node InvoicesBox(const Receipt& s, toolkit::Fn<bool()> loading, Rows rows) {
    auto choose = [s](const PendingInvoiceSummary& row) {
        if (s.selected_invoice_id.get_untracked() == std::optional<Uuid>(row.sales_invoice_id))
            return s.selected_invoice_id.set(std::nullopt);
        s.selected_invoice_id.set(row.sales_invoice_id);
        s.amount.set(row.amount_pending.to_string());
        if (core::text::is_blank(s.description.get_untracked()))
            s.description.set("Abono factura " + row.invoice_number);
    };
    return show(
        [customer = s.customer] { return customer.get().has_value(); },
        [=] {
            return div(cls("rounded-lg border border-slate-200 bg-slate-50 p-3 flex flex-col gap-2"),
                       span(cls("text-sm font-medium text-slate-800"), "Facturas por cobrar"),
                       hint("Seleccione una factura para abonar a CxC. Si no selecciona, el cobro queda como "
                            "anticipo "
                            "(saldo a favor)."),
                       dynamic([=] {
                           if (loading()) return p(cls("text-sm text-slate-500"), "Cargando facturas…");
                           auto list = rows();
                           if (list.empty())
                               return p(cls("text-sm text-slate-600"),
                                        "Sin facturas pendientes — este cobro se registrará como anticipo.");
                           auto chosen = s.selected_invoice_id.get();
                           std::vector<Node> buttons;
                           for (const auto& row : list)
                               buttons.push_back(InvoiceButton(row, chosen && *chosen == row.sales_invoice_id,
                                                               [choose, row] { choose(row); }));
                           return div(cls("flex flex-col gap-2"), std::move(buttons));
                       }));
        });
}

Node MethodLabelField(Signal<std::string> method_label) {
    return label(cls("flex flex-col gap-1"), caption("Forma de pago", true),
                 hint("Informativo; no define la cuenta contable."),
                 select(cls(field_class), bind_select(method_label, [] {
                            std::vector<SelectOption> options;
                            options.reserve(std::size(INFORMATIONAL_LABELS));
                            for (auto l : INFORMATIONAL_LABELS)
                                options.push_back({std::string(l), std::string(l)});
                            return options;
                        })));
}

// ReceiptLists: what the dialog reads as the cashier goes: the customers matching the
// typed text, and the chosen customer's pending invoices.
struct ReceiptLists {
    toolkit::Fn<bool()> searching;
    toolkit::Fn<std::vector<CustomerSummary>()> customers;
    toolkit::Fn<bool()> invoices_loading;
    toolkit::Fn<std::optional<Asked>()> invoices;
};

ReceiptLists receipt_lists(const Receipt& s, std::shared_ptr<CashReceipts> svc) {
    auto typing = DebouncedSearch::new_arc();
    auto customers =
        resource([ask = s.customers_ask] { return ask.get(); },
                 [svc, typing](Ask<std::string> ask) { return read_customers(svc, typing, ask); });
    auto invoices = resource([ask = s.invoices_ask] { return ask.get(); },
                             [svc](Ask<Uuid> ask) { return read_pending(svc, ask); });
    // A found invoice is picked once its customer's list is in; a list asked for another
    // customer meanwhile drops it.
    toolkit::reactive::create_effect([s, invoices] {
        auto hit = s.looked_up.get();
        if (!hit) return;
        const auto ask = s.invoices_ask.get();
        const bool loading = invoices.loading();
        auto asked = invoices.value();
        toolkit::reactive::untrack([&] {
            if (ask.n != hit->ask) return s.looked_up.set(std::nullopt);
            if (loading || !asked || asked->n != hit->ask) return;
            s.looked_up.set(std::nullopt);
            apply_lookup(s, *hit, *asked);
        });
    });
    return ReceiptLists{
        .searching = [customers, ask = s.customers_ask] { return ask.get().subject && customers.loading(); },
        .customers = [customers] { return customers.value().value_or(std::vector<CustomerSummary>{}); },
        .invoices_loading = [invoices,
                             ask = s.invoices_ask] { return ask.get().subject && invoices.loading(); },
        .invoices = [invoices] { return invoices.value(); },
    };
}

rules::ReceiptDraft draft_of(const Receipt& s, std::vector<domain::auth::PosPaymentMethodConfig> methods) {
    auto who = s.customer.get_untracked();
    return rules::ReceiptDraft{.amount = s.amount.get_untracked(),
                               .description = s.description.get_untracked(),
                               .reference = s.reference.get_untracked(),
                               .date = s.date.get_untracked(),
                               .method_label = s.method_label.get_untracked(),
                               .methods = std::move(methods),
                               .customer_id = who ? std::optional<Uuid>(who->id) : std::nullopt,
                               .source_account_id = s.source_id.get_untracked(),
                               .warehouse_id = s.warehouse_id.get_untracked(),
                               .invoice_id = s.selected_invoice_id.get_untracked()};
}

// Lookup: the search of an invoice by its number, and whether one is under way (until its
// customer's pending list is in).
struct Lookup {
    toolkit::Fn<void()> run;
    toolkit::Fn<bool()> busy;
};

// invoice_lookup: finds the typed invoice and chooses its customer, whose pending list then
// picks the invoice.
Lookup invoice_lookup(const Receipt& s, std::shared_ptr<CashReceipts> svc) {
    auto find = action(
        [svc](std::string number) { return svc->find_invoice(std::move(number)); },
        [s](const Result<ShiftInvoiceSummary>& found) {
            if (!found) return s.form.fail(rules::invoice_lookup_error(found.error()));
            if (!found->customer_id)
                return s.form.fail("La factura no tiene cliente asociado; no se puede cobrar.");
            s.customer.set(customer_named(*found->customer_id, core::text::is_blank(found->customer_name)
                                                                   ? std::string("Cliente")
                                                                   : found->customer_name));
            s.customer_query.set(std::string());
            s.customer_list_open.set(false);
            ask_invoices(s, *found->customer_id);
            s.looked_up.set(LookupHit{.ask = s.invoices_ask.get_untracked().n, .invoice = *found});
        });
    auto lookup_busy = [find, hit = s.looked_up] { return find.pending() || hit.get().has_value(); };
    auto run = [=] {
        std::string number(core::text::trim(s.invoice_number_query.get_untracked()));
        if (number.empty()) return s.form.fail("Ingresa o escanea el número de factura.");
        if (lookup_busy()) return;
        s.form.clear_error();
        find.run(std::move(number));
    };

    return Lookup{.run = run, .busy = lookup_busy};
}

// customer_choice: the customer field's search, choice and removal; a choice asks for the
// customer's pending invoices.
CustomerChoice customer_choice(const Receipt& s, const ReceiptLists& lists) {
    return CustomerChoice{
        .type =
            [s](const std::string& text) {
                const bool asks = core::text::trim(text).size() >= 2;
                s.customers_ask.set(Ask<std::string>{s.customers_ask.get_untracked().n + 1,
                                                     asks ? std::optional<std::string>(text) : std::nullopt});
            },
        .searching = lists.searching,
        .found = lists.customers,
        .choose =
            [s](const CustomerSummary& c) {
                s.customer.set(c);
                s.customer_query.set(std::string());
                s.customer_list_open.set(false);
                ask_invoices(s, c.id);
            },
        .remove =
            [s] {
                s.customer.set(std::nullopt);
                s.customer_query.set(std::string());
                ask_invoices(s, std::nullopt);
            },
    };
}

}  // namespace

Node AddReceiptModal(AddReceiptModalProps props) {
    auto m = std::make_shared<AddReceiptModalProps>(std::move(props));
    auto ctx = state::app_state::expect_pos_context();
    auto svc = application::services::use_service<CashReceipts>();
    Receipt s;
    auto correcting = [m] { return m->correct_target ? m->correct_target() : std::optional<PosReceipt>(); };
    auto sources = [ctx] { return rules::payment_sources(ctx.session.cashier().get()); };
    auto lists = receipt_lists(s, svc);
    on_open([m] { return m->is_open(); },
            [=] {
                toolkit::reactive::batch(
                    [&] { reset_receipt(s, ctx.session.cashier().get_untracked(), correcting()); });
            });

    auto lookup = invoice_lookup(s, svc);
    auto saving = action([svc](ReceiptJob job) { return save_receipt(svc, std::move(job)); },
                         [s, m](const Result<Correction<PosReceipt>>& saved) {
                             const Correction<PosReceipt>& r = *saved;
                             if (r.old_voided && !s.old_voided.get_untracked()) {
                                 s.old_voided.set(true);
                                 if (m->on_records_changed) m->on_records_changed();
                             }
                             if (!r.created) return s.form.fail(pos_user_error_message(r.created.error()));
                             toolkit::reactive::batch([&] { cleared_after_save(s); });
                             m->on_success(*r.created);
                         });
    auto busy = [saving] { return saving.pending(); };
    auto save = [=] {
        if (busy()) return;
        auto input = s.form.accept(
            rules::check_receipt(draft_of(s, rules::payment_sources(ctx.session.cashier().get_untracked()))));
        if (!input) return;
        s.description.set(input->description);
        auto target = correcting();
        saving.run(ReceiptJob{
            .corrected_id = target ? std::optional(target->customer_receipt_voucher_id) : std::nullopt,
            .input = *input,
            .old_voided = s.old_voided.get_untracked()});
    };

    auto choice = customer_choice(s, lists);
    Rows rows = [invoices = lists.invoices] {
        auto asked = invoices();
        return asked && asked->rows ? *asked->rows : std::vector<PendingInvoiceSummary>{};
    };

    return cash_dialog_parts::CashMovementDialog({
        .is_open = [m] { return m->is_open(); },
        .title = [=] { return std::string(correcting() ? "Corregir cobro" : "Registrar cobro de cliente"); },
        .subtitle = "Busca por cliente o escanea el código de barras de la factura. Con factura: abono a "
                    "CxC (13). Sin "
                    "factura: anticipo (1330).",
        .error = [s] { return s.form.error(); },
        .fields =
            [=] {
                std::vector<Node> fields{
                    InvoiceLookup(s, lookup.busy, busy, lookup.run),
                    div(cls("flex flex-col gap-1"), caption("Cliente", true), CustomerField(s, choice)),
                    InvoicesBox(s, lists.invoices_loading, rows),
                    cash_dialog_parts::SourceField(receipt_kind, s, sources),
                    MethodLabelField(s.method_label),
                    cash_dialog_parts::warehouse_field(s.warehouse_id,
                                                       [ctx] { return ctx.session.cashier().get(); }),
                    cash_dialog_parts::DateField(receipt_kind, s)};
                for (auto& field : cash_dialog_parts::AmountFields(receipt_kind, s))
                    fields.push_back(std::move(field));
                return fields;
            },
        .busy = busy,
        .on_cancel = m->on_cancel,
        .submit_label = [busy] { return std::string(busy() ? "Guardando…" : "Registrar cobro"); },
        .save = save,
    });
}

}  // namespace quillmark_ui::ui::components::pos::add_receipt_modal

// add_receipt_modal: the invoice lookup, customer search, pending invoices, payment source
// and the save of the add-receipt dialog.
#include "ui/components/pos/add_receipt_modal.hpp"

#include <cstdint>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "application/services.hpp"
#include "common/json/json.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "ui/components/pos/add_expense_modal.hpp"
#include "ui/components/pos/cash_dialog_parts.hpp"
#include "ui/components/pos/searchable_list.hpp"
#include "ui/kit/form.hpp"

namespace quillmark_ui::ui::components::pos::add_receipt_modal {

using namespace toolkit::dom;
using application::cash_movements::CashReceipts;
using application::correction::Correction;
using cash_dialog_parts::ascii_lower;
using cash_dialog_parts::caption;
using cash_dialog_parts::on_open;
using cash_dialog_parts::text_field;
using core::PosError;
using core::error::pos_user_error_message;
using core::money::format_cop_columbia;
using domain::receipt::INFORMATIONAL_LABELS;
using searchable_list::choice_entries;
using searchable_list::field_class;
using searchable_list::list_entry;
using searchable_list::SearchableList;
using toolkit::async::action;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

Node hint(const char* text) {
    return span(cls("text-xs text-slate-500"), text);
}

// select_default_payment_source: the default source (else the first), replacing any choice.
void select_default_payment_source(const std::vector<PosPaymentMethodConfig>& sources,
                                   Signal<std::optional<Uuid>> source_account_id,
                                   Signal<std::string> source_query) {
    if (sources.empty()) return;
    const PosPaymentMethodConfig* pick = &sources.front();
    for (const auto& s : sources)
        if (s.is_default) {
            pick = &s;
            break;
        }
    source_account_id.set(pick->account_id);
    source_query.set(payment_source_label(*pick));
}

}  // namespace

std::vector<PosPaymentMethodConfig> enabled_payment_methods(
    const std::optional<PosCashierIdentity>& cashier) {
    return add_expense_modal::payment_methods_cash11(cashier);
}

std::string payment_source_label(const PosPaymentMethodConfig& m) {
    std::string base = m.pos_payment_method_name   ? *m.pos_payment_method_name
                       : m.pos_payment_method_code ? *m.pos_payment_method_code
                                                   : std::string("Forma de pago");
    if (m.account_name && !m.account_name->empty()) return fmt::format("{} — {}", base, *m.account_name);
    if (m.account_code && !m.account_code->empty()) return fmt::format("{} — {}", base, *m.account_code);
    return base;
}

std::vector<PosPaymentMethodConfig> filter_payment_sources(std::span<const PosPaymentMethodConfig> sources,
                                                           std::string_view query) {
    const std::string q = ascii_lower(core::text::trim(query));
    std::vector<PosPaymentMethodConfig> out;
    for (const auto& s : sources)
        if (q.empty() || ascii_lower(payment_source_label(s)).find(q) != std::string::npos) out.push_back(s);
    return out;
}

std::string invoice_lookup_error(const PosError& error) {
    if (error.kind() == PosError::Kind::Http && error.status() == 404)
        return "No se encontró una factura con ese número.";
    if (error.kind() == PosError::Kind::Http && error.status() == 400) {
        if (auto body = common::json::parse(error.text()); body && body->is_object())
            if (const auto* e = body->find("error"); e && e->is_string()) return std::string(e->as_text());
        return error.text();
    }
    return fmt::format("No se pudo buscar la factura: {}", error.display());
}

tl::expected<ReceiptInput, std::string> check_receipt(const ReceiptDraft& d) {
    using Fail = tl::unexpected<std::string>;
    auto amount = core::money::parse_initial_cash(d.amount);
    if (!amount) return Fail(amount.error());
    std::optional<std::string> ref;
    if (!core::text::is_blank(d.reference)) ref = d.reference;
    if (!d.customer_id) return Fail("Seleccione el cliente.");
    if (d.methods.empty())
        return Fail("Ninguna forma de pago tiene cuenta 11. Configúrelas en Formas de pago POS.");
    if (!d.source_account_id)
        return Fail("Seleccione la cuenta / origen del cobro (busque Transferencia, Efectivo, etc.).");
    bool known = false;
    for (const auto& pm : d.methods)
        if (pm.account_id == d.source_account_id) known = true;
    if (d.source_account_id->is_nil() || !known)
        return Fail("Seleccione la cuenta / origen del cobro de la lista.");
    if (core::text::is_blank(d.method_label)) return Fail("Seleccione la forma de pago.");
    auto method_id =
        domain::receipt::resolve_pos_payment_method_id(d.methods, d.method_label, *d.source_account_id);
    if (!d.warehouse_id || d.warehouse_id->is_nil()) return Fail("Seleccione la bodega.");
    auto date = core::time::parse_local_date_at_local_now(d.date);
    if (!date) return Fail("Fecha no válida.");
    return ReceiptInput{*amount,
                        description_or_default(d.description, d.invoice_id),
                        ref,
                        d.customer_id,
                        *d.source_account_id,
                        method_id,
                        *d.warehouse_id,
                        *date,
                        d.invoice_id};
}

std::string description_or_default(const std::string& description, const std::optional<Uuid>& invoice_id) {
    if (!core::text::is_blank(description)) return description;
    return invoice_id ? "Abono a factura" : "Anticipo cliente";
}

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

// Receipt: the dialog's state. The texts are the form's and are kept between openings
// (the date excepted); a save empties them.
struct Receipt {
    kit::Form form;
    Signal<std::string> amount_text, description, reference, customer_query, source_query, method_label,
        date_text;
    Signal<std::string> invoice_number_query;
    Signal<std::optional<CustomerSummary>> customer;
    Signal<bool> customer_list_open, source_list_open;
    Signal<std::optional<Uuid>> source_account_id, warehouse_id, selected_invoice_id;
    Signal<Ask<Uuid>> invoices_ask;
    Signal<Ask<std::string>> customers_ask;
    Signal<std::optional<LookupHit>> looked_up;
    // The corrected receipt is voided already: a retry only creates the new one.
    Signal<bool> old_voided;
};

Receipt receipt_state() {
    kit::Form form;
    return Receipt{form,
                   form.field(),
                   form.field(),
                   form.field(),
                   form.field(),
                   form.field(),
                   form.field(std::string(domain::receipt::fallback_informational_label)),
                   form.field(core::time::today_local_date_string()),
                   create_signal(std::string()),
                   create_signal<std::optional<CustomerSummary>>(std::nullopt),
                   create_signal(false),
                   create_signal(false),
                   create_signal<std::optional<Uuid>>(std::nullopt),
                   create_signal<std::optional<Uuid>>(std::nullopt),
                   create_signal<std::optional<Uuid>>(std::nullopt),
                   create_signal(Ask<Uuid>{}),
                   create_signal(Ask<std::string>{}),
                   create_signal<std::optional<LookupHit>>(std::nullopt),
                   create_signal(false)};
}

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

struct ReceiptJob {
    std::optional<Uuid> corrected_id;
    ReceiptInput input;
    bool old_voided = false;
};

// save_receipt: always a success: the correction's own outcome (the old receipt voided, the
// new one created or not) is the answer.
Task<Result<Correction<PosReceipt>>> save_receipt(std::shared_ptr<CashReceipts> svc, ReceiptJob job) {
    if (job.corrected_id) {
        auto correcting = svc->correct_receipt(*job.corrected_id, job.input, job.old_voided);
        auto corrected = co_await std::move(correcting);
        co_return corrected;
    }
    auto creating = svc->create_receipt(job.input);
    auto created = co_await std::move(creating);
    co_return Correction<PosReceipt>{false, std::move(created)};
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
    s.date_text.set(core::time::today_local_date_string());
    s.old_voided.set(false);
    ask_invoices(s, std::nullopt);
    s.source_list_open.set(false);
    auto methods = enabled_payment_methods(cashier);
    select_default_payment_source(methods, s.source_account_id, s.source_query);
    if (!s.warehouse_id.get_untracked()) {
        auto stores = add_expense_modal::warehouses_from_session(cashier);
        if (!stores.empty()) s.warehouse_id.set(stores.front().warehouse_id);
    }
    if (!r) {
        s.method_label.set(std::string(domain::receipt::fallback_informational_label));
        return;
    }
    s.amount_text.set(r->amount.to_string());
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
    if (found) {
        s.source_account_id.set(found->account_id);
        s.source_query.set(payment_source_label(*found));
    }
    s.method_label.set(
        std::string(domain::receipt::informational_label_from_method_name(r->pos_payment_method_name)));
}

// cleared_after_save: the dialog emptied for the next receipt.
void cleared_after_save(const Receipt& s) {
    s.form.reset();
    s.date_text.set(core::time::today_local_date_string());
    s.customer.set(std::nullopt);
    s.source_account_id.set(std::nullopt);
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
            s.amount_text.set(row.amount_pending.to_string());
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
        s.amount_text.set(row.amount_pending.to_string());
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

Node SourceField(const Receipt& s, toolkit::Fn<std::vector<PosPaymentMethodConfig>()> sources) {
    return dynamic([s, sources] {
        if (sources().empty())
            return p(cls("text-sm text-amber-700"), "Configure formas de pago POS con cuenta contable 11*.");
        return SearchableList(
            {.placeholder = "Buscar Transferencia, Efectivo, cuenta…",
             .query = s.source_query,
             .list_open = s.source_list_open,
             .on_typed = [id = s.source_account_id](const std::string&) { id.set(std::nullopt); },
             .searching = {},
             .entries =
                 [s, sources] {
                     return choice_entries(
                         filter_payment_sources(sources(), s.source_query.get()), payment_source_label,
                         [id = s.source_account_id](const PosPaymentMethodConfig& pm) {
                             id.set(pm.account_id);
                         },
                         s.source_query, s.source_list_open);
                 }});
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

ReceiptDraft draft_of(const Receipt& s, std::vector<PosPaymentMethodConfig> methods) {
    auto who = s.customer.get_untracked();
    return ReceiptDraft{.amount = s.amount_text.get_untracked(),
                        .description = s.description.get_untracked(),
                        .reference = s.reference.get_untracked(),
                        .date = s.date_text.get_untracked(),
                        .method_label = s.method_label.get_untracked(),
                        .methods = std::move(methods),
                        .customer_id = who ? std::optional<Uuid>(who->id) : std::nullopt,
                        .source_account_id = s.source_account_id.get_untracked(),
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
            if (!found) return s.form.fail(invoice_lookup_error(found.error()));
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
    auto s = receipt_state();
    auto correcting = [m] { return m->correct_target ? m->correct_target() : std::optional<PosReceipt>(); };
    auto sources = [ctx] { return enabled_payment_methods(ctx.session.cashier().get()); };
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
            check_receipt(draft_of(s, enabled_payment_methods(ctx.session.cashier().get_untracked()))));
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
                return std::vector<Node>{
                    InvoiceLookup(s, lookup.busy, busy, lookup.run),
                    div(cls("flex flex-col gap-1"), caption("Cliente", true), CustomerField(s, choice)),
                    InvoicesBox(s, lists.invoices_loading, rows),
                    div(cls("flex flex-col gap-1"), caption("Cuenta / origen (11*)", true),
                        hint("Se debita esta cuenta (11) de Formas de pago POS; se acredita CxC (13)."),
                        SourceField(s, sources)),
                    MethodLabelField(s.method_label),
                    cash_dialog_parts::warehouse_field(s.warehouse_id,
                                                       [ctx] {
                                                           return add_expense_modal::warehouses_from_session(
                                                               ctx.session.cashier().get());
                                                       }),
                    label(cls("flex flex-col gap-1"), caption("Fecha del cobro", true),
                          input(attr("type", "date"), cls(field_class), bind_value(s.date_text))),
                    text_field("Monto", true, s.amount_text, "Ej: 150000", true),
                    text_field("Descripción", true, s.description, "Ej: Abono factura pendiente…"),
                    text_field("Referencia (opcional)", false, s.reference)};
            },
        .busy = busy,
        .on_cancel = m->on_cancel,
        .submit_label = [busy] { return std::string(busy() ? "Guardando…" : "Registrar cobro"); },
        .save = save,
    });
}

}  // namespace quillmark_ui::ui::components::pos::add_receipt_modal

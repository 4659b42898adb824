// add_receipt_modal: the invoice lookup, customer search, pending invoices, payment source
// and the save of the add-receipt dialog.
#include "ui/components/pos/add_receipt_modal.hpp"

#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "application/services.hpp"
#include "common/json/json.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "core/time.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"
#include "ui/components/pos/add_expense_modal.hpp"
#include "ui/components/pos/cash_dialog_parts.hpp"
#include "ui/components/pos/searchable_list.hpp"

namespace quillmark_ui::ui::components::pos::add_receipt_modal {

using namespace toolkit::dom;
using cash_dialog_parts::ascii_lower;
using cash_dialog_parts::caption;
using cash_dialog_parts::dialog_footer;
using cash_dialog_parts::dialog_form;
using cash_dialog_parts::error_banner;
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

Node AddReceiptModal(AddReceiptModalProps props) {
    auto m = std::make_shared<AddReceiptModalProps>(std::move(props));
    auto ctx = state::app_state::expect_pos_context();
    auto busy = m->busy;
    auto error_msg = m->error_msg;
    auto svc = application::services::use_service<application::cash_movements::CashReceipts>();

    auto amount_text = create_signal(std::string());
    auto description = create_signal(std::string());
    auto reference = create_signal(std::string());
    auto customer = create_signal<std::optional<CustomerSummary>>(std::nullopt);
    auto customer_query = create_signal(std::string());
    auto customer_results = create_signal<std::vector<CustomerSummary>>({});
    auto customer_list_open = create_signal(false);
    auto customer_search_busy = create_signal(false);
    auto source_account_id = create_signal<std::optional<Uuid>>(std::nullopt);
    auto source_query = create_signal(std::string());
    auto source_list_open = create_signal(false);
    auto method_label = create_signal(std::string(domain::receipt::fallback_informational_label));
    auto warehouse_id = create_signal<std::optional<Uuid>>(std::nullopt);
    auto date_text = create_signal(core::time::today_local_date_string());
    auto invoice_rows = create_signal<std::vector<PendingInvoiceSummary>>({});
    auto selected_invoice_id = create_signal<std::optional<Uuid>>(std::nullopt);
    auto invoices_loading = create_signal(false);
    auto invoice_number_query = create_signal(std::string());
    auto invoice_lookup_busy = create_signal(false);
    // The corrected receipt is voided already: a retry only creates the new one.
    auto old_voided = create_signal(false);
    auto debounce = DebouncedSearch::new_arc();
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });

    auto correcting = [m] { return m->correct_target ? m->correct_target() : std::optional<PosReceipt>(); };
    auto sources = [ctx] { return enabled_payment_methods(ctx.session.cashier().get()); };

    // chosen_now: whether `customer_id` is still the chosen customer; a late list for one
    // chosen before must not be shown (nor paid) under another.
    auto chosen_now = [customer](const Uuid& customer_id) {
        auto c = customer.get_untracked();
        return c && c->id == customer_id;
    };
    auto load_invoices = [=](Uuid customer_id) {
        invoices_loading.set(true);
        selected_invoice_id.set(std::nullopt);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto reading = svc->pending_invoices(customer_id);
            auto rows = co_await std::move(reading);
            if (!*alive || !chosen_now(customer_id)) co_return;
            invoice_rows.set(rows ? std::move(*rows) : std::vector<PendingInvoiceSummary>{});
            invoices_loading.set(false);
        });
    };

    on_open(
        [m] { return m->is_open(); },
        [=] {
            toolkit::reactive::untrack([&] {
                toolkit::reactive::batch([&] {
                    date_text.set(core::time::today_local_date_string());
                    old_voided.set(false);
                    invoice_rows.set({});
                    selected_invoice_id.set(std::nullopt);
                    source_list_open.set(false);
                    auto methods = enabled_payment_methods(ctx.session.cashier().get_untracked());
                    select_default_payment_source(methods, source_account_id, source_query);
                    if (!warehouse_id.get_untracked()) {
                        auto stores =
                            add_expense_modal::warehouses_from_session(ctx.session.cashier().get_untracked());
                        if (!stores.empty()) warehouse_id.set(stores.front().warehouse_id);
                    }
                    auto r = correcting();
                    if (!r) {
                        method_label.set(std::string(domain::receipt::fallback_informational_label));
                        return;
                    }
                    amount_text.set(r->amount.to_string());
                    description.set(r->description.value_or(""));
                    reference.set(r->reference.value_or(""));
                    if (r->customer_id) {
                        CustomerSummary c;
                        c.id = *r->customer_id;
                        c.name = r->customer_name.value_or("Cliente");
                        customer.set(c);
                        load_invoices(c.id);
                        selected_invoice_id.set(
                            r->applied_invoices.empty()
                                ? std::nullopt
                                : std::optional<Uuid>(r->applied_invoices.front().sales_invoice_id));
                    }
                    const PosPaymentMethodConfig* found = nullptr;
                    for (const auto& pm : methods)
                        if (r->pos_payment_method_id &&
                            pm.pos_payment_method_id == *r->pos_payment_method_id) {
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
                        source_account_id.set(found->account_id);
                        source_query.set(payment_source_label(*found));
                    }
                    method_label.set(std::string(
                        domain::receipt::informational_label_from_method_name(r->pos_payment_method_name)));
                });
            });
        });

    auto lookup = [=] {
        std::string number(core::text::trim(invoice_number_query.get_untracked()));
        if (number.empty()) {
            error_msg.set(std::string("Ingresa o escanea el número de factura."));
            return;
        }
        if (invoice_lookup_busy.get_untracked()) return;
        invoice_lookup_busy.set(true);
        error_msg.set(std::nullopt);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto finding = svc->find_invoice(number);
            auto found = co_await std::move(finding);
            if (!*alive) co_return;
            if (!found) {
                error_msg.set(invoice_lookup_error(found.error()));
            } else if (!found->customer_id) {
                error_msg.set(std::string("La factura no tiene cliente asociado; no se puede cobrar."));
            } else {
                CustomerSummary c;
                c.id = *found->customer_id;
                c.name = core::text::is_blank(found->customer_name) ? std::string("Cliente")
                                                                    : found->customer_name;
                customer.set(c);
                customer_query.set(std::string());
                customer_list_open.set(false);
                invoices_loading.set(true);
                selected_invoice_id.set(std::nullopt);
                auto reading = svc->pending_invoices(c.id);
                auto rows = co_await std::move(reading);
                if (!*alive) co_return;
                if (!chosen_now(c.id)) {
                    invoice_lookup_busy.set(false);
                    co_return;
                }
                if (!rows) {
                    invoice_rows.set({});
                    error_msg.set(pos_user_error_message(rows.error()));
                } else {
                    invoice_rows.set(*rows);
                    const PendingInvoiceSummary* hit = nullptr;
                    for (const auto& row : *rows)
                        if (row.sales_invoice_id == found->sales_invoice_id) hit = &row;
                    if (hit) {
                        selected_invoice_id.set(hit->sales_invoice_id);
                        amount_text.set(hit->amount_pending.to_string());
                        description.set("Abono factura " + found->invoice_number);
                        invoice_number_query.set(std::string());
                    } else {
                        error_msg.set(fmt::format(
                            "La factura {} no tiene saldo pendiente (ya está pagada o no aplica CxC).",
                            found->invoice_number));
                    }
                }
                invoices_loading.set(false);
            }
            invoice_lookup_busy.set(false);
        });
    };

    // type_customer: the list has the text and is open; searches from two characters on.
    auto type_customer = [=](const std::string& text) {
        if (core::text::trim(text).size() < 2) {
            customer_results.set({});
            customer_search_busy.set(false);
            return;
        }
        customer_search_busy.set(true);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto searching = svc->search_customers(debounce, text);
            auto found = co_await std::move(searching);
            if (!*alive) co_return;
            if (!found) {
                customer_results.set({});
                customer_search_busy.set(false);
            } else if (*found) {
                customer_results.set(std::move(**found));
                customer_search_busy.set(false);
            }
        });
    };
    auto choose_customer = [=](const CustomerSummary& c) {
        customer.set(c);
        customer_query.set(std::string());
        customer_list_open.set(false);
        load_invoices(c.id);
    };
    auto remove_customer = [=] {
        customer.set(std::nullopt);
        customer_query.set(std::string());
        invoice_rows.set({});
        selected_invoice_id.set(std::nullopt);
    };
    auto choose_invoice = [=](const PendingInvoiceSummary& row) {
        if (selected_invoice_id.get_untracked() == std::optional<Uuid>(row.sales_invoice_id)) {
            selected_invoice_id.set(std::nullopt);
            return;
        }
        selected_invoice_id.set(row.sales_invoice_id);
        amount_text.set(row.amount_pending.to_string());
        if (core::text::is_blank(description.get_untracked()))
            description.set("Abono factura " + row.invoice_number);
    };

    auto save = [=] {
        if (busy.get_untracked()) return;
        auto fail = [error_msg](std::string text) { error_msg.set(std::move(text)); };
        auto amount = core::money::parse_initial_cash(amount_text.get_untracked());
        if (!amount) return fail(amount.error());
        std::optional<std::string> ref;
        if (!core::text::is_blank(reference.get_untracked())) ref = reference.get_untracked();
        auto who = customer.get_untracked();
        if (!who) return fail("Seleccione el cliente.");
        auto methods = enabled_payment_methods(ctx.session.cashier().get_untracked());
        if (methods.empty())
            return fail("Ninguna forma de pago tiene cuenta 11. Configúrelas en Formas de pago POS.");
        auto account = source_account_id.get_untracked();
        if (!account)
            return fail("Seleccione la cuenta / origen del cobro (busque Transferencia, Efectivo, etc.).");
        bool known = false;
        for (const auto& pm : methods)
            if (pm.account_id == account) known = true;
        if (account->is_nil() || !known) return fail("Seleccione la cuenta / origen del cobro de la lista.");
        if (core::text::is_blank(method_label.get_untracked())) return fail("Seleccione la forma de pago.");
        auto method_id =
            domain::receipt::resolve_pos_payment_method_id(methods, method_label.get_untracked(), *account);
        auto store = warehouse_id.get_untracked();
        if (!store || store->is_nil()) return fail("Seleccione la bodega.");
        auto date = core::time::parse_local_date_at_local_now(date_text.get_untracked());
        if (!date) return fail("Fecha no válida.");
        busy.set(true);
        error_msg.set(std::nullopt);
        auto invoice = selected_invoice_id.get_untracked();
        if (core::text::is_blank(description.get_untracked()))
            description.set(std::string(invoice ? "Abono a factura" : "Anticipo cliente"));
        ReceiptInput input{
            *amount, description.get_untracked(), ref, who->id, *account, method_id, *store, *date, invoice};
        auto target = correcting();
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            Result<PosReceipt> saved;
            if (target) {
                auto correcting_it = svc->correct_receipt(target->customer_receipt_voucher_id, input,
                                                          old_voided.get_untracked());
                auto outcome = co_await std::move(correcting_it);
                if (!*alive) co_return;
                if (outcome.old_voided && !old_voided.get_untracked()) {
                    old_voided.set(true);
                    if (m->on_records_changed) m->on_records_changed();
                }
                saved = std::move(outcome.created);
            } else {
                auto creating = svc->create_receipt(input);
                saved = co_await std::move(creating);
                if (!*alive) co_return;
            }
            if (!saved) {
                error_msg.set(pos_user_error_message(saved.error()));
                busy.set(false);
                co_return;
            }
            toolkit::reactive::batch([&] {
                amount_text.set(std::string());
                description.set(std::string());
                reference.set(std::string());
                date_text.set(core::time::today_local_date_string());
                customer.set(std::nullopt);
                customer_query.set(std::string());
                method_label.set(std::string(domain::receipt::fallback_informational_label));
                source_query.set(std::string());
                source_account_id.set(std::nullopt);
                invoice_rows.set({});
                selected_invoice_id.set(std::nullopt);
                error_msg.set(std::nullopt);
                busy.set(false);
            });
            m->on_success(std::move(*saved));
        });
    };

    auto customer_field = [=] {
        return dynamic([=] {
            if (auto c = customer.get())
                return div(cls("flex items-center justify-between gap-2 rounded-lg border border-indigo-200 "
                               "bg-indigo-50 "
                               "px-3 py-2"),
                           div(cls("flex flex-col min-w-0"),
                               span(cls("text-sm font-medium text-slate-900 break-words"), c->name),
                               c->identification ? span(cls("text-xs text-slate-500"), *c->identification)
                                                 : Node::fragment({})),
                           button(attr("type", "button"), attr("aria-label", "Quitar cliente"),
                                  attr("title", "Quitar cliente"),
                                  cls("w-8 h-8 shrink-0 rounded-full text-slate-500 hover:bg-white"),
                                  on("click", remove_customer), "×"));
            return SearchableList(
                {"Buscar cliente por nombre o documento…", customer_query, customer_list_open, type_customer,
                 [customer_search_busy] { return customer_search_busy.get(); },
                 [=] {
                     auto found = customer_results.get();
                     std::vector<Node> rows;
                     rows.reserve(found.size());
                     for (const auto& c : found)
                         rows.push_back(list_entry(
                             [choose_customer, c] { choose_customer(c); },
                             span(cls("block font-medium text-slate-900"), c.name),
                             c.identification ? span(cls("block text-xs text-slate-500"), *c.identification)
                                              : Node::fragment({})));
                     return rows;
                 }});
        });
    };

    auto invoices_box = [=] {
        return show(
            [customer] { return customer.get().has_value(); },
            [=] {
                return div(
                    cls("rounded-lg border border-slate-200 bg-slate-50 p-3 flex flex-col gap-2"),
                    span(cls("text-sm font-medium text-slate-800"), "Facturas por cobrar"),
                    hint("Seleccione una factura para abonar a CxC. Si no selecciona, el cobro queda como "
                         "anticipo "
                         "(saldo a favor)."),
                    dynamic([=] {
                        if (invoices_loading.get())
                            return p(cls("text-sm text-slate-500"), "Cargando facturas…");
                        auto rows = invoice_rows.get();
                        if (rows.empty())
                            return p(cls("text-sm text-slate-600"),
                                     "Sin facturas pendientes — este cobro se registrará como anticipo.");
                        auto chosen = selected_invoice_id.get();
                        std::vector<Node> buttons;
                        for (const auto& row : rows) {
                            const bool on_it = chosen && *chosen == row.sales_invoice_id;
                            buttons.push_back(
                                button(attr("type", "button"), attr("aria-pressed", on_it ? "true" : "false"),
                                       cls(on_it ? "w-full text-left rounded-lg border-2 border-indigo-500 "
                                                   "bg-indigo-50 px-3 py-2"
                                                 : "w-full text-left rounded-lg border border-slate-200 "
                                                   "bg-white px-3 py-2 "
                                                   "hover:border-indigo-300"),
                                       on("click", [choose_invoice, row] { choose_invoice(row); }),
                                       span(cls("flex justify-between gap-2 text-sm"),
                                            span(cls("font-medium text-slate-900"), row.invoice_number),
                                            span(cls("font-semibold text-slate-900"),
                                                 format_cop_columbia(row.amount_pending))),
                                       span(cls("block text-xs text-slate-500"),
                                            "Total: " + format_cop_columbia(row.total_amount) +
                                                " · Pagado: " + format_cop_columbia(row.amount_paid))));
                        }
                        return div(cls("flex flex-col gap-2"), std::move(buttons));
                    }));
            });
    };

    auto source_field = [=] {
        return dynamic([=] {
            if (sources().empty())
                return p(cls("text-sm text-amber-700"),
                         "Configure formas de pago POS con cuenta contable 11*.");
            return SearchableList(
                {"Buscar Transferencia, Efectivo, cuenta…",
                 source_query,
                 source_list_open,
                 [source_account_id](const std::string&) { source_account_id.set(std::nullopt); },
                 {},
                 [=] {
                     return choice_entries(
                         filter_payment_sources(sources(), source_query.get()), payment_source_label,
                         [source_account_id](const PosPaymentMethodConfig& pm) {
                             source_account_id.set(pm.account_id);
                         },
                         source_query, source_list_open);
                 }});
        });
    };

    auto warehouse_field = [=] {
        return cash_dialog_parts::warehouse_field(warehouse_id, [ctx] {
            return add_expense_modal::warehouses_from_session(ctx.session.cashier().get());
        });
    };

    return dialog_form(
        [m] { return m->is_open(); }, save,
        [=] {
            return std::vector<Node>{
                h2(cls("text-lg font-semibold text-slate-900"),
                   [=] {
                       return std::string(correcting() ? "Corregir cobro" : "Registrar cobro de cliente");
                   }),
                p(cls("text-sm text-slate-600"),
                  "Busca por cliente o escanea el código de barras de la factura. Con factura: abono a "
                  "CxC (13). Sin "
                  "factura: anticipo (1330)."),
                error_banner(error_msg),
                div(cls("flex flex-col gap-1"), caption("Buscar por factura (código de barras)", false),
                    div(cls("flex gap-2"),
                        input(attr("type", "text"), attr("autocomplete", "off"),
                              attr("placeholder", "Número o escaneo…"), cls(field_class),
                              bind_value(invoice_number_query),
                              on_key(keys::enter,
                                     [lookup](Event& e) {
                                         e.prevent_default();
                                         lookup();
                                     })),
                        button(attr("type", "button"),
                               cls("px-4 py-2 rounded-lg border border-slate-300 text-slate-700 text-sm "
                                   "disabled:opacity-50"),
                               attr("disabled", [=] { return invoice_lookup_busy.get() || busy.get(); }),
                               on("click", lookup),
                               [invoice_lookup_busy] {
                                   return std::string(invoice_lookup_busy.get() ? "…" : "Buscar");
                               }))),
                div(cls("flex flex-col gap-1"), caption("Cliente", true), customer_field()),
                invoices_box(),
                div(cls("flex flex-col gap-1"), caption("Cuenta / origen (11*)", true),
                    hint("Se debita esta cuenta (11) de Formas de pago POS; se acredita CxC (13)."),
                    source_field()),
                label(cls("flex flex-col gap-1"), caption("Forma de pago", true),
                      hint("Informativo; no define la cuenta contable."),
                      select(cls(field_class),
                             bind_select(method_label,
                                         [] {
                                             std::vector<SelectOption> options;
                                             options.reserve(std::size(INFORMATIONAL_LABELS));
                                             for (auto l : INFORMATIONAL_LABELS)
                                                 options.push_back({std::string(l), std::string(l)});
                                             return options;
                                         }))),
                warehouse_field(),
                label(cls("flex flex-col gap-1"), caption("Fecha del cobro", true),
                      input(attr("type", "date"), cls(field_class), bind_value(date_text))),
                text_field("Monto", true, amount_text, "Ej: 150000", true),
                text_field("Descripción", true, description, "Ej: Abono factura pendiente…"),
                text_field("Referencia (opcional)", false, reference),
                dialog_footer(busy, m->on_cancel,
                              [busy] { return std::string(busy.get() ? "Guardando…" : "Registrar cobro"); })};
        });
}

}  // namespace quillmark_ui::ui::components::pos::add_receipt_modal

// cash_receipt_model: the lists, the lookup, the invoice choice and the save of the receipt
// dialog.
#include "ui/components/pos/cash_receipt_model.hpp"

#include <utility>

#include <fmt/format.h>

#include "application/cash_movements.hpp"
#include "application/services.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/reactive/computation.hpp"
#include "ui/components/pos/cash_movement_rules.hpp"

namespace quillmark_ui::ui::components::pos::cash_receipt_model {

using add_receipt_modal::AddReceiptModalProps;
using application::cash_movements::CashReceipts;
using application::cash_movements::ReceiptJob;
using application::cash_movements::save_receipt;
using application::correction::Correction;
using application::debounced_search::DebouncedSearch;
using cash_dialog_parts::receipt_kind;
using core::error::pos_user_error_message;
using domain::auth::PosCashierIdentity;
using domain::auth::PosPaymentMethodConfig;
using toolkit::async::action;
using toolkit::async::resource;
using toolkit::async::Task;
namespace rules = cash_movement_rules;

namespace {

// ask_invoices: asks afresh for `customer`'s pending invoices (none: empties the list); an
// answer for an earlier asking is never shown.
void ask_invoices(const Receipt& s, std::optional<Uuid> customer) {
    // The number grows on every call, even for the same customer, so that each asking differs from
    // the last: 4 for one customer is followed by 5 for the next. Reading it untracked keeps a
    // calling effect from subscribing to the signal it writes.
    s.invoices_ask.set(Ask<Uuid>{s.invoices_ask.get_untracked().n + 1, customer});
    // The selection belongs to the previous list. A caller that wants an invoice preselected must
    // therefore set it after this call, as reset_receipt does.
    s.selected_invoice_id.set(std::nullopt);
}

// The answer carries the number of its asking, which the effect in receipt_lists compares with the
// lookup's. A failed read is stored in `rows` instead of failing the task, so an error keeps its
// number too. The service is taken by value so that the suspended coroutine keeps it alive.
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
    // No subject means the typed text was too short (see customer_choice); the list is emptied
    // without calling the service.
    if (!ask.subject) co_return std::vector<CustomerSummary>{};
    QM_CO_AWAIT_TRY(found, svc->search_customers(std::move(typing), *ask.subject));
    // An answer that holds no list counts as no matches.
    co_return std::move(found).value_or(std::vector<CustomerSummary>{});
}

// Only the id and name are filled in; the other fields keep their defaults, so code reading
// `customer` after a lookup or a correction can't count on them.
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
    // save passes this flag on in its job, so it must start false: a value left from an earlier
    // correction would claim that this receipt's old record is already voided.
    s.old_voided.set(false);
    ask_invoices(s, std::nullopt);
    s.source_list_open.set(false);
    auto methods = rules::payment_sources(cashier);
    // The default source (else the first), replacing any choice.
    if (const auto* pick = rules::preferred(methods))
        cash_dialog_parts::select_source(receipt_kind, s, *pick);
    // A warehouse already chosen survives reopening; the cashier's first one only fills a gap.
    if (!s.warehouse_id.get_untracked()) s.warehouse_id.set(cash_dialog_parts::first_warehouse(cashier));
    // A new receipt ends here, leaving the typed amount, description and reference alone.
    // Everything below overwrites them from the receipt being corrected.
    if (!r) {
        s.method_label.set(std::string(domain::receipt::fallback_informational_label));
        return;
    }
    s.amount.set(r->amount.to_string());
    s.description.set(r->description.value_or(""));
    s.reference.set(r->reference.value_or(""));
    if (r->customer_id) {
        s.customer.set(customer_named(*r->customer_id, r->customer_name.value_or("Cliente")));
        // The order matters: ask_invoices clears the selected invoice, so the corrected receipt's
        // invoice has to be set after it.
        ask_invoices(s, *r->customer_id);
        // The dialog holds a single invoice id, so only the first applied invoice is taken up; a
        // receipt with none leaves nothing selected.
        s.selected_invoice_id.set(r->applied_invoices.empty()
                                      ? std::nullopt
                                      : std::optional<Uuid>(r->applied_invoices.front().sales_invoice_id));
    }
    // Two passes, so that the payment method's id outranks the account: if the first method shares
    // the receipt's account but the third has its method id, the third is chosen. The pointer
    // refers into `methods`, which must stay unchanged until it is used.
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
    // With no match, the default source selected earlier stays in place.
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
    // Asking for no customer empties the list and also raises the number, so a lookup still
    // waiting for an earlier list is dropped.
    ask_invoices(s, std::nullopt);
}

using Rows = toolkit::Fn<std::vector<PendingInvoiceSummary>()>;

// apply_lookup: once the found invoice's customer has its pending list, picks the invoice
// in it (its pending amount and a description) or says why it cannot be paid.
void apply_lookup(const Receipt& s, const LookupHit& hit, const Asked& asked) {
    // A list that could not be read is reported as that error, so it isn't mistaken for an invoice
    // with nothing pending.
    if (!asked.rows) return s.form.fail(pos_user_error_message(asked.rows.error()));
    // Rows are matched by id, not by the typed number. A match replaces the amount and description
    // even if the cashier had typed some, unlike choose_invoice, which keeps a typed description.
    for (const auto& row : *asked.rows)
        if (row.sales_invoice_id == hit.invoice.sales_invoice_id) {
            s.selected_invoice_id.set(row.sales_invoice_id);
            s.amount.set(row.amount_pending.to_string());
            s.description.set("Abono factura " + hit.invoice.invoice_number);
            s.invoice_number_query.set(std::string());
            return;
        }
    // The invoice exists but isn't among the pending ones. Its customer stays chosen and the typed
    // number stays in the field.
    s.form.fail(fmt::format("La factura {} no tiene saldo pendiente (ya está pagada o no aplica CxC).",
                            hit.invoice.invoice_number));
}

// ReceiptLists: what the dialog reads as the cashier goes: the customers matching the
// typed text, and the chosen customer's pending invoices.
struct ReceiptLists {
    toolkit::Fn<bool()> searching;
    toolkit::Fn<std::vector<CustomerSummary>()> customers;
    toolkit::Fn<bool()> invoices_loading;
    // Empty until a first answer exists; afterwards it carries the asking's number along with the
    // rows or their error.
    toolkit::Fn<std::optional<Asked>()> invoices;
};

ReceiptLists receipt_lists(const Receipt& s, std::shared_ptr<CashReceipts> svc) {
    // One debouncer is shared by all the searches of this dialog, so successive keystrokes go
    // through the same instance.
    auto typing = DebouncedSearch::new_arc();
    auto customers =
        resource([ask = s.customers_ask] { return ask.get(); },
                 [svc, typing](Ask<std::string> ask) { return read_customers(svc, typing, ask); });
    auto invoices = resource([ask = s.invoices_ask] { return ask.get(); },
                             [svc](Ask<Uuid> ask) { return read_pending(svc, ask); });
    // A found invoice is picked once its customer's list is in; a list asked for another
    // customer meanwhile drops it.
    toolkit::reactive::create_effect([s, invoices] {
        // Without a waiting lookup the effect subscribes to nothing else. With one, the asking,
        // the loading state and the answer are all read before the untracked part, so that a
        // change in any of them runs the effect again.
        auto hit = s.looked_up.get();
        if (!hit) return;
        const auto ask = s.invoices_ask.get();
        const bool loading = invoices.loading();
        auto asked = invoices.value();
        toolkit::reactive::untrack([&] {
            // If the lookup waits for asking 7 and the cashier picks another customer, the current
            // asking becomes 8 and the lookup is dropped, so it can't overwrite the newer choice.
            if (ask.n != hit->ask) return s.looked_up.set(std::nullopt);
            // The value held may still be the answer to an earlier asking, so its number is
            // checked as well as the loading state. The lookup stays waiting until both fit.
            if (loading || !asked || asked->n != hit->ask) return;
            // Cleared before it is applied, so the same lookup is not applied again on a later
            // run; this also ends the lookup's busy state.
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

// A snapshot for one save, read untracked because it is taken on demand and must not subscribe the
// caller. The methods come in as a parameter so that the check uses the cashier's sources at that
// moment.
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

// invoice_lookup: finds the typed invoice and chooses its customer, whose pending list then
// picks the invoice.
Lookup invoice_lookup(const Receipt& s, std::shared_ptr<CashReceipts> svc) {
    auto find = action(
        [svc](std::string number) { return svc->find_invoice(std::move(number)); },
        [s](const Result<ShiftInvoiceSummary>& found) {
            if (!found) return s.form.fail(rules::invoice_lookup_error(found.error()));
            // Pending invoices are read per customer, so an invoice without one can't be taken any
            // further.
            if (!found->customer_id)
                return s.form.fail("La factura no tiene cliente asociado; no se puede cobrar.");
            s.customer.set(customer_named(*found->customer_id, core::text::is_blank(found->customer_name)
                                                                   ? std::string("Cliente")
                                                                   : found->customer_name));
            s.customer_query.set(std::string());
            s.customer_list_open.set(false);
            ask_invoices(s, *found->customer_id);
            // The lookup must record the number that ask_invoices has just raised. Taken before
            // that call, it would hold the old number and the effect would drop it at once.
            s.looked_up.set(LookupHit{.ask = s.invoices_ask.get_untracked().n, .invoice = *found});
        });
    // Busy spans both halves: the request for the invoice, then the wait for its customer's list.
    // With the first alone, a second lookup could start while the first is still to be applied.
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
                // The trimmed length decides, but the text is passed on as typed: " a " asks for
                // nothing, while "an " does.
                const bool asks = core::text::trim(text).size() >= 2;
                // Text that is too short still makes a new asking, which replaces the earlier
                // matches with an empty list.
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
                // Besides loading the new customer's list, this clears the invoice selected for
                // the previous one.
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

ReceiptModel receipt_model(std::shared_ptr<AddReceiptModalProps> m) {
    auto ctx = state::app_state::expect_pos_context();
    auto svc = application::services::use_service<CashReceipts>();
    Receipt s;
    // The callback is optional; without it the dialog always makes a new receipt.
    auto correcting = [m] { return m->correct_target ? m->correct_target() : std::optional<PosReceipt>(); };
    auto lists = receipt_lists(s, svc);
    toolkit::dom::on_open([m] { return m->is_open(); },
                          [=] {
                              // reset_receipt may ask for invoices twice, first for nobody and
                              // then for the corrected receipt's customer. Batching lets
                              // dependents see just the final state.
                              toolkit::reactive::batch([&] {
                                  reset_receipt(s, ctx.session.cashier().get_untracked(), correcting());
                              });
                          });

    auto saving = action([svc](ReceiptJob job) { return save_receipt(svc, std::move(job)); },
                         [s, m](const Result<Correction<PosReceipt>>& saved) {
                             const Correction<PosReceipt>& r = *saved;
                             // Voiding and creating are separate outcomes, so the void is noted
                             // before creation is checked. The page is told that records changed
                             // even if the new receipt failed, and the flag keeps a retry from
                             // announcing the same void again.
                             if (r.old_voided && !s.old_voided.get_untracked()) {
                                 s.old_voided.set(true);
                                 if (m->on_records_changed) m->on_records_changed();
                             }
                             // Returning before the clearing keeps the entries in place for
                             // another try.
                             if (!r.created) return s.form.fail(pos_user_error_message(r.created.error()));
                             toolkit::reactive::batch([&] { cleared_after_save(s); });
                             m->on_success(*r.created);
                         });
    auto busy = [saving] { return saving.pending(); };
    auto save = [=] {
        // A second click while a save is running is ignored, so it can't send the same receipt
        // twice.
        if (busy()) return;
        auto input = s.form.accept(
            rules::check_receipt(draft_of(s, rules::payment_sources(ctx.session.cashier().get_untracked()))));
        // Input that fails the local check stops here, before any job is sent.
        if (!input) return;
        // The field is given the checked description, so the dialog shows the text that is being
        // saved.
        s.description.set(input->description);
        auto target = correcting();
        // After a correction that voided the old receipt but failed to create the new one, the
        // next save sends the same corrected id with `old_voided` true, which tells the job that
        // the void is already done.
        saving.run(ReceiptJob{
            .corrected_id = target ? std::optional(target->customer_receipt_voucher_id) : std::nullopt,
            .input = *input,
            .old_voided = s.old_voided.get_untracked()});
    };

    return ReceiptModel{
        .s = s,
        .sources = [ctx] { return rules::payment_sources(ctx.session.cashier().get()); },
        .correcting = correcting,
        .lookup = invoice_lookup(s, svc),
        .customer = customer_choice(s, lists),
        .invoices_loading = lists.invoices_loading,
        .invoices =
            [invoices = lists.invoices] {
                auto asked = invoices();
                // The view gets plain rows: an answer not yet in and a failed read both show as an
                // empty list.
                return asked && asked->rows ? *asked->rows : std::vector<PendingInvoiceSummary>{};
            },
        .choose_invoice =
            [s](const PendingInvoiceSummary& row) {
                // Choosing the selected row again deselects it; the amount and description it
                // filled in stay.
                if (s.selected_invoice_id.get_untracked() == std::optional<Uuid>(row.sales_invoice_id))
                    return s.selected_invoice_id.set(std::nullopt);
                s.selected_invoice_id.set(row.sales_invoice_id);
                s.amount.set(row.amount_pending.to_string());
                // The amount always follows the chosen row, but a description is only supplied
                // when the field is blank, so the cashier's own text survives.
                if (core::text::is_blank(s.description.get_untracked()))
                    s.description.set("Abono factura " + row.invoice_number);
            },
        .busy = busy,
        .save = save,
    };
}

}  // namespace quillmark_ui::ui::components::pos::cash_receipt_model

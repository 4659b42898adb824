/*
 * Builds the page that lists the cash outflows of the open shift and lets a cashier add, correct,
 * void, print and look them up. A resource keyed on the cashier's permission reads expenses first
 * and refunds second into one Outflows value, from which both tables and the total are derived.
 * Row actions do not touch the listing themselves: they write to shared signals (the record
 * dialog, the void request, the voucher on display), and the dialogs react to those. Once a void
 * or a save goes through, the listing is refetched rather than patched in place. Errors from
 * voiding and from the voucher search share one action error, separate from the error of loading
 * the page.
 */
#include "ui/pages/expenses_page.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "application/cash_movements.hpp"
#include "application/services.hpp"
#include "common/result/result.hpp"
#include "core/error.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/add_expense_modal.hpp"
#include "ui/components/pos/cash_outflow_voucher.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/cash_page_parts.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using namespace cash_page_parts;
using application::cash_movements::CashOutflows;
using components::pos::cash_outflow_voucher::CashOutflowVoucher;
using components::pos::cash_outflow_voucher::ExpenseVoucher;
using components::pos::cash_outflow_voucher::RefundVoucher;
using core::PosError;
using core::Result;
using core::error::pos_user_error_message;
using core::money::format_cop_columbia;
using domain::credit_refund::CustomerCreditRefund;
using domain::expense::PosExpense;
using kit::Cell;
using kit::CellKind;
using toolkit::async::action;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

// Outflows: what the page lists of the open shift: its expenses, then its refunds (none
// when they fail).
struct Outflows : Listed<PosExpense> {
    // Stays empty without an open shift as well as after a failed refund read, so an empty list
    // does not prove that the shift has no refunds.
    std::vector<CustomerCreditRefund> refunds;
};

// Reads in two steps because the refunds are asked for by the shift that the expense listing
// found. A failed expense read ends the task with its error, and no refunds are requested.
Task<Result<Outflows>> read_outflows(std::shared_ptr<CashOutflows> svc,
                                     std::shared_ptr<std::vector<PosExpense>> listed_before) {
    QM_CO_AWAIT_TRY(expenses, list_open_shift(svc, &CashOutflows::expenses, listed_before));
    Outflows out{std::move(expenses), {}};
    // Without an open shift there is nothing to ask refunds for, and *out.shift below would
    // dereference an empty optional.
    if (!out.shift) co_return out;
    auto fetching = svc->refunds(*out.shift);
    auto fetched = co_await std::move(fetching);
    // A failed refund read is not passed on: the expenses still show, the refund table stays
    // hidden and the total counts expenses alone.
    if (fetched) out.refunds = std::move(*fetched);
    co_return out;
}

// void_outflow: voids the expense or the refund.
Task<Result<void>> void_outflow(std::shared_ptr<CashOutflows> svc, VoidTarget target) {
    // VoidTarget has just two alternatives, so when this test fails the std::get below must find a
    // VoidRefund. A third alternative would need its own branch here, or std::get would throw.
    if (const auto* e = std::get_if<VoidExpense>(&target)) {
        QM_CO_AWAIT_TRY_VOID(svc->void_expense(e->id));
    } else {
        QM_CO_AWAIT_TRY_VOID(svc->void_refund(std::get<VoidRefund>(target).id));
    }
    // Reached only after the request succeeded, since a failure leaves the coroutine earlier. The
    // caller learns just that the void worked and reads the changed record through a reload.
    co_return Result<void>{};
}

// The search, the row's print action and the expense dialog all build their voucher here, so the
// three show the same supplier name.
ExpenseVoucher expense_voucher(const PosExpense& e) {
    return ExpenseVoucher{e, e.supplier_name};
}

// Adds in two passes, the second starting from the first one's sum. If expenses of 20,000 and
// 5,000 and a refund of 3,000 all count, the first pass gives 25,000 and the second 28,000. When
// the first pass gives no total, the second is skipped and total_text receives the empty value.
std::string active_total_text(const Outflows& o) {
    auto total = active_total(o.records, [](const PosExpense& e) { return e.amount; });
    if (total)
        total = active_total(
            o.refunds, [](const CustomerCreditRefund& r) { return r.amount_paid; }, *total);
    return total_text(total);
}

// RowHandlers: what a record's row actions do.
template <class Record>
struct RowHandlers {
    // Voiding needs just the id, while correcting and printing take the whole record, because the
    // dialog and the voucher are filled from it without another request.
    toolkit::Fn<void(core::Uuid)> on_void;
    toolkit::Fn<void(Record)> on_correct;
    toolkit::Fn<void(Record)> on_print;
};

// Zero or negative counts yield an empty fragment, so ExpenseRow can place the mark without a
// condition of its own.
Node attachment_mark(const PosExpense& e) {
    if (e.attachment_count <= 0) return Node::fragment({});
    return span(attr("title", "Con adjunto"),
                cls("ml-1 inline-block rounded bg-sky-100 px-1 text-[10px] font-semibold text-sky-800 "
                    "align-middle"),
                "Adj.");
}

// The action closures copy the expense, or just its id, because they run on a later click when the
// reference e may no longer be valid. A missing payment method name and an empty one both show as
// a dash.
Node ExpenseRow(const PosExpense& e, const RowHandlers<PosExpense>& h) {
    // Passed both to row_actions and to the row itself, so the offered actions and the row's look
    // follow the same status.
    const bool is_voided = e.status == voided;
    return kit::Row(
        {Cell(CellKind::Text, {text(format_expense_date(e.voucher_date)), attachment_mark(e)}),
         Cell(CellKind::Amount, {text(format_cop_columbia(e.amount))}),
         Cell(CellKind::Text, {with_detail(e.supplier_name, e.supplier_identification)}),
         Cell(or_dash(e.description)), Cell(or_dash(e.reference)),
         Cell(CellKind::Wide, {text(e.pos_payment_method_name && !e.pos_payment_method_name->empty()
                                        ? *e.pos_payment_method_name
                                        : std::string("—"))}),
         Cell(CellKind::Wide, {text(or_dash(e.journal_entry_number))}),
         Cell(CellKind::Actions,
              {row_actions(
                  is_voided, [on = h.on_print, e] { on(e); }, [on = h.on_correct, e] { on(e); },
                  [on = h.on_void, id = e.expense_voucher_id] { on(id); })})},
        is_voided);
}

// Follows ExpenseRow, with the customer's credit before and after in one cell: a balance of 50,000
// with 20,000 left shows the two formatted amounts joined by an arrow. The closures copy the
// refund for the same lifetime reason.
Node RefundRow(const CustomerCreditRefund& r, const RowHandlers<CustomerCreditRefund>& h) {
    const bool is_voided = r.status == voided;
    return kit::Row({Cell(format_expense_date(r.voucher_date)),
                     Cell(CellKind::Amount, {text(format_cop_columbia(r.amount_paid))}),
                     Cell(CellKind::Text, {with_detail(r.customer_name, r.customer_identification)}),
                     Cell(CellKind::Wide, {text(format_cop_columbia(r.balance_before) + " → " +
                                                format_cop_columbia(r.balance_after))}),
                     Cell(or_dash(r.voucher_number)),
                     Cell(CellKind::Actions,
                          {row_actions(
                              is_voided, [on = h.on_print, r] { on(r); }, [on = h.on_correct, r] { on(r); },
                              [on = h.on_void, id = r.customer_credit_refund_id] { on(id); })})},
                    is_voided);
}

// SearchCard: the card of the voucher search.
Node SearchCard(Signal<std::string> number, toolkit::Fn<bool()> busy, toolkit::Fn<void()> search) {
    // Enter and the button call the same search, so a scanner that ends its code with Enter needs
    // no click. Only the button is disabled while busy; the key handler is not, and search has to
    // guard itself.
    return kit::Panel(
        {.children = {
             label(cls("flex flex-col gap-2"),
                   span(cls("text-sm font-medium text-slate-700"), "Buscar comprobante (código de barras)"),
                   div(cls("flex gap-2"),
                       input(attr("type", "text"), attr("autocomplete", "off"),
                             attr("placeholder", "Número de gasto o escaneo…"), cls(input_class),
                             bind_value(number),
                             on_key(keys::enter,
                                    [search](Event& e) {
                                        // Keeps the browser from also applying its own Enter
                                        // behaviour, such as submitting an enclosing form.
                                        e.prevent_default();
                                        search();
                                    })),
                       kit::Button({.label = [busy] { return std::string(busy() ? "…" : "Buscar"); },
                                    .on_click = search,
                                    .tone = kit::Tone::Secondary,
                                    .disabled = busy}))),
             p(cls("text-xs text-slate-500"),
               "Escanea el código del comprobante de gasto (cualquier caja) para reimprimirlo.")}});
}

using Voucher = Signal<std::optional<CashOutflowVoucher>>;

// VoucherSearch: finds any register's expense voucher by its number and shows it; what it
// could not find is told in the page's action error.
Node VoucherSearch(std::shared_ptr<CashOutflows> svc, Signal<std::optional<std::string>> action_error,
                   Voucher voucher) {
    auto number = create_signal(std::string());
    // The first function starts the request, the second receives its result. The search writes
    // only to the field, the voucher and the action error, so it never changes the listing.
    auto find =
        action([svc](std::string n) { return svc->find_expense(std::move(n)); },
               [=](const Result<PosExpense>& found) {
                   // Clearing the field lets the next scan start from empty instead of being
                   // appended to the number just found. After a failure the number stays so it can
                   // be corrected.
                   if (found) {
                       number.set(std::string());
                       voucher.set(CashOutflowVoucher(expense_voucher(*found)));
                   } else if (found.error().kind() == PosError::Kind::Http && found.error().status() == 404) {
                       // A 404 is the normal answer for an unknown number and gets its own
                       // wording; other failures go through the general error text.
                       action_error.set(std::string("No se encontró un gasto con ese número."));
                   } else {
                       action_error.set(pos_user_error_message(found.error()));
                   }
               });
    auto search = [=] {
        // Works on a trimmed copy, so a field of blanks counts as empty and sends no request. The
        // read is untracked because this runs from an event, not from a computation that should
        // rerun.
        std::string n(core::text::trim(number.get_untracked()));
        if (n.empty()) return action_error.set(std::string("Ingresa o escanea el número del comprobante."));
        // Needed for the Enter key, which the disabled button does not cover; without it a second
        // scan could start while the first is still running.
        if (find.pending()) return;
        // Removes the message of an earlier attempt, which would otherwise stay beside a voucher
        // found now.
        action_error.set(std::nullopt);
        find.run(std::move(n));
    };
    return SearchCard(
        number, [find] { return find.pending(); }, search);
}

using Listing = toolkit::Fn<std::optional<Outflows>()>;

// The row key is the id followed by the status. A voided expense keeps its id but changes status,
// so it gets a new key and its row is built again with the voided look; with the id alone the old
// row could be kept.
Node ExpenseTable(Listing listing, toolkit::Fn<bool()> loading, RowHandlers<PosExpense> h) {
    // Before the first result the list is empty, which is why the empty text below also waits for
    // loading to end.
    auto expenses = [listing] { return listing().value_or(Outflows{}).records; };
    return kit::Table(
        {.columns = {{"Fecha"},
                     {"Monto"},
                     {"Cliente / proveedor"},
                     {"Descripción"},
                     {"Referencia"},
                     {"Pagado desde", true},
                     {"Asiento", true},
                     {"Acciones", false, true}},
         .rows = {for_each(
             expenses,
             [](const PosExpense& e) { return e.expense_voucher_id.to_string() + std::to_string(e.status); },
             [h](const PosExpense& e) { return ExpenseRow(e, h); })},
         .empty = [expenses, loading] { return expenses().empty() && !loading(); },
         .empty_text = "No hay gastos en este turno."});
}

// Heading and table appear together only when there are refunds, so the table needs no text for
// the empty case.
Node RefundTable(Listing listing, RowHandlers<CustomerCreditRefund> h) {
    auto refunds = [listing] { return listing().value_or(Outflows{}).refunds; };
    return show([refunds] { return !refunds().empty(); },
                [refunds, h] {
                    return div(
                        cls("flex flex-col gap-2"),
                        h2(cls("text-lg font-semibold text-slate-900"), "Reembolsos de saldo a favor"),
                        kit::Table({.columns = {{"Fecha"},
                                                {"Entregado"},
                                                {"Cliente"},
                                                {"Antes → Restante", true},
                                                {"Número"},
                                                {"Acciones", false, true}},
                                    .rows = {for_each(
                                        refunds,
                                        [](const CustomerCreditRefund& r) {
                                            // Uses id plus status for the same reason as the
                                            // expense rows: voiding has to produce a fresh row.
                                            return r.customer_credit_refund_id.to_string() +
                                                   std::to_string(r.status);
                                        },
                                        [h](const CustomerCreditRefund& r) { return RefundRow(r, h); })}}));
                });
}

// Computes from the same listing as the tables, so a reload updates rows and total together.
// Before the first value it totals an empty Outflows.
Node OutflowTotal(Listing listing) {
    return div(cls(total_card_class),
               span(cls("text-sm font-medium text-slate-700"), "Total salidas (gastos + reembolsos)"),
               span(cls("text-xl font-bold text-slate-900"),
                    [listing] { return active_total_text(listing().value_or(Outflows{})); }));
}

// Corrected: the record the expense dialog corrects.
using Corrected = std::variant<PosExpense, CustomerCreditRefund>;
// Splits the single correction target into the two the dialog expects. The variant holds one
// record, so at most one of the two calls returns a value; both return nullopt when a new outflow
// is being registered.
template <class Record>
std::optional<Record> corrected_as(const std::optional<Corrected>& c) {
    if (c && std::holds_alternative<Record>(*c)) return std::get<Record>(*c);
    return std::nullopt;
}

// outflow_dialogs: the expense dialog (new or correcting) and the voucher it or a row prints.
std::vector<Node> outflow_dialogs(RecordDialog<Corrected> d, Voucher voucher, toolkit::Fn<void()> reload) {
    // Either success handler puts the saved record up as a voucher and then closes with true,
    // while cancelling closes with false. A change made while the dialog is still open only marks
    // d.stale; it does not reload at that moment.
    return {components::pos::add_expense_modal::AddExpenseModal({
                .is_open = [d] { return d.open.get(); },
                .correct_target = [d] { return corrected_as<PosExpense>(d.target.get()); },
                .correct_refund_target = [d] { return corrected_as<CustomerCreditRefund>(d.target.get()); },
                .on_cancel = [d, reload] { d.close(false, reload); },
                .on_expense_success =
                    [d, voucher, reload](PosExpense saved) {
                        voucher.set(CashOutflowVoucher(expense_voucher(saved)));
                        d.close(true, reload);
                    },
                .on_refund_success =
                    [d, voucher, reload](CustomerCreditRefund saved) {
                        voucher.set(CashOutflowVoucher(RefundVoucher{saved}));
                        d.close(true, reload);
                    },
                .on_records_changed = [stale = d.stale] { stale.set(true); },
            }),
            components::pos::cash_outflow_voucher::CashOutflowVoucherModal(
                {.voucher = [voucher] { return voucher.get(); },
                 .on_close = [voucher] { voucher.set(std::nullopt); }})};
}

// The refund text also says that the credit balance is released, which does not apply to an
// expense.
std::string void_body(bool refund) {
    return refund ? "Se generará un asiento de reversa y se liberará el saldo a favor. El historial se "
                    "conserva como anulado. ¿Continuar?"
                  : "Se generará un asiento de reversa. El historial se conserva como anulado. ¿Continuar?";
}

}  // namespace

// Delegates to the voucher's formatter so that the tables and the printed voucher cannot drift
// apart in how they write a date.
std::string format_expense_date(const core::DateTime& at) {
    return components::pos::cash_outflow_voucher::format_voucher_date(at);
}

Node ExpensesPageBody() {
    auto ctx = state::app_state::expect_pos_context();
    auto svc = application::services::use_service<CashOutflows>();
    // Gives false while there is no cashier session, so the first read waits for the session
    // instead of failing without one.
    auto can_manage = [ctx] {
        auto s = ctx.session.cashier().get();
        return s && s->can_manage_expenses();
    };
    // Read once the cashier may manage expenses, and again each time that becomes true.
    auto listed_before = std::make_shared<std::vector<PosExpense>>();
    // can_manage is the resource's source, so its change triggers the read. listed_before is held
    // by pointer and therefore survives from one read to the next; a vector made inside the loader
    // would start empty each time.
    auto sheet = resource(can_manage, [svc, listed_before](bool may) -> Task<Result<Outflows>> {
        // Answers at once with an empty result and sends no request for a cashier who may not see
        // the expenses.
        if (!may) return toolkit::async::ready(Result<Outflows>(Outflows{}));
        return read_outflows(svc, listed_before);
    });
    // Redirects only when a session is present and lacks the permission. A missing session is left
    // alone, otherwise a page opened before the session arrives would send away a cashier who is
    // allowed to stay.
    toolkit::reactive::create_effect([ctx] {
        auto s = ctx.session.cashier().get();
        if (s && !s->can_manage_expenses()) toolkit::router::navigate("/pos");
    });
    // Lacking permission counts as loading. The resource has then already answered with an empty
    // result, and without this the page would claim that the shift has no expenses.
    auto loading = [sheet, can_manage] { return !can_manage() || sheet.loading(); };
    auto listing = [sheet] { return sheet.value(); };
    auto page_error = page_error_of(sheet, loading);
    auto reload = [sheet] { sheet.refetch(); };
    auto action_error = create_signal<std::optional<std::string>>(std::nullopt);
    // One dialog state serves the "+ Nueva salida" button and the correct action of both tables;
    // the target tells them apart, being empty for a new record.
    auto d = record_dialog<Corrected>();
    auto voucher = create_signal<std::optional<CashOutflowVoucher>>(std::nullopt);

    // Both tables share this flow, so there is one pending void request at a time, whichever table
    // it came from. Its failures go to action_error and it is given reload to refresh the listing.
    auto voiding = void_flow<VoidTarget>([svc](VoidTarget t) { return void_outflow(svc, std::move(t)); },
                                         action_error, reload);
    auto ask_void = voiding.ask;
    // Gives false when no target is set, so the confirmation texts fall back to the expense
    // wording and do not read an empty optional.
    auto is_refund = [request = voiding.request] {
        auto t = request.target.get();
        return t && std::holds_alternative<VoidRefund>(*t);
    };

    // Each handler wraps its id or record in the matching type, and that type is what later
    // selects the request, the dialog target and the voucher form.
    RowHandlers<PosExpense> expense_rows{
        .on_void = [ask_void](core::Uuid id) { ask_void(VoidExpense{id}); },
        .on_correct = [d](PosExpense e) { d.show(Corrected(std::move(e))); },
        .on_print = [voucher](PosExpense e) { voucher.set(CashOutflowVoucher(expense_voucher(e))); }};
    RowHandlers<CustomerCreditRefund> refund_rows{
        .on_void = [ask_void](core::Uuid id) { ask_void(VoidRefund{id}); },
        .on_correct = [d](CustomerCreditRefund r) { d.show(Corrected(std::move(r))); },
        .on_print = [voucher](CustomerCreditRefund r) { voucher.set(CashOutflowVoucher(RefundVoucher{r})); }};

    return CashMovementPage({
        .title = "Gastos del turno",
        .subtitle = "Salidas de caja y reembolsos de saldo a favor.",
        .actions = {show(
                        [ctx] {
                            // The way back is hidden only for a session that is_cajero_gasto
                            // reports; with no session yet the button shows.
                            auto s = ctx.session.cashier().get();
                            return !s || !s->is_cajero_gasto();
                        },
                        [] { return back_to_pos_button(); }),
                    new_record_button("+ Nueva salida", page_error, [d] { d.show(std::nullopt); })},
        .loading_text = "Cargando gastos…",
        .loading = loading,
        .page_error = page_error,
        .action_error = action_error,
        .sections = {VoucherSearch(svc, action_error, voucher), ExpenseTable(listing, loading, expense_rows),
                     RefundTable(listing, refund_rows), OutflowTotal(listing)},
        .dialogs = outflow_dialogs(d, voucher, reload),
        .void_confirm = voiding.confirmation(
            [is_refund] { return std::string(is_refund() ? "Anular reembolso" : "Anular gasto"); },
            [is_refund] { return void_body(is_refund()); }, action_error),
    });
}

Node ExpensesPage() {
    return compact_aware_page([] { return ExpensesPageBody(); });
}

}  // namespace quillmark_ui::ui::pages

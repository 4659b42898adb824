/*
 * Shows the open shift's report and closes the shift against the cash counted by the cashier. One
 * async read collects all the figures, and the toolbar, upload notice, cash estimate and report
 * derive from it. Closing needs an open shift and no sales waiting to upload; it yields a voucher,
 * whose presence then marks the page as closed. The guard hold must be set before the close
 * starts, or the voucher could be lost with the page. Printing sets a target signal first, which
 * hides the other area from the printout, and then opens the dialog.
 */
#include "ui/pages/shift_report_page.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "application/app_env.hpp"
#include "application/services.hpp"
#include "application/shift_report.hpp"
#include "core/error.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/jobs.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/context.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "toolkit/web/page.hpp"
#include "ui/kit/form.hpp"
#include "ui/kit/parts.hpp"
#include "ui/layouts/shift_guard.hpp"
#include "ui/pages/shift_page_text.hpp"
#include "ui/pages/shift_report_sections.hpp"
#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using application::shift_cash_balance::ShiftCashBalance;
using application::shift_report::SaleCounts;
using application::shift_report::ShiftReport;
using core::Result;
using core::money::format_cop_columbia;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

// Names the area that stays in the printout; the other one gets the "print:hidden" class. Both can
// be on screen together.
enum class PrintTarget { Report, Voucher };

const char* const report_card_class = "rounded-2xl border border-slate-200 bg-white p-4 shadow-sm";
const char* const report_field_class =
    "w-full rounded-xl border border-slate-300 px-3 py-2 text-base text-slate-900 focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500";
const char* const report_error_class =
    "rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700";

// ShiftReads: what the page read of the open shift, in one answer.
struct ShiftReads {
    std::optional<ShiftLocal> shift;  // none: no open shift (or it could not be read)
    LocalReport local;
    std::optional<ShiftReportRemote> remote;
    std::vector<PosExpense> expenses;
    std::vector<PosReceipt> receipts;
    std::vector<ShiftReturnSummary> returns;
    SaleCounts counts;
    // Stays empty when the balance could not be read, and the cash estimate is then not drawn at
    // all.
    std::optional<ShiftCashBalance> balance;
    std::optional<std::string> load_error;  // the failed reads, joined
};

// read_shift: the open shift and then, one after the other, its local sales, the queue's
// counts, the server's report, the expenses, the receipts and the cash balance. A failed
// read leaves its part empty; the sales and the report say why.
Task<Result<ShiftReads>> read_shift(std::shared_ptr<ShiftReport> service) {
    ShiftReads r;
    auto reading = service->active_shift();
    auto active = co_await std::move(reading);
    // Stops before the other reads, nearly all of which need the shift or its id. The answer is
    // still a success, with an empty shift, which the page shows as no open shift.
    if (!active || !*active) co_return r;
    const ShiftLocal s = **active;
    r.shift = s;

    auto listing = service->shift_sales(s.id);
    auto sales = co_await std::move(listing);
    if (sales)
        r.local = LocalReport::from_sales(*sales);
    else
        r.load_error = "No se pudieron leer las ventas locales: " + sales.error().display();

    auto counting = service->sale_counts();
    auto counts = co_await std::move(counting);
    if (counts) r.counts = *counts;

    auto fetching = service->server_report(s.id);
    auto report = co_await std::move(fetching);
    if (report) {
        // Must come before the next line: the returns are copied out while the report is whole,
        // and the report is then moved into the result.
        r.returns = report->returns;
        r.remote = std::move(*report);
    } else {
        std::string text = "Reporte remoto no disponible: " + report.error().display();
        // Appends to an earlier failure instead of replacing it, so failed sales and a failed
        // report read as "first text · second text".
        r.load_error = r.load_error ? *r.load_error + " · " + text : text;
    }

    auto listing_expenses = service->expenses(s.id);
    auto expenses = co_await std::move(listing_expenses);
    if (expenses) r.expenses = std::move(*expenses);

    auto listing_receipts = service->receipts(s.id);
    auto receipts = co_await std::move(listing_receipts);
    if (receipts) r.receipts = std::move(*receipts);

    auto balancing = service->cash_balance(s);
    auto balance = co_await std::move(balancing);
    if (balance) r.balance = *balance;
    co_return r;
}

// flush_and_recount: one upload attempt (its outcome shows in the counts), then the counts.
Task<Result<SaleCounts>> flush_and_recount(std::shared_ptr<ShiftReport> service) {
    // The upload's result is dropped, so a failed attempt still leads to a recount. An error from
    // this task can therefore only come from the counting.
    auto flushing = service->flush_one();
    (void)co_await std::move(flushing);
    auto counting = service->sale_counts();
    co_return co_await std::move(counting);
}

// CloseRequest: the checked close form.
struct CloseRequest {
    core::Decimal counted;
    std::optional<std::string> notes;  // none when blank
};

core::TextResult<CloseRequest> check_close(const std::string& counted_text, const std::string& notes) {
    // An amount that does not parse leaves the function here with the parser's error, before the
    // notes are looked at. The counted cash goes through the same parser as a shift's initial
    // cash.
    CloseRequest request{QM_TRY(core::money::parse_initial_cash(counted_text)), std::nullopt};
    // Whitespace alone counts as no notes; other text is passed on untrimmed.
    if (!core::text::is_blank(notes)) request.notes = notes;
    return request;
}

// figures_of: the report area's figures for what was read, the shop and the cashier now.
ReportFigures figures_of(ShiftReads r, const state::session_state::SessionState& session,
                         core::DateTime now) {
    ReportFigures f;
    // Requires a shift: the optional is dereferenced unchecked. ReportArea keeps to this by
    // testing has_shift before it asks for the figures.
    f.shift = *r.shift;
    // The tenant and cashier are read tracked, so an area that draws these figures follows later
    // session changes. A missing tenant and a blank company name both fall back to "EMPRESA".
    auto tenant = session.tenant_info().get();
    f.company_name =
        tenant && !core::text::is_blank(tenant->company_name) ? tenant->company_name : std::string("EMPRESA");
    auto cashier = session.cashier().get();
    f.cashier_name = cashier ? cashier->display_name : std::string("—");
    f.local = std::move(r.local);
    f.remote = std::move(r.remote);
    f.expenses = std::move(r.expenses);
    f.receipts = std::move(r.receipts);
    f.returns = std::move(r.returns);
    // The totals are computed from the fields of f, after the moves, because those of r have been
    // moved from by now.
    f.expenses_total = expenses_total_of(f.remote, f.expenses);
    f.receipts_total = receipts_total_of(f.receipts);
    f.returns_total = returns_total_of(f.remote, f.returns);
    f.generated_at = now;
    return f;
}

Node amount_line(const char* label, std::string value, bool strong = false) {
    return div(cls(strong ? "flex justify-between gap-3 text-sm font-semibold text-slate-900"
                          : "flex justify-between gap-3 text-sm text-slate-700"),
               span(label), span(cls("tabular-nums"), std::move(value)));
}

// The message is evaluated twice, once to decide whether the box exists and once for its text. The
// empty fallback covers a message that vanishes before the box is removed.
Node MessageBox(const char* classes, toolkit::Fn<std::optional<std::string>()> message) {
    return show(
        [message] { return message().has_value(); },
        [classes, message] { return div(cls(classes), [message] { return message().value_or(""); }); });
}

// The toolbar holds no state of its own: the page passes in what the buttons do and the conditions
// they follow.
struct ToolbarProps {
    toolkit::Fn<void(PrintTarget)> print;
    toolkit::Fn<void()> close;
    toolkit::Fn<bool()> can_close;
    toolkit::Fn<bool()> closing;
};

Node ReportToolbar(ToolbarProps p) {
    return div(
        cls("print:hidden flex flex-wrap items-center gap-2"),
        kit::Button({.label = "← Volver",
                     .on_click = [] { toolkit::router::navigate("/pos"); },
                     .tone = kit::Tone::Secondary,
                     .toolbar = true}),
        h1(cls("mr-auto text-xl font-bold text-slate-900"), "Cierre del día"),
        kit::Button({.label = "Imprimir",
                     .on_click = [print = p.print] { print(PrintTarget::Report); },
                     .tone = kit::Tone::Secondary,
                     .toolbar = true}),
        kit::Button({.label = [closing = p.closing] { return closing() ? "Cerrando…" : "Cerrar turno"; },
                     .on_click = p.close,
                     .disabled = [can_close = p.can_close] { return !can_close(); }}));
}

// UploadGate: why the shift cannot be closed yet (sales waiting to upload), or a warning for
// sales that failed to upload.
Node UploadGate(toolkit::Fn<SaleCounts()> counts, toolkit::Fn<void()> retry) {
    return dynamic([counts, retry] {
        auto c = counts();
        // Waiting sales take precedence over failed ones. With 2 pending, 1 syncing and 4 failed,
        // the notice speaks of 3 sales and offers a retry; the 4 appear once nothing is waiting.
        if (c.pending + c.syncing > 0)
            return div(
                cls("print:hidden flex flex-wrap items-center gap-3 rounded-xl border border-amber-200 "
                    "bg-amber-50 px-4 py-3 text-sm text-amber-800"),
                span(cls("min-w-0 flex-1"),
                     fmt::format("No puedes cerrar el turno. Hay {} ventas pendientes de sincronizar. "
                                 "Verifica tu conexión.",
                                 c.pending + c.syncing)),
                kit::Button({.label = "Reintentar sincronización",
                             .on_click = retry,
                             .tone = kit::Tone::Secondary,
                             .toolbar = true}));
        // Failed sales warn without blocking: the page's can_close looks at pending and syncing
        // alone.
        if (c.failed > 0)
            return div(
                cls("print:hidden rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm "
                    "text-amber-800"),
                fmt::format("Hay {} ventas con error de sincronización. El cierre podría tener descuadre.",
                            c.failed));
        return Node::fragment({});
    });
}

// The inputs write straight into the caller's signals. Nothing is checked while typing;
// check_close does that when the close is requested.
Node CloseForm(Signal<std::string> counted, Signal<std::string> notes) {
    return div(cls(std::string("print:hidden flex flex-col gap-3 ") + report_card_class),
               label(cls("flex flex-col gap-1"),
                     span(cls("text-sm font-medium text-slate-700"), "Efectivo real contado en caja"),
                     input(attr("type", "text"), attr("inputmode", "decimal"),
                           attr("placeholder", "Ej: 150000"), cls(report_field_class), bind_value(counted))),
               label(cls("flex flex-col gap-1"),
                     span(cls("text-sm font-medium text-slate-700"), "Notas del cierre (opcional)"),
                     textarea(attr("rows", "2"), attr("placeholder", "Observaciones…"),
                              cls(report_field_class), bind_value(notes))));
}

// CashEstimate: the drawer's cash as the open shift's balance tells it.
Node CashEstimate(const ShiftCashBalance& b) {
    // The net can be absent, in which case the total reads "—" while the lines above still show
    // their amounts. Expenses of 2000 appear as "-$2.000", and receipts that are not above 0 as
    // "$0".
    auto net = b.net_in_drawer();
    return div(
        cls("print:hidden flex flex-col gap-1 rounded-xl border border-indigo-100 bg-indigo-50 px-4 py-3"),
        span(cls("text-sm font-semibold text-indigo-900"), "Efectivo estimado en caja (turno abierto)"),
        amount_line("Base inicial", format_cop_columbia(b.initial_cash)),
        amount_line("+ Ventas en efectivo", format_cop_columbia(b.cash_sales)),
        amount_line("+ Cobros", money_or_zero(b.receipts)), amount_line("- Gastos", money_minus(b.expenses)),
        amount_line("Total estimado", net ? format_cop_columbia(*net) : std::string("—"), true));
}

// The area is hidden from paper unless the voucher is the print target, and its buttons never
// print.
Node VoucherArea(Signal<std::optional<PosShiftCloseVoucher>> voucher, Signal<PrintTarget> print_target,
                 toolkit::Fn<void(PrintTarget)> print) {
    return div(
        attr("id", shift_close_voucher_print_area_id),
        cls(std::string("flex flex-col gap-3 ") + report_card_class),
        class_if("print:hidden", [print_target] { return print_target.get() != PrintTarget::Voucher; }),
        dynamic([voucher] {
            auto v = voucher.get();
            return v ? CloseVoucherDetails(*v) : Node::fragment({});
        }),
        div(cls("print:hidden flex flex-wrap gap-2"),
            kit::Button({.label = "Imprimir voucher", .on_click = [print] { print(PrintTarget::Voucher); }}),
            kit::Button({.label = "Volver al inicio",
                         .on_click = [] { toolkit::router::navigate("/shift"); },
                         .tone = kit::Tone::Secondary,
                         .toolbar = true})));
}

struct ReportAreaProps {
    toolkit::Fn<bool()> loading;
    toolkit::Fn<bool()> has_shift;
    toolkit::Fn<ReportFigures()> figures;
    Signal<PrintTarget> print_target;
};

Node ReportArea(ReportAreaProps p) {
    return div(attr("id", shift_report_print_area_id), cls(report_card_class),
               class_if("print:hidden", [t = p.print_target] { return t.get() != PrintTarget::Report; }),
               dynamic([p] {
                   // Loading is tested first, since a read that has not finished has no shift
                   // either and would be announced as no open shift. The shift test must in turn
                   // precede the figures, which cannot be built without one.
                   if (p.loading())
                       return toolkit::dom::p(cls("text-sm text-slate-500"), "Cargando reporte del turno…");
                   if (!p.has_shift())
                       return toolkit::dom::p(cls("text-sm text-slate-600"),
                                              "No hay un turno abierto para reportar.");
                   return ReportSections(p.figures());
               }));
}

using Reads = toolkit::async::Resource<int, Result<ShiftReads>>;

// recounting: one more upload attempt; its counts replace those read.
toolkit::async::Action<Result<SaleCounts>> recounting(std::shared_ptr<ShiftReport> service, Reads reads) {
    // Updates the counts inside the finished read instead of running read_shift again, so the
    // report's other figures stay as they were.
    return toolkit::async::action([service] { return flush_and_recount(service); },
                                  [reads](const Result<SaleCounts>& c) {
                                      // A failed recount changes nothing: the old counts, and the
                                      // block on closing that follows from them, remain.
                                      if (!c) return;
                                      auto now = reads.value();
                                      // Without an earlier answer there is nothing to put the
                                      // counts into.
                                      if (!now) return;
                                      now->counts = *c;
                                      reads.set_value(std::move(*now));
                                  });
}

// printer: prints the area of a target. The print rules show every print area: the one not
// asked for leaves the printout. The dialog opens after the handler's updates reached the
// document, so it is left to run on its own after the handler.
toolkit::Fn<void(PrintTarget)> printer(Signal<PrintTarget> print_target) {
    auto printing = toolkit::async::jobs([]() -> Task<void> {
        toolkit::web::page().print();
        co_return;
    });
    return [print_target, printing](PrintTarget target) {
        // The target is set before the job starts. In the other order the dialog could open with
        // the previous area still selected, such as the report when the voucher was asked for.
        print_target.set(target);
        printing.run();
    };
}

// ShiftCash: the open shift's cash estimate, once its balance is read.
Node ShiftCash(Reads reads) {
    // A failed read, no open shift and an unread balance all come out as empty, and the estimate
    // then takes no space.
    auto balance = [reads] {
        return reads.with_value([](const auto& r) { return r ? r->balance : std::nullopt; });
    };
    return dynamic([balance] {
        auto b = balance();
        return b ? CashEstimate(*b) : Node::fragment({});
    });
}

// LoadError: the reads that failed.
Node LoadError(Reads reads) {
    return MessageBox(report_error_class, [reads] {
        return reads.with_value([](const auto& r) { return r ? r->load_error : std::nullopt; });
    });
}

}  // namespace

Node ShiftReportPageBody() {
    auto ctx = state::app_state::expect_pos_context();
    auto clock = state::app_state::expect_clock();
    // The hold may be absent when no guard provides it, so each use below tests it first.
    auto hold = toolkit::reactive::use_context<layouts::ShiftGuardHold>();
    auto service = application::services::use_service<ShiftReport>();
    // The constant key never changes, so the shift is not read again by itself. After a close the
    // page still holds what it read, which keeps the report on screen beside the voucher.
    auto reads = toolkit::async::resource([] { return 0; }, [service](int) { return read_shift(service); });
    // Also serves as the closed flag: once set, it hides the close form, disables the close button
    // and brings up the voucher area.
    auto voucher = create_signal<std::optional<PosShiftCloseVoucher>>(std::nullopt);
    // Starts on the report, so printing from the browser's own menu before any button is used
    // leaves the report in the printout.
    auto print_target = create_signal(PrintTarget::Report);
    kit::Form form;
    auto counted_text = form.field();
    auto notes = form.field();

    auto shift = [reads] {
        return reads.with_value([](const auto& r) { return r ? r->shift : std::nullopt; });
    };
    auto counts = [reads] {
        return reads.with_value([](const auto& r) { return r ? r->counts : SaleCounts{}; });
    };

    auto closing = toolkit::async::action(
        [service](core::Uuid id, core::Decimal counted, std::optional<std::string> note) {
            return service->close_shift(id, counted, std::move(note));
        },
        [ctx, hold, voucher, form](const Result<PosShiftCloseVoucher>& closed) {
            if (closed) {
                // The hold is already set at this point, so the guard does not take the page away
                // when the session loses its shift.
                ctx.session.mark_shift_closed();
                voucher.set(*closed);
            } else {
                form.fail("Error al cerrar: " + closed.error().display());
                // The shift was not reported closed, so the guard gets its normal control back.
                // The form keeps its text for another try.
                if (hold) hold->held.set(false);
            }
        });
    auto close = [=] {
        // Ignores a second click while a close is in flight, so one shift is not sent twice.
        if (closing.pending()) return;
        form.clear_error();
        auto s = shift();
        if (!s) return;
        auto request = form.accept(check_close(counted_text.get_untracked(), notes.get_untracked()));
        // A rejected form returns before the hold is set. The hold is thus taken only when a close
        // really starts, and the action's failure callback can be relied on to release it.
        if (!request) return;
        // The close takes the shift away under the guard; the voucher must stay on screen.
        if (hold) hold->held.set(true);
        closing.run(s->id, request->counted, request->notes);
    };
    auto recount = recounting(service, reads);
    auto print = printer(print_target);
    auto figures = [reads, ctx, clock] {
        // The empty fallback has no shift, which figures_of cannot accept; it is ReportArea's
        // has_shift test that keeps this from being called then. The clock is read at each
        // evaluation, so generated_at is the time the figures were built.
        return figures_of(reads.value().value_or(ShiftReads{}), ctx.session, clock());
    };

    return div(
        cls("mx-auto flex w-full max-w-3xl flex-col gap-4 p-4 md:p-6"),
        ReportToolbar({.print = print,
                       .close = close,
                       .can_close =
                           [=] {
                               // All four conditions are needed: no close in flight, a shift that
                               // was read, no voucher yet, and nothing waiting. A single sale
                               // still syncing keeps the button disabled.
                               auto c = counts();
                               return !closing.pending() && shift().has_value() &&
                                      !voucher.get().has_value() && c.pending + c.syncing == 0;
                           },
                       .closing = [closing] { return closing.pending(); }}),
        UploadGate(counts, [recount] { recount.run(); }),
        show([=] { return shift().has_value() && !voucher.get().has_value(); },
             [counted_text, notes] { return CloseForm(counted_text, notes); }),
        MessageBox("print:hidden rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700",
                   [form] { return form.error(); }),
        ShiftCash(reads), LoadError(reads),
        show([voucher] { return voucher.get().has_value(); },
             [=] { return VoucherArea(voucher, print_target, print); }),
        ReportArea({.loading = [reads] { return reads.loading(); },
                    .has_shift = [shift] { return shift().has_value(); },
                    .figures = figures,
                    .print_target = print_target}));
}

// The layout is tested once, when the page is built, so a later change of size does not switch it.
// The compact form wraps the same body in a full-height container that scrolls by itself.
Node ShiftReportPage() {
    if (!platform::is_compact_layout()) return ShiftReportPageBody();
    return div(cls("pos-compact-page h-full min-h-0"),
               div(cls("pos-compact-scroll h-full overflow-y-auto"), ShiftReportPageBody()));
}

}  // namespace quillmark_ui::ui::pages

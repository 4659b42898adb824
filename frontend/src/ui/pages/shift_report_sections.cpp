/*
 * Turns close-of-day figures into display nodes, computing only sums and small cash formulas along
 * the way. The total helpers settle expenses, returns and receipts. Their results belong in
 * ReportFigures before ReportSections runs, because the sections print those totals as given and
 * don't add up the lists again. ReportSections hands the same figures to each section builder,
 * which formats amounts and stacks them through a few private row helpers. The close voucher takes
 * a separate path: its values come straight from the voucher and share only the row helpers and
 * the breakdown table. Nothing is kept between calls, so new figures need a new call.
 */
#include "ui/pages/shift_report_sections.hpp"

#include <fmt/format.h>

#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/pages/shift_open_page.hpp"
#include "ui/pages/shift_page_text.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using core::money::format_cop_columbia;

namespace {

// Decimal addition yields a result that may hold no value. In that case the left operand is
// returned, so a running sum keeps what it had and goes on without that amount.
Decimal plus(const Decimal& a, const Decimal& b) {
    auto r = a + b;
    return r ? *r : a;
}
// Same fallback as plus: when the subtraction gives no value, the amount before it is returned.
Decimal minus(const Decimal& a, const Decimal& b) {
    auto r = a - b;
    return r ? *r : a;
}

// Text of only blanks counts as missing, so a row never shows an empty description. Text that
// passes is returned as it is, without trimming.
std::string or_text(const std::optional<std::string>& s, const char* fallback) {
    return s && !core::text::is_blank(*s) ? *s : std::string(fallback);
}
// The leading space is part of the result, so callers append it directly: "R-12" becomes "
// (R-12)", while a missing or blank reference adds nothing and leaves no stray space.
std::string in_parens(const std::optional<std::string>& s) {
    return s && !core::text::is_blank(*s) ? " (" + *s + ")" : std::string();
}

// The label may wrap and shrink while the amount keeps its width, so a long description can't push
// the figure out of line. whitespace-pre-wrap also preserves the double spaces that callers put
// after the time, which HTML would otherwise collapse into one.
Node row(std::string label, std::string value, const char* classes = "text-slate-800") {
    return div(cls("flex justify-between gap-3 text-sm"),
               span(cls("text-slate-600 whitespace-pre-wrap break-words min-w-0"), std::move(label)),
               span(cls(std::string("shrink-0 tabular-nums ") + classes), std::move(value)));
}
// Used for totals: the top border sets the line off from the rows summed above it.
Node strong_row(std::string label, std::string value) {
    return div(cls("flex justify-between gap-3 text-sm font-semibold border-t border-slate-200 pt-1 mt-1"),
               span(cls("text-slate-800"), std::move(label)),
               span(cls("shrink-0 tabular-nums text-slate-900"), std::move(value)));
}
Node empty_text(const char* text) {
    return p(cls("text-sm text-slate-500"), text);
}
Node section(Node title, Node body) {
    return div(cls("flex flex-col gap-1 border-t border-dashed border-slate-300 pt-3"), std::move(title),
               std::move(body));
}

}  // namespace

Decimal expenses_total_of(const std::optional<ShiftReportRemote>& remote,
                          const std::vector<PosExpense>& list) {
    // A server total of zero falls through to the list, so expenses known here still count when
    // the server reports none. With a server total of 0 and amounts of 20000 and 15000 the result
    // is 35000; with a server total of 50000 the list is ignored.
    if (remote && remote->expenses_total.is_positive()) return remote->expenses_total;
    Decimal sum;
    for (const auto& e : list) sum = plus(sum, e.amount);
    return sum;
}

Decimal returns_total_of(const std::optional<ShiftReportRemote>& remote,
                         const std::vector<ShiftReturnSummary>& list) {
    // Same rule as expenses_total_of: only a figure above zero replaces the local sum.
    if (remote && remote->returns_total.is_positive()) return remote->returns_total;
    Decimal sum;
    for (const auto& r : list) sum = plus(sum, r.amount);
    return sum;
}

Decimal receipts_total_of(const std::vector<PosReceipt>& list) {
    Decimal sum;
    for (const auto& r : list) sum = plus(sum, r.amount);
    return sum;
}

// The opening time is taken from the local shift even when a server report is present. Both names
// are printed unchecked, so their fallbacks must already be filled in.
Node ReportHeader(const ReportFigures& f) {
    return div(cls("flex flex-col items-center gap-0.5 text-center"),
               span(cls("text-base font-bold text-slate-900 break-words"), f.company_name),
               span(cls("text-sm font-semibold text-slate-800"), "Reporte de cierre de caja"),
               span(cls("text-xs text-slate-600 break-words"), "Cajero: " + f.cashier_name),
               span(cls("text-xs text-slate-600"), "Apertura: " + format_shift_opened_at(f.shift.opened_at)));
}

Node SectionTitle(std::string text) {
    return h3(cls("text-xs font-bold uppercase tracking-wide text-slate-700"), std::move(text));
}

Node CashRows(const ReportFigures& f) {
    // The opening cash of the local shift wins when it is above zero; otherwise the server's value
    // is used, and without a server report it is zero.
    Decimal initial = f.shift.initial_cash.is_positive() ? f.shift.initial_cash
                      : f.remote                         ? f.remote->initial_cash
                                                         : Decimal();
    Decimal cash = resolve_payment_totals(f.local, f.remote).cash;
    // Opening cash plus cash sales plus receipts minus expenses: 100000 + 250000 + 40000 - 30000
    // gives 360000. Only the cash class of the sales enters, since cards and transfers don't reach
    // the drawer.
    Decimal net = minus(plus(plus(initial, cash), f.receipts_total), f.expenses_total);
    return section(SectionTitle("Movimiento de caja"),
                   div(cls("flex flex-col gap-1"), row("Base inicial de caja", format_cop_columbia(initial)),
                       row("+ Ventas en efectivo", format_cop_columbia(cash)),
                       row("+ Cobros del turno", money_or_zero(f.receipts_total)),
                       row("- Gastos del turno", money_minus(f.expenses_total)),
                       strong_row("Efectivo neto en caja", format_cop_columbia(net))));
}

Node ExpensesRows(const std::vector<PosExpense>& expenses, const Decimal& total) {
    // Both conditions are needed: the total may come from the server while the local list is
    // empty. Then the section shows just the total row instead of claiming there were no expenses.
    if (expenses.empty() && !total.is_positive())
        return section(SectionTitle("Gastos del turno"),
                       empty_text("No hay gastos registrados en este turno."));
    std::vector<Node> rows;
    rows.reserve(expenses.size());
    for (const auto& e : expenses)
        rows.push_back(row(fmt::format("{}  {}{}", format_hm_utc(e.voucher_date),
                                       or_text(e.description, "Gasto"), in_parens(e.reference)),
                           "-" + format_cop_columbia(e.amount)));
    rows.push_back(strong_row("Total gastos", money_minus(total)));
    return section(SectionTitle("Gastos del turno"),
                   div(cls("flex flex-col gap-1"), Node::fragment(std::move(rows))));
}

Node ReceiptsRows(const std::vector<PosReceipt>& receipts, const Decimal& total) {
    if (receipts.empty() && !total.is_positive())
        return section(SectionTitle("Cobros del turno"),
                       empty_text("No hay cobros registrados en este turno."));
    std::vector<Node> rows;
    for (const auto& r : receipts) {
        rows.push_back(row(
            fmt::format("{}  {} — {}{}", format_hm_utc(r.voucher_date), or_text(r.customer_name, "Cliente"),
                        or_text(r.description, "Cobro"), in_parens(r.reference)),
            format_cop_columbia(r.amount)));
        // The invoices a receipt was applied to go on an indented line of their own below its row;
        // a receipt without any gets no such line.
        if (!r.applied_invoices.empty()) {
            std::string numbers;
            // The separator is left out while the string is still empty, so two invoices give "A1,
            // A2" with no leading comma.
            for (const auto& a : r.applied_invoices)
                numbers += (numbers.empty() ? "" : ", ") + a.invoice_number;
            rows.push_back(p(cls("text-xs text-slate-500 break-words pl-4"), "Aplicado a: " + numbers));
        }
    }
    rows.push_back(strong_row("Total cobros", money_or_zero(total)));
    return section(SectionTitle("Cobros del turno"),
                   div(cls("flex flex-col gap-1"), Node::fragment(std::move(rows))));
}

Node ReturnsRows(const std::vector<ShiftReturnSummary>& returns, const Decimal& total) {
    if (returns.empty() && !total.is_positive())
        return section(SectionTitle("Devoluciones del turno"),
                       empty_text("No hay devoluciones registradas en este turno."));
    std::vector<Node> rows;
    for (const auto& r : returns) {
        // The arrow and the invoice number are added together or not at all, so a return without
        // an invoice doesn't end in a dangling arrow.
        std::string invoice = r.invoice_number && !core::text::is_blank(*r.invoice_number)
                                  ? " → " + *r.invoice_number
                                  : std::string();
        rows.push_back(row(fmt::format("{}  {} — {}{}", format_hm_utc(r.created_at), r.return_number,
                                       r.customer_name, invoice),
                           "-" + format_cop_columbia(r.amount)));
    }
    rows.push_back(strong_row("Total devoluciones", money_minus(total)));
    return section(SectionTitle("Devoluciones del turno"),
                   div(cls("flex flex-col gap-1"), Node::fragment(std::move(rows))));
}

Node SummaryRows(const ReportFigures& f) {
    // This flag picks the source of the sales count and grand total and the wording of the note.
    // f.remote is dereferenced wherever it is true, so it must be true only when a report is
    // present.
    const bool remote = use_remote_totals(f.remote);
    ClassTotals t = resolve_payment_totals(f.local, f.remote);
    // Opening cash is not part of this figure, unlike the net in CashRows. With cash sales of
    // 250000, receipts of 40000 and expenses of 30000 it is 260000, and CashRows adds the base on
    // top.
    Decimal estimated = minus(plus(t.cash, f.receipts_total), f.expenses_total);
    std::vector<Node> rows;
    rows.push_back(row("Ventas (cantidad)", std::to_string(remote ? f.remote->sales_count : f.local.sales)));
    rows.push_back(row("Efectivo", format_cop_columbia(t.cash)));
    rows.push_back(row("Tarjeta", format_cop_columbia(t.card)));
    rows.push_back(row("Transferencia", format_cop_columbia(t.transfer)));
    rows.push_back(row("Otros", format_cop_columbia(t.other)));
    rows.push_back(strong_row("Total ventas",
                              format_cop_columbia(remote ? f.remote->grand_total : f.local.grand_total())));
    rows.push_back(row("+ Cobros", format_cop_columbia(f.receipts_total)));
    rows.push_back(row("- Gastos", money_minus(f.expenses_total)));
    rows.push_back(row("- Devoluciones", money_minus(f.returns_total)));
    rows.push_back(strong_row("Efectivo estimado en caja", format_cop_columbia(estimated)));
    // Upload counts come from the local figures even when the totals above are the server's.
    rows.push_back(row("Sincronizadas / pendientes / fallidas",
                       fmt::format("{} / {} / {}", f.local.uploaded, f.local.not_uploaded, f.local.failed)));
    // A report can be present without its totals being used, so the note tells the reader which
    // source the figures have. Voids and returns are appended only when their count is above zero,
    // under either wording.
    if (f.remote) {
        std::string note = remote ? "Totales confirmados por el servidor."
                                  : "Servidor sin ventas registradas aún; totales locales.";
        if (f.remote->voids_count > 0)
            note += fmt::format(" · {} anulaciones ({})", f.remote->voids_count,
                                format_cop_columbia(f.remote->voids_total));
        if (f.remote->returns_count > 0)
            note += fmt::format(" · {} devoluciones ({})", f.remote->returns_count,
                                format_cop_columbia(f.remote->returns_total));
        rows.push_back(p(cls("text-xs text-slate-500 pt-1"), note));
    }
    return section(SectionTitle("Resumen final"),
                   div(cls("flex flex-col gap-1"), Node::fragment(std::move(rows))));
}

// An empty list would leave a title with nothing under it, so both callers check for that first.
Node PaymentBreakdownTable(const std::vector<PaymentBreakdownItem>& lines) {
    std::vector<Node> rows;
    for (const auto& line : lines) {
        std::string label = payment_method_label(line);
        // A count of zero is left out of the label rather than shown as "0 pagos".
        if (line.payment_count > 0) label += fmt::format("  {} pagos", line.payment_count);
        rows.push_back(row(std::move(label), format_cop_columbia(line.amount)));
    }
    return section(SectionTitle("Resumen por forma de pago"),
                   div(cls("flex flex-col gap-1"), Node::fragment(std::move(rows))));
}

Node ReportSections(const ReportFigures& f) {
    // Day, month, hour and minute are padded to two digits, as in "05/03/2024 09:07 UTC". The time
    // is the one stored in the figures, not the moment of rendering.
    auto d = f.generated_at.date();
    std::string generated = fmt::format("Generado: {:02d}/{:02d}/{} {:02d}:{:02d} UTC", d.day, d.month,
                                        d.year, f.generated_at.hour(), f.generated_at.minute());
    // The breakdown has no local counterpart here, so it appears only when the server sent lines;
    // otherwise an empty fragment fills its place and renders nothing.
    return div(
        cls("flex flex-col gap-3"), ReportHeader(f), CashRows(f), ExpensesRows(f.expenses, f.expenses_total),
        ReceiptsRows(f.receipts, f.receipts_total), ReturnsRows(f.returns, f.returns_total), SummaryRows(f),
        f.remote && !f.remote->payment_breakdown.empty() ? PaymentBreakdownTable(f.remote->payment_breakdown)
                                                         : Node::fragment({}),
        p(cls("text-xs text-slate-500 text-center pt-2"), generated));
}

// Every amount, including the expected cash and the difference, is printed as the voucher holds
// it. Recomputing them here could make the printout disagree with the recorded close.
Node CloseVoucherDetails(const PosShiftCloseVoucher& v) {
    // Blank names are treated like missing ones, so the register and cashier labels always have
    // something after them.
    auto or_dash = [](const std::optional<std::string>& s) {
        return s && !core::text::is_blank(*s) ? *s : std::string("—");
    };
    return div(cls("flex flex-col gap-2"),
               div(cls("flex items-start justify-between gap-3"),
                   div(cls("flex flex-col min-w-0"),
                       span(cls("text-xs uppercase tracking-wide text-slate-500"), "Voucher de cierre"),
                       span(cls("text-lg font-bold text-slate-900 break-words"), v.voucher_number),
                       span(cls("text-xs text-slate-600 break-words"),
                            "Caja: " + or_dash(v.register_name) + " · Cajero: " + or_dash(v.cashier_name))),
                   span(cls("shrink-0 rounded-full border border-slate-300 px-2 py-0.5 text-xs font-semibold "
                            "text-slate-700"),
                        square_status_label(v.square_status))),
               div(cls("flex flex-col gap-1"), row("Efectivo ventas", format_cop_columbia(v.cash_sales)),
                   row("Tarjeta", format_cop_columbia(v.card_sales)),
                   row("Transferencia", format_cop_columbia(v.transfer_sales)),
                   row("Otros", format_cop_columbia(v.other_sales)),
                   strong_row("Total", format_cop_columbia(v.total_sales)),
                   row("Base + efectivo esperado", format_cop_columbia(v.expected_cash)),
                   row("Efectivo contado", format_cop_columbia(v.actual_cash)),
                   strong_row("Diferencia", format_cop_columbia(v.discrepancy))),
               v.payment_breakdown.empty() ? Node::fragment({}) : PaymentBreakdownTable(v.payment_breakdown));
}

}  // namespace quillmark_ui::ui::pages

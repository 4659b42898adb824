/*
 * Shows the register's recent shift closings and, for the one picked, a printable voucher with the
 * sales of its shift. One signal, the selected voucher, drives the page: empty shows the list,
 * filled shows the card, and its shift id is also the source that makes the sales resource load.
 * The vouchers resource has a constant source, so it loads again only when asked to. Printing
 * prints the page itself, so the blocks around the card carry "print:hidden", and a new block
 * outside the card needs it too.
 */
#include "ui/pages/shift_history_page.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "application/app_env.hpp"
#include "application/services.hpp"
#include "application/shift_records.hpp"
#include "core/ascii.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "toolkit/web/page.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/shift_open_page.hpp"
#include "ui/pages/shift_page_text.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using application::shift_records::ShiftRecords;
using core::Result;
using core::money::format_cop_columbia;
using domain::invoice::PaymentBreakdownItem;
using domain::invoice::ShiftInvoiceSummary;
using domain::voucher::PosShiftCloseVoucher;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_signal;

namespace {

// The window asked of the records, 14 * 24 * 3600 = 1209600 seconds back from now. The subtitle
// and the empty-list message spell out the 14 days themselves and must be changed along with it.
constexpr std::int64_t history_days = 14;

// A blank text gets the dash as well as a missing one, so a label is not left with nothing after
// it.
std::string or_dash(const std::optional<std::string>& s) {
    return s && !core::text::is_blank(*s) ? *s : std::string("—");
}

std::string local_closed_at(const core::DateTime& at) {
    return format_shift_opened_at(to_local_zone(at));
}

// ASCII case is ignored here, so "VOID" and "void" both mark an annulment.
bool is_void(const std::string& entry_type) {
    return core::ascii::iequals(entry_type, "void");
}

Node money_row(const char* label, const core::Decimal& amount, bool strong = false) {
    return kit::SummaryRow({.label = label,
                            .value = format_cop_columbia(amount),
                            .emphasis = strong ? kit::Emphasis::Strong : kit::Emphasis::Plain});
}

// Builds one row of the list as a whole-width button. The row knows nothing of the selection: the
// caller's `select` runs on the click and decides what opens.
Node VoucherListItem(const PosShiftCloseVoucher& v, toolkit::Fn<void()> select) {
    std::string meta = fmt::format("{} · {} · {}", local_closed_at(v.closed_at),
                                   square_status_label(v.square_status), or_dash(v.cashier_name));
    if (v.is_forced_close) meta += " · Forzado";
    return button(
        attr("type", "button"),
        cls("flex w-full flex-col gap-1 rounded-xl border border-slate-200 bg-white px-4 py-3 text-left "
            "shadow-sm hover:border-indigo-300 hover:bg-indigo-50"),
        on("click", std::move(select)),
        div(cls("flex items-center justify-between gap-3"),
            span(cls("font-semibold text-slate-900 break-words"), v.voucher_number),
            span(cls("tabular-nums font-semibold text-slate-900"), format_cop_columbia(v.total_sales))),
        span(cls("text-xs text-slate-500 break-words"), meta));
}

// Builds the voucher from the values stored in it: the totals are shown as they were recorded at
// the close and nothing is summed again here. The outer element carries the print area id, and the
// reprint button is hidden on paper.
Node VoucherCard(const PosShiftCloseVoucher& v) {
    return div(
        attr("id", shift_history_print_area_id),
        cls("flex flex-col gap-3 rounded-2xl border border-slate-200 bg-white p-4 shadow-sm print:border-0 "
            "print:shadow-none"),
        div(cls("flex items-start justify-between gap-3"),
            div(cls("flex min-w-0 flex-col"),
                span(cls("text-xs uppercase tracking-wide text-slate-500"), "Voucher de cierre"),
                span(cls("text-lg font-bold text-slate-900 break-words"), v.voucher_number),
                span(cls("text-xs text-slate-600"), "Cerrado: " + local_closed_at(v.closed_at)),
                span(cls("text-xs text-slate-600 break-words"),
                     "Caja: " + or_dash(v.register_name) + " · Cajero: " + or_dash(v.cashier_name)),
                v.is_forced_close
                    ? span(cls("text-xs font-semibold text-amber-700"), "Cierre forzado (administración)")
                    : Node::fragment({})),
            span(cls("shrink-0 rounded-full border border-slate-300 px-2 py-0.5 text-xs font-semibold "
                     "text-slate-700"),
                 square_status_label(v.square_status))),
        div(cls("flex flex-col gap-1"), money_row("Efectivo ventas", v.cash_sales),
            money_row("Tarjeta", v.card_sales), money_row("Transferencia", v.transfer_sales),
            money_row("Otros", v.other_sales), money_row("Total", v.total_sales, true),
            money_row("Efectivo esperado", v.expected_cash), money_row("Efectivo contado", v.actual_cash),
            money_row("Diferencia", v.discrepancy, true)),
        HistoryPaymentBreakdown(v.payment_breakdown),
        div(cls("print:hidden"), kit::Button({.label = "Reimprimir",
                                              .on_click = [] { toolkit::web::page().print(); },
                                              .tone = kit::Tone::Secondary,
                                              .toolbar = true})));
}

}  // namespace

// Stands outside the unnamed namespaces because it is declared in an included header; VoucherCard,
// above, already calls it through that declaration.
Node HistoryPaymentBreakdown(const std::vector<PaymentBreakdownItem>& items) {
    // An empty fragment leaves out the heading and the dashed rule too, so a voucher without a
    // breakdown shows no empty section.
    if (items.empty()) return Node::fragment({});
    std::vector<Node> rows;
    rows.reserve(items.size());
    for (const auto& item : items)
        rows.push_back(div(cls("flex justify-between gap-3 text-sm text-slate-700"),
                           span(cls("break-words min-w-0"), item.payment_method_name),
                           span(cls("shrink-0 tabular-nums"), format_cop_columbia(item.amount))));
    return div(cls("flex flex-col gap-1 border-t border-dashed border-slate-300 pt-2"),
               span(cls("text-xs font-bold uppercase tracking-wide text-slate-700"), "Formas de pago"),
               Node::fragment(std::move(rows)));
}

namespace {

// SalesOfShift: the sales of the voucher's shift, as its own resource answers them.
Node SalesOfShift(toolkit::Fn<bool()> loading,
                  toolkit::Fn<std::optional<std::vector<ShiftInvoiceSummary>>()> sales) {
    // The frame and the title are built once; the inner block reads the two callables and is
    // rebuilt as their answers change. That is why the caller passes functions and not values.
    return div(
        cls("print:hidden flex flex-col gap-2 rounded-2xl border border-slate-200 bg-white p-4 "
            "shadow-sm"),
        h2(cls("text-sm font-semibold text-slate-900"), "Ventas del turno"), dynamic([loading, sales] {
            // Tested before the list, so a shift whose sales are still on their way does not read
            // as one without sales.
            if (loading()) return p(cls("text-sm text-slate-500"), "Cargando ventas…");
            auto list = sales().value_or(std::vector<ShiftInvoiceSummary>{});
            if (list.empty()) return p(cls("text-sm text-slate-500"), "Sin ventas registradas.");
            std::vector<Node> lines;
            lines.reserve(list.size());
            for (const auto& inv : list) {
                // One test decides both the red colour and the "(anulación)" suffix, so an
                // annulled entry can still be told apart without colour. The amount is printed as
                // it comes, with no change of sign.
                const bool annul = is_void(inv.entry_type);
                lines.push_back(div(
                    cls(annul ? "flex justify-between gap-3 text-sm text-red-600"
                              : "flex justify-between gap-3 text-sm text-slate-700"),
                    span(cls("min-w-0 break-words"), format_hm_utc(to_local_zone(inv.created_at)) + " · " +
                                                         inv.invoice_number + (annul ? " (anulación)" : "")),
                    span(cls("shrink-0 tabular-nums"), format_cop_columbia(inv.total))));
            }
            return div(cls("flex flex-col gap-1"), Node::fragment(std::move(lines)));
        }));
}

}  // namespace

// Wires the page together: it takes the context, the clock and the records service, creates the
// selection and the two resources, and returns the heading, the error box and the block that
// switches between list and card. The closures below capture by value because they run long after
// this function has returned.
Node ShiftHistoryPage() {
    auto ctx = state::app_state::expect_pos_context();
    auto clock = state::app_state::expect_clock();
    auto records = application::services::use_service<ShiftRecords>();
    // Holds a copy of the whole voucher, not its position in the list. "Actualizar" can therefore
    // replace the list while a card is open and the card keeps its figures.
    auto selected = create_signal<std::optional<PosShiftCloseVoucher>>(std::nullopt);

    // The register's vouchers of the last 14 days, asked at mount and by "Actualizar".
    auto vouchers =
        resource([] { return 0; },
                 [ctx, clock, records](int) {
                     // Read without subscribing: a change of session does not load the list again
                     // by itself, but the next load uses the session of that moment.
                     auto session = ctx.session.cashier().get_untracked();
                     // The clock is read inside the loader, so each refresh moves both ends of the
                     // window up to the present.
                     const core::DateTime to = clock();
                     // Without a cashier session no register is passed on.
                     return records->close_vouchers(to.plus_seconds(-history_days * 24 * 3600), to,
                                                    session ? session->register_id : std::nullopt);
                 });
    // The sales of the selected voucher's shift: an answer for an earlier selection is dropped.
    auto sales = resource(
        [selected] {
            // Only the shift id is handed on, since the loader needs nothing else of the voucher.
            // Going back to the list makes it empty.
            return selected.with(
                [](const auto& v) { return v ? std::optional(v->pos_shift_id) : std::nullopt; });
        },
        [records](std::optional<core::Uuid> shift_id) -> Task<Result<std::vector<ShiftInvoiceSummary>>> {
            // With nothing selected the loader answers at once with an empty list and makes no
            // request.
            if (!shift_id)
                return toolkit::async::ready(
                    Result<std::vector<ShiftInvoiceSummary>>(std::vector<ShiftInvoiceSummary>{}));
            return records->shift_sales(*shift_id);
        });

    auto list = [=] {
        // Checked first, so the message about no closings does not appear while the first answer,
        // or a refreshed one, is awaited.
        if (vouchers.loading()) return p(cls("print:hidden text-sm text-slate-500"), "Cargando historial…");
        auto all = vouchers.value().value_or(std::vector<PosShiftCloseVoucher>{});
        if (all.empty())
            return p(cls("print:hidden text-sm text-slate-500"), "No hay cierres en los últimos 14 días.");
        std::vector<Node> items;
        items.reserve(all.size());
        // Each row's click handler keeps its own copy of the voucher, because `all` is gone by the
        // time the cashier clicks.
        for (const auto& item : all)
            items.push_back(VoucherListItem(item, [selected, item] { selected.set(item); }));
        return div(cls("print:hidden flex flex-col gap-2"), Node::fragment(std::move(items)));
    };
    // Takes the voucher by reference only to build the nodes. The sales are passed as callables,
    // so their arrival redraws the sales block and not the voucher card beside it.
    auto detail = [=](const PosShiftCloseVoucher& v) {
        return div(
            cls("flex flex-col gap-3"),
            div(cls("print:hidden"), kit::Button({.label = "← Volver al listado",
                                                  .on_click = [selected] { selected.set(std::nullopt); },
                                                  .tone = kit::Tone::Secondary})),
            VoucherCard(v),
            SalesOfShift([sales] { return sales.loading(); }, [sales] { return sales.value(); }));
    };

    return div(cls("mx-auto flex w-full max-w-3xl flex-col gap-4 p-4 md:p-6"),
               div(cls("print:hidden"),
                   kit::PageHeading(
                       {.title = "Historial de cierres",
                        .subtitle = "Últimos 14 días de esta caja",
                        .actions = {kit::Button({.label = "Actualizar",
                                                 .on_click = [vouchers] { vouchers.refetch(); },
                                                 .tone = kit::Tone::Secondary}),
                                    kit::Button({.label = "Volver",
                                                 .on_click = [] { toolkit::router::navigate("/shift"); },
                                                 .tone = kit::Tone::Secondary})}})),
               div(cls("print:hidden"), kit::ErrorBox([vouchers] {
                       // Shows a failed load of the vouchers; with no error the box receives no
                       // text.
                       auto e = vouchers.error();
                       return e ? std::optional<std::string>(e->display()) : std::nullopt;
                   })),
               dynamic([=] {
                   // Reading the signal here ties this block to the selection: picking a row swaps
                   // the list for the card, and "Volver al listado" clears the signal and brings
                   // the list back. The heading and the error box lie outside and stay in place.
                   auto v = selected.get();
                   return v ? detail(*v) : list();
               }));
}

}  // namespace quillmark_ui::ui::pages

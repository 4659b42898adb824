#include "ui/pages/shift_history_page.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "application/app_env.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "toolkit/web/page.hpp"
#include "ui/pages/shift_open_page.hpp"
#include "ui/pages/shift_page_text.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using core::money::format_cop_columbia;
using domain::invoice::PaymentBreakdownItem;
using domain::invoice::ShiftInvoiceSummary;
using domain::voucher::PosShiftCloseVoucher;
using toolkit::async::Task;
using toolkit::reactive::create_signal;

namespace {

constexpr std::int64_t history_days = 14;

const char* const history_button_class =
    "rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm font-medium text-slate-700 "
    "hover:bg-slate-50";

std::string or_dash(const std::optional<std::string>& s) {
    return s && !core::text::is_blank(*s) ? *s : std::string("—");
}

std::string local_closed_at(const core::DateTime& at) {
    return format_shift_opened_at(to_local_zone(at));
}

bool is_void(const std::string& entry_type) {
    if (entry_type.size() != 4) return false;
    std::string lower = entry_type;
    for (auto& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower == "void";
}

Node money_row(const char* label, const core::Decimal& amount, bool strong = false) {
    return div(cls(strong ? "flex justify-between gap-3 text-sm font-semibold text-slate-900"
                          : "flex justify-between gap-3 text-sm text-slate-700"),
               span(label), span(cls("tabular-nums"), format_cop_columbia(amount)));
}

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
        div(cls("print:hidden"), button(attr("type", "button"), cls(history_button_class),
                                        on("click", [] { toolkit::web::page().print(); }), "Reimprimir")));
}

}  // namespace

Node HistoryPaymentBreakdown(const std::vector<PaymentBreakdownItem>& items) {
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

Node ShiftHistoryPageWith(ShiftHistoryServices services) {
    auto ctx = state::app_state::expect_pos_context();
    auto clock = application::app_env::expect_app_env().clock;
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });
    auto loading = create_signal(true);
    auto error = create_signal<std::optional<std::string>>(std::nullopt);
    auto vouchers = create_signal<std::vector<PosShiftCloseVoucher>>({});
    auto selected = create_signal<std::optional<PosShiftCloseVoucher>>(std::nullopt);
    auto invoices = create_signal<std::vector<ShiftInvoiceSummary>>({});
    auto invoices_loading = create_signal(false);
    // Each selection (and each return to the list) is a new generation; a sales answer of an
    // older one is stale.
    auto generation = std::make_shared<std::uint64_t>(0);

    auto load = [=] {
        loading.set(true);
        error.set(std::nullopt);
        auto session = ctx.session.cashier().get_untracked();
        std::optional<core::Uuid> register_id = session ? session->register_id : std::nullopt;
        core::DateTime to = clock();
        core::DateTime from = to.plus_seconds(-history_days * 24 * 3600);
        toolkit::async::spawn_local([=]() -> Task<void> {
            auto fetching = services.fetch_vouchers(from, to, register_id);
            auto list = co_await std::move(fetching);
            if (!*alive) co_return;
            if (list)
                vouchers.set(std::move(*list));
            else
                error.set(list.error().display());
            loading.set(false);
        });
    };
    load();

    auto select = [=](PosShiftCloseVoucher v) {
        const std::uint64_t mine = ++*generation;
        selected.set(v);
        invoices.set({});
        invoices_loading.set(true);
        toolkit::async::spawn_local([=, shift_id = v.pos_shift_id]() -> Task<void> {
            auto fetching = services.fetch_shift_sales(shift_id);
            auto list = co_await std::move(fetching);
            if (!*alive || *generation != mine) co_return;
            if (list) invoices.set(std::move(*list));
            invoices_loading.set(false);
        });
    };
    auto back_to_list = [=] {
        ++*generation;
        selected.set(std::nullopt);
        invoices_loading.set(false);
    };

    return div(
        cls("mx-auto flex w-full max-w-3xl flex-col gap-4 p-4 md:p-6"),
        div(cls("print:hidden flex flex-wrap items-start gap-3"),
            div(cls("mr-auto flex min-w-0 flex-col"),
                h1(cls("text-xl font-bold text-slate-900"), "Historial de cierres"),
                p(cls("text-sm text-slate-500"), "Últimos 14 días de esta caja")),
            div(cls("flex gap-2"),
                button(attr("type", "button"), cls(history_button_class), on("click", load), "Actualizar"),
                button(attr("type", "button"), cls(history_button_class),
                       on("click", [] { toolkit::router::navigate("/shift"); }), "Volver"))),
        show([error] { return error.get().has_value(); },
             [error] {
                 return div(cls("print:hidden rounded-xl border border-red-200 bg-red-50 px-4 py-3 "
                                "text-sm text-red-700"),
                            [error] { return error.get().value_or(""); });
             }),
        dynamic([=] {
            auto v = selected.get();
            if (!v) {
                if (loading.get())
                    return p(cls("print:hidden text-sm text-slate-500"), "Cargando historial…");
                auto list = vouchers.get();
                if (list.empty())
                    return p(cls("print:hidden text-sm text-slate-500"),
                             "No hay cierres en los últimos 14 días.");
                std::vector<Node> items;
                items.reserve(list.size());
                for (const auto& item : list)
                    items.push_back(VoucherListItem(item, [select, item] { select(item); }));
                return div(cls("print:hidden flex flex-col gap-2"), Node::fragment(std::move(items)));
            }
            return div(cls("flex flex-col gap-3"),
                       div(cls("print:hidden"), button(attr("type", "button"), cls(history_button_class),
                                                       on("click", back_to_list), "← Volver al listado")),
                       VoucherCard(*v),
                       div(cls("print:hidden flex flex-col gap-2 rounded-2xl border border-slate-200 "
                               "bg-white p-4 shadow-sm"),
                           h2(cls("text-sm font-semibold text-slate-900"), "Ventas del turno"), dynamic([=] {
                               if (invoices_loading.get())
                                   return p(cls("text-sm text-slate-500"), "Cargando ventas…");
                               auto list = invoices.get();
                               if (list.empty())
                                   return p(cls("text-sm text-slate-500"), "Sin ventas registradas.");
                               std::vector<Node> lines;
                               for (const auto& inv : list) {
                                   bool annul = is_void(inv.entry_type);
                                   lines.push_back(div(
                                       cls(annul ? "flex justify-between gap-3 text-sm text-red-600"
                                                 : "flex justify-between gap-3 text-sm text-slate-700"),
                                       span(cls("min-w-0 break-words"),
                                            format_hm_utc(to_local_zone(inv.created_at)) + " · " +
                                                inv.invoice_number + (annul ? " (anulación)" : "")),
                                       span(cls("shrink-0 tabular-nums"), format_cop_columbia(inv.total))));
                               }
                               return div(cls("flex flex-col gap-1"), Node::fragment(std::move(lines)));
                           })));
        }));
}

Node ShiftHistoryPage() {
    return ShiftHistoryPageWith(page_shift_history_services());
}

}  // namespace quillmark_ui::ui::pages

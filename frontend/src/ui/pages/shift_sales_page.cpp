#include "ui/pages/shift_sales_page.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/status_chip.hpp"
#include "ui/pages/shift_invoice_parts.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using namespace shift_invoice_parts;
using components::pos::status_chip::status_label;
using core::money::format_cop_columbia;
using domain::invoice::DailySummary;
using domain::invoice::ShiftInvoiceSummary;
using infrastructure::storage::sale_store::offline_sale_customer_label;
using infrastructure::storage::sale_store::offline_sale_total;
using infrastructure::storage::sale_store::OfflineSale;
using infrastructure::storage::sale_store::OfflineSaleStatus;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

const char* const sales_card_class =
    "flex flex-col gap-3 rounded-2xl border border-slate-200 bg-white p-4 shadow-sm";

bool blank_text(const std::optional<std::string>& s) {
    return !s || core::text::is_blank(*s);
}

Node QueuedSaleRow(const OfflineSale& s, Signal<std::optional<core::Uuid>> retrying,
                   toolkit::Fn<void(core::Uuid)> retry) {
    const bool retriable = s.status == OfflineSaleStatus::Pending || s.status == OfflineSaleStatus::Failed;
    auto busy = [retrying, id = s.local_id] { return retrying.get() == std::optional(id); };
    return li(cls("flex flex-wrap items-start gap-3 rounded-xl border border-amber-200 bg-white p-3"),
              div(cls("flex min-w-0 flex-1 flex-col gap-1"),
                  div(cls("flex flex-wrap items-center gap-2"),
                      span(cls("rounded-full bg-amber-100 px-2 py-0.5 text-xs font-semibold text-amber-800"),
                           status_label(s.status)),
                      span(cls("font-mono text-xs text-slate-500"), s.local_id.to_string().substr(0, 8)),
                      span(cls("font-medium text-slate-900 break-words"), offline_sale_customer_label(s))),
                  span(cls("text-sm text-slate-600"), format_cop_columbia(offline_sale_total(s)) + " · " +
                                                          format_local_queue_time(s.created_at)),
                  blank_text(s.last_error) ? Node::fragment({})
                                           : span(cls("text-xs text-red-700 break-words"), *s.last_error)),
              retriable ? button(attr("type", "button"), cls(outline_button), prop("disabled", busy),
                                 on("click", [retry, id = s.local_id] { retry(id); }),
                                 [busy] { return busy() ? std::string("…") : std::string("Reintentar"); })
                        : Node::fragment({}));
}

Node InvoiceRow(const ShiftInvoiceSummary& inv, Signal<std::optional<core::Uuid>> printing,
                toolkit::Fn<void(ShiftInvoiceSummary)> reprint) {
    const bool annul = is_void_entry(inv);
    const bool cancelled = is_cancelled(inv);
    auto name = std::string(core::text::trim(inv.customer_name));
    if (name.empty()) name = "Consumidor Final";
    if (annul && inv.related_invoice_number) name += " → " + *inv.related_invoice_number;
    if (!blank_text(inv.seller_name)) name += " · " + *inv.seller_name;
    std::string total_class = "px-3 py-2 text-right tabular-nums";
    total_class += annul ? " text-red-600" : " text-slate-900";
    if (cancelled) total_class += " line-through";
    auto busy = [printing, id = inv.sales_invoice_id] { return printing.get() == std::optional(id); };
    return tr(
        cls("border-t border-slate-100"),
        td(cls("px-3 py-2 font-medium text-slate-900"), inv.invoice_number,
           cancelled
               ? span(cls("ml-2 rounded-full bg-red-100 px-2 py-0.5 text-xs font-semibold text-red-700"),
                      "Anulada")
               : Node::fragment({})),
        td(cls("px-3 py-2 text-slate-700 break-words"), name),
        td(cls(total_class), format_cop_columbia(inv.total)),
        td(cls("px-3 py-2 text-slate-600"), annul                   ? "Anulación"
                                            : inv.source == "order" ? "Orden"
                                                                    : "Caja"),
        td(cls("px-3 py-2 text-slate-600"), method_label(inv.payment_method)),
        td(cls("px-3 py-2 text-slate-600 tabular-nums"), format_time(inv.created_at)),
        td(cls("px-3 py-2 text-right"),
           annul ? Node::fragment({})
                 : button(attr("type", "button"), attr("aria-label", "Imprimir"), attr("title", "Imprimir"),
                          cls(outline_button), prop("disabled", busy),
                          on("click", [reprint, inv] { reprint(inv); }), "🖨")));
}

Node ShiftSalesInvoiceTable(toolkit::Fn<std::vector<ShiftInvoiceSummary>()> invoices,
                            Signal<std::optional<core::Uuid>> printing, Signal<bool> loading,
                            toolkit::Fn<void(ShiftInvoiceSummary)> reprint) {
    return InvoiceTable(
        {"w-full min-w-[44rem] text-sm",
         {heading("N°"), heading("Cliente"), th(cls("px-3 py-2 text-right font-semibold"), "Total"),
          heading("Origen"), heading("Método"), heading("Hora"),
          th(cls("px-3 py-2"), span(cls("sr-only"), "Acciones"))},
         "7",
         "Aún no se han cobrado facturas en este turno.",
         std::move(invoices),
         [](const ShiftInvoiceSummary& inv) {
             return fmt::format("{}:{}:{}", inv.entry_type, inv.invoice_number,
                                inv.created_at.to_rfc3339_z());
         },
         [printing, reprint](const ShiftInvoiceSummary& inv) { return InvoiceRow(inv, printing, reprint); },
         loading});
}

// reload_queue: the open shift's sales not yet uploaded (none when the shift or the queue
// cannot be read), then a refresh of the upload indicator.
Task<void> reload_queue(ShiftInvoiceServices services, std::shared_ptr<bool> alive,
                        Signal<std::vector<OfflineSale>> queued) {
    auto reading = services.get_active_shift();
    auto active = co_await std::move(reading);
    if (!*alive) co_return;
    if (!active || !*active) {
        queued.set({});
        co_return;
    }
    auto listing = services.list_queue((*active)->id);
    auto list = co_await std::move(listing);
    if (!*alive) co_return;
    if (!list) {
        queued.set({});
        co_return;
    }
    queued.set(std::move(*list));
    auto refreshing = services.refresh_status();
    co_await std::move(refreshing);
}

}  // namespace

Node Stat(std::string label, toolkit::Fn<std::string()> value) {
    return div(cls("flex flex-col gap-1 rounded-xl border border-slate-200 bg-white p-3"),
               span(cls("text-xs text-slate-500"), std::move(label)),
               span(cls("text-lg font-semibold tabular-nums text-slate-900"), std::move(value)));
}

Node DailyPanel(DailySummary data) {
    auto fixed = [](std::string s) { return [s] { return s; }; };
    std::vector<Node> methods;
    for (const auto& m : data.by_payment_method) {
        std::string name = m.payment_method_name;
        if (m.account_code && m.account_name)
            name += fmt::format(" ({} — {})", *m.account_code, *m.account_name);
        else if (m.account_code)
            name += fmt::format(" ({})", *m.account_code);
        methods.push_back(div(cls("flex justify-between gap-3 text-sm text-slate-700"),
                              span(cls("min-w-0 break-words"), name),
                              span(cls("shrink-0 tabular-nums"), format_cop_columbia(m.amount))));
    }
    std::vector<Node> sellers;
    for (const auto& s : data.by_seller)
        sellers.push_back(
            div(cls("flex justify-between gap-3 text-sm text-slate-700"),
                span(cls("min-w-0 break-words"), s.seller_name),
                span(cls("shrink-0 text-slate-500"), fmt::format("{} facturas", s.invoice_count)),
                span(cls("shrink-0 tabular-nums"), format_cop_columbia(s.total))));
    return div(
        cls("flex flex-col gap-3"),
        div(cls("grid grid-cols-2 gap-2 md:grid-cols-4"),
            Stat("Facturas", fixed(std::to_string(data.invoice_count))),
            Stat("Efectivo", fixed(format_cop_columbia(data.cash_total))),
            Stat("Tarjeta", fixed(format_cop_columbia(data.card_total))),
            Stat("Transferencia", fixed(format_cop_columbia(data.online_transfer_total)))),
        div(cls("flex justify-between gap-3 text-base font-semibold text-slate-900"),
            span("Gran total del día"), span(cls("tabular-nums"), format_cop_columbia(data.total))),
        methods.empty()
            ? Node::fragment({})
            : div(cls("flex flex-col gap-1"),
                  span(cls("text-xs font-bold uppercase tracking-wide text-slate-600"), "Por forma de pago"),
                  Node::fragment(std::move(methods))),
        sellers.empty()
            ? Node::fragment({})
            : div(cls("flex flex-col gap-1"),
                  span(cls("text-xs font-bold uppercase tracking-wide text-slate-600"), "Por vendedor"),
                  Node::fragment(std::move(sellers))));
}

Node ShiftSalesPageWith(ShiftInvoiceServices services) {
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });
    auto invoices = create_signal<std::vector<ShiftInvoiceSummary>>({});
    auto queued = create_signal<std::vector<OfflineSale>>({});
    auto loading = create_signal(true);
    auto error = create_signal<std::optional<std::string>>(std::nullopt);
    auto summary = create_signal<std::optional<DailySummary>>(std::nullopt);
    auto summary_shown = create_signal(false);
    auto summary_loading = create_signal(false);
    auto printing = create_signal<std::optional<core::Uuid>>(std::nullopt);
    auto retrying = create_signal<std::optional<core::Uuid>>(std::nullopt);
    auto totals = toolkit::reactive::create_memo([invoices] { return compute_totals(invoices.get()); });

    toolkit::async::spawn_local([=]() -> Task<void> {
        loading.set(true);
        error.set(std::nullopt);
        auto loading_invoices = load_shift_invoices(services, alive, invoices, loading, error);
        co_await std::move(loading_invoices);
        if (!*alive) co_return;
        auto queue = reload_queue(services, alive, queued);
        co_await std::move(queue);
    });

    auto retry = [=](core::Uuid id) {
        retrying.set(id);
        toolkit::async::spawn_local([=]() -> Task<void> {
            auto retrying_call = services.retry_one(id);
            (void)co_await std::move(retrying_call);
            if (!*alive) co_return;
            if (retrying.get_untracked() == std::optional(id)) retrying.set(std::nullopt);
            auto queue = reload_queue(services, alive, queued);
            co_await std::move(queue);
        });
    };

    auto reprint = reprinter(services, alive, printing);

    auto toggle_summary = [=] {
        bool shown = !summary_shown.get_untracked();
        summary_shown.set(shown);
        if (!shown || summary.get_untracked() || summary_loading.get_untracked()) return;
        summary_loading.set(true);
        toolkit::async::spawn_local([=]() -> Task<void> {
            auto fetching = services.fetch_daily_summary();
            auto got = co_await std::move(fetching);
            if (!*alive) co_return;
            if (got)
                summary.set(std::move(*got));
            else
                summary.set(std::nullopt);
            summary_loading.set(false);
        });
    };

    auto money_of = [totals](core::Decimal Totals::*field) {
        return [totals, field] { return format_cop_columbia(totals.get().*field); };
    };

    return div(
        cls("mx-auto flex w-full max-w-5xl flex-col gap-4 p-4 md:p-6"),
        div(cls("flex flex-wrap items-start gap-3"),
            div(cls("mr-auto flex min-w-0 flex-col"),
                h1(cls("text-xl font-bold text-slate-900"), "Ventas del turno"),
                p(cls("text-sm text-slate-500"), "Facturas creadas por este cajero en el turno actual.")),
            div(cls("flex flex-wrap gap-2"),
                button(attr("type", "button"), cls(outline_button),
                       on("click", [] { toolkit::router::navigate("/pos"); }), "Volver al POS"),
                button(attr("type", "button"), cls(outline_button), on("click", toggle_summary),
                       [summary_shown] {
                           return summary_shown.get() ? std::string("Ocultar resumen")
                                                      : std::string("Resumen del día");
                       }))),
        error_banner(error),
        show([queued] { return !queued.get().empty(); },
             [=] {
                 return div(
                     cls("flex flex-col gap-2 rounded-2xl border border-amber-200 bg-amber-50 p-4"),
                     h2(cls("text-sm font-semibold text-amber-900"), "Pendientes de sincronizar"),
                     p(cls("text-sm text-amber-800"),
                       "Estas ventas están en el dispositivo y aún no en el servidor. Usa el indicador de "
                       "sync del header para ver errores o descartar fallidas."),
                     ul(cls("flex flex-col gap-2"), for_each([queued] { return queued.get(); },
                                                             [](const OfflineSale& s) { return s.local_id; },
                                                             [retrying, retry](const OfflineSale& s) {
                                                                 return QueuedSaleRow(s, retrying, retry);
                                                             })));
             }),
        show([summary_shown] { return summary_shown.get(); },
             [=] {
                 return div(cls(sales_card_class),
                            h2(cls("text-sm font-semibold text-slate-900"), "Resumen del día"), dynamic([=] {
                                auto s = summary.get();
                                if (s) return DailyPanel(*s);
                                return p(cls("text-sm text-slate-500"),
                                         summary_loading.get() ? "Cargando…" : "Sin datos.");
                            }));
             }),
        ShiftSalesInvoiceTable([invoices] { return invoices.get(); }, printing, loading, reprint),
        div(cls("grid grid-cols-2 gap-2 md:grid-cols-5"),
            Stat("Facturas", [totals] { return std::to_string(totals.get().count); }),
            Stat("Efectivo", money_of(&Totals::cash)), Stat("Tarjeta", money_of(&Totals::card)),
            Stat("Transferencia", money_of(&Totals::transfer)),
            Stat("Gran total", money_of(&Totals::grand))));
}

Node ShiftSalesPage() {
    return ShiftSalesPageWith(page_shift_invoice_services());
}

}  // namespace quillmark_ui::ui::pages

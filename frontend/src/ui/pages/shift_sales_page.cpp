/*
 * Builds the sales page of a shift from one resource holding both the invoices and the queued
 * sales. read_sales fills it once; the table, the tiles, the error box and the queue section all
 * derive from it through small functions that read it reactively. A retry in a queued row reads
 * the queue again and passes it up through requeued, which swaps only that half of the resource.
 * The day's summary is separate: it has its own signals and is asked for when its panel is first
 * opened.
 */
#include "ui/pages/shift_sales_page.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/status_chip.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/shift_invoice_parts.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using namespace shift_invoice_parts;
using application::shift_invoices::offline_sale_customer_label;
using application::shift_invoices::offline_sale_total;
using components::pos::status_chip::status_label;
using core::money::format_cop_columbia;
using domain::invoice::DailySummary;
using domain::invoice::ShiftInvoiceSummary;
using OfflineSale = application::shift_invoices::QueuedSale;
using OfflineSaleStatus = application::shift_invoices::QueuedStatus;
using core::Result;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_signal;

namespace {

const char* const sales_card_class =
    "flex flex-col gap-3 rounded-2xl border border-slate-200 bg-white p-4 shadow-sm";

// A missing text and one of blanks count alike, so neither leaves an empty error line or a
// dangling separator in a row.
bool blank_text(const std::optional<std::string>& s) {
    return !s || core::text::is_blank(*s);
}

// read_queue: the open shift's sales not yet uploaded (none when the shift or the queue
// cannot be read), then a refresh of the upload indicator.
Task<std::vector<OfflineSale>> read_queue(std::shared_ptr<ShiftInvoices> service) {
    // The service is taken by value, so the coroutine holds its own share of it across every
    // suspension.
    auto reading = service->active_shift();
    auto active = co_await std::move(reading);
    // There are two layers to test: the read itself may fail, or it may succeed and find no open
    // shift.
    if (!active || !*active) co_return std::vector<OfflineSale>{};
    auto listing = service->queued_sales((*active)->id);
    auto list = co_await std::move(listing);
    // This leaves before the refresh, so the indicator is only refreshed after the queue has been
    // read.
    if (!list) co_return std::vector<OfflineSale>{};
    // The outcome of the refresh is dropped on purpose of the list: a failed refresh must not cost
    // the caller the sales already read.
    auto refreshing = service->refresh_status();
    (void)co_await std::move(refreshing);
    co_return std::move(*list);
}

Task<Result<std::vector<OfflineSale>>> retry_and_read_queue(std::shared_ptr<ShiftInvoices> service,
                                                            core::Uuid local_id) {
    // The outcome of the retry is not looked at. The queue is read afterwards in either case, and
    // the row then shows whatever status and error the store holds for the sale. The read must
    // come second, or it would show the state before the retry.
    auto retrying = service->retry(local_id);
    (void)co_await std::move(retrying);
    auto reading = read_queue(service);
    co_return co_await std::move(reading);
}

// QueuedSaleRow: one queued sale; its retry answers the queue read again (`requeued`).
Node QueuedSaleRow(const OfflineSale& s, std::shared_ptr<ShiftInvoices> service,
                   toolkit::Fn<void(std::vector<OfflineSale>)> requeued) {
    // A sale being sent gets no button, so it cannot be started a second time from here, and a
    // synced one has nothing left to send.
    const bool retriable = s.status == OfflineSaleStatus::Pending || s.status == OfflineSaleStatus::Failed;
    // The action belongs to this row, so its pending state disables this button and leaves those
    // of the other rows alone.
    auto retry =
        toolkit::async::action([service](core::Uuid id) { return retry_and_read_queue(service, id); },
                               [requeued](const Result<std::vector<OfflineSale>>& queue) {
                                   // The new list goes to the page rather than to this row,
                                   // because a retry may change or remove the row itself.
                                   if (queue) requeued(*queue);
                               });
    auto busy = [retry] { return retry.pending(); };
    // The row shows the first eight characters of the local id as a short reference, and an error
    // line only when there is an error text. The click handler copies the full id, since s is a
    // reference that need not last as long as the button.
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
              retriable ? kit::Button({.label = [busy] { return std::string(busy() ? "…" : "Reintentar"); },
                                       .on_click = [retry, id = s.local_id] { retry.run(id); },
                                       .tone = kit::Tone::Secondary,
                                       .disabled = busy,
                                       .toolbar = true})
                        : Node::fragment({}));
}

// InvoiceRow: one invoice; its reprint is its own, so two rows may print at once.
Node InvoiceRow(const ShiftInvoiceSummary& inv, std::shared_ptr<ShiftInvoices> service) {
    // These are two different things: a void entry is the record that annuls an invoice, while a
    // cancelled one is an invoice whose own status says so. The first is shown in red without a
    // print button, the second is struck through and badged.
    const bool annul = is_void_entry(inv);
    const bool cancelled = is_cancelled(inv);
    // The name is built up in order: customer or the default, then the annulled invoice, then the
    // seller. A void entry with a blank customer, related invoice F-12 and seller "Caja 2" reads
    // "Consumidor Final → F-12 · Caja 2".
    auto name = std::string(core::text::trim(inv.customer_name));
    if (name.empty()) name = "Consumidor Final";
    if (annul && inv.related_invoice_number) name += " → " + *inv.related_invoice_number;
    if (!blank_text(inv.seller_name)) name += " · " + *inv.seller_name;
    std::string total_class = "px-3 py-2 text-right tabular-nums";
    // Each added class starts with a space; without it the names would run together and neither
    // would apply.
    total_class += annul ? " text-red-600" : " text-slate-900";
    if (cancelled) total_class += " line-through";
    // The run receives its own copy of the invoice and moves it into the task, so a print in
    // progress does not depend on the list the row was built from.
    auto reprint = toolkit::async::action([service](ShiftInvoiceSummary invoice) {
        return reprint_under_open_shift(service, std::move(invoice));
    });
    auto busy = [reprint] { return reprint.pending(); };
    // The seven cells follow the headings set in ShiftSalesInvoiceTable. In the origin cell the
    // void test comes first, so a void entry reads "Anulación" whatever its source; after that
    // "order" reads "Orden" and any other source "Caja".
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
        td(cls("px-3 py-2 text-right"), annul ? Node::fragment({})
                                              : kit::Button({.label = "🖨",
                                                             .on_click = [reprint, inv] { reprint.run(inv); },
                                                             .tone = kit::Tone::Secondary,
                                                             .disabled = busy,
                                                             .toolbar = true,
                                                             .title = "Imprimir"})));
}

Node ShiftSalesInvoiceTable(toolkit::Fn<std::vector<ShiftInvoiceSummary>()> invoices,
                            toolkit::Fn<bool()> loading, std::shared_ptr<ShiftInvoices> service) {
    // The colspan must equal the number of headings, and InvoiceRow must give as many cells; a new
    // column means changing all three.
    return InvoiceTable(
        {.table_class = "w-full min-w-[44rem] text-sm",
         .head_cells = {heading("N°"), heading("Cliente"),
                        th(cls("px-3 py-2 text-right font-semibold"), "Total"), heading("Origen"),
                        heading("Método"), heading("Hora"),
                        th(cls("px-3 py-2"), span(cls("sr-only"), "Acciones"))},
         .colspan = "7",
         .empty_text = "Aún no se han cobrado facturas en este turno.",
         .invoices = std::move(invoices),
         .key_of =
             [](const ShiftInvoiceSummary& inv) {
                 // The number alone would not do as a key, since entries may share one; the type
                 // and the creation time keep them apart. Two entries equal in all three would get
                 // the same key.
                 return fmt::format("{}:{}:{}", inv.entry_type, inv.invoice_number,
                                    inv.created_at.to_rfc3339_z());
             },
         .row = [service](const ShiftInvoiceSummary& inv) { return InvoiceRow(inv, service); },
         .loading = std::move(loading)});
}

// SalesReads: the shift's invoices (or why they are missing), then its queued sales.
struct SalesReads {
    // Starts as a successful empty list, so a fresh value carries no error.
    InvoicesRead invoices = std::vector<ShiftInvoiceSummary>{};
    std::vector<OfflineSale> queued;
};

// A failed invoice read is stored inside the result instead of ending the task, so the queued
// sales are still read and shown next to the error. The two reads run one after the other.
Task<Result<SalesReads>> read_sales(std::shared_ptr<ShiftInvoices> service) {
    auto reading = read_shift_invoices(service);
    SalesReads r;
    r.invoices = co_await std::move(reading);
    auto queue = read_queue(service);
    r.queued = co_await std::move(queue);
    co_return r;
}

Node QueuedSales(toolkit::Fn<std::vector<OfflineSale>()> queued, std::shared_ptr<ShiftInvoices> service,
                 toolkit::Fn<void(std::vector<OfflineSale>)> requeued) {
    // Rows are keyed by local id, which stays the same when a sale changes status, whereas a
    // position in the list would shift as sales leave the queue.
    return div(
        cls("flex flex-col gap-2 rounded-2xl border border-amber-200 bg-amber-50 p-4"),
        h2(cls("text-sm font-semibold text-amber-900"), "Pendientes de sincronizar"),
        p(cls("text-sm text-amber-800"),
          "Estas ventas están en el dispositivo y aún no en el servidor. Usa el indicador de "
          "sync del header para ver errores o descartar fallidas."),
        ul(cls("flex flex-col gap-2"),
           for_each(
               std::move(queued), [](const OfflineSale& s) { return s.local_id; },
               [service, requeued](const OfflineSale& s) { return QueuedSaleRow(s, service, requeued); })));
}

}  // namespace

Node Stat(std::string label, toolkit::Fn<std::string()> value) {
    return div(cls("flex flex-col gap-1 rounded-xl border border-slate-200 bg-white p-3"),
               span(cls("text-xs text-slate-500"), std::move(label)),
               span(cls("text-lg font-semibold tabular-nums text-slate-900"), std::move(value)));
}

Node DailyPanel(DailySummary data) {
    // Stat wants a function for its value; this wraps a text that is already formatted in one that
    // returns it unchanged.
    auto fixed = [](std::string s) { return [s] { return s; }; };
    std::vector<Node> methods;
    for (const auto& m : data.by_payment_method) {
        std::string name = m.payment_method_name;
        // The account is added only when there is a code: "Tarjeta" with code 11 and name "Bancos"
        // gives "Tarjeta (11 — Bancos)", with the code alone "Tarjeta (11)", and with the name
        // alone just "Tarjeta".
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
    // The panel is a snapshot of the data it was given and reads no signal; the page builds a new
    // one when the summary changes. The two lists are left out, heading included, when they have
    // no lines.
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

Node ShiftSalesPage() {
    auto service = application::services::use_service<ShiftInvoices>();
    // The source function gives a constant and reads no signal, so it never calls for another
    // read. Later changes to the queue come in through requeued.
    auto reads = resource([] { return 0; }, [service](int) { return read_sales(service); });
    auto invoices = [reads] {
        return reads.with_value([](const std::optional<SalesReads>& r) {
            // Still loading and failed both give an empty list here; the loading flag and the
            // error box tell them apart for the user.
            return r && r->invoices ? *r->invoices : std::vector<ShiftInvoiceSummary>{};
        });
    };
    auto queued = [reads] {
        return reads.with_value(
            [](const std::optional<SalesReads>& r) { return r ? r->queued : std::vector<OfflineSale>{}; });
    };
    // Replaces the queue inside the loaded value and writes the whole back, so the invoices stay
    // as they were and are not fetched again. Before the first read has finished there is nothing
    // to update and the list is dropped.
    auto requeued = [reads](std::vector<OfflineSale> queue) {
        auto now = reads.value();
        if (!now) return;
        now->queued = std::move(queue);
        reads.set_value(std::move(*now));
    };
    auto error = [reads]() -> std::optional<std::string> {
        return reads.with_value([](const std::optional<SalesReads>& r) -> std::optional<std::string> {
            // Only a failed invoice read is reported; there is no error while nothing has been
            // read yet.
            if (!r || r->invoices) return std::nullopt;
            return r->invoices.error();
        });
    };
    auto summary = create_signal<std::optional<DailySummary>>(std::nullopt);
    auto summary_shown = create_signal(false);
    auto asking =
        toolkit::async::action([service] { return service->daily_summary(); },
                               [summary](const Result<DailySummary>& got) {
                                   // A failure clears the summary, which makes the panel say "Sin
                                   // datos." and lets the next opening ask again.
                                   summary.set(got ? std::optional<DailySummary>(*got) : std::nullopt);
                               });
    // The five tiles share this memo, so the invoice list is summed once per change and not once
    // per tile.
    auto totals = toolkit::reactive::create_memo([invoices] { return compute_totals(invoices()); });

    auto toggle_summary = [=] {
        // Read untracked because this runs in a click handler, which wants the present value and
        // no subscription.
        bool shown = !summary_shown.get_untracked();
        summary_shown.set(shown);
        // The request goes out only when opening, with no summary held and none under way. After a
        // success the first click shows and asks, the second hides, and the third shows the held
        // summary without asking.
        if (!shown || summary.get_untracked() || asking.pending()) return;
        asking.run();
    };

    // Turns a field of Totals into the value function of a tile. The memo is read inside the
    // returned function, so the tile follows it; reading it out here would freeze the first
    // amount.
    auto money_of = [totals](core::Decimal Totals::*field) {
        return [totals, field] { return format_cop_columbia(totals.get().*field); };
    };

    // The grand total also includes amounts of the Other class, which have no tile of their own,
    // so cash, card and transfer may add up to less than it.
    return div(
        cls("mx-auto flex w-full max-w-5xl flex-col gap-4 p-4 md:p-6"),
        div(cls("flex flex-wrap items-start gap-3"),
            div(cls("mr-auto flex min-w-0 flex-col"),
                h1(cls("text-xl font-bold text-slate-900"), "Ventas del turno"),
                p(cls("text-sm text-slate-500"), "Facturas creadas por este cajero en el turno actual.")),
            div(cls("flex flex-wrap gap-2"),
                kit::Button({.label = "Volver al POS",
                             .on_click = [] { toolkit::router::navigate("/pos"); },
                             .tone = kit::Tone::Secondary,
                             .toolbar = true}),
                kit::Button({.label =
                                 [summary_shown] {
                                     return std::string(summary_shown.get() ? "Ocultar resumen"
                                                                            : "Resumen del día");
                                 },
                             .on_click = toggle_summary,
                             .tone = kit::Tone::Secondary,
                             .toolbar = true}))),
        kit::ErrorBox(error),
        show([queued] { return !queued().empty(); }, [=] { return QueuedSales(queued, service, requeued); }),
        show([summary_shown] { return summary_shown.get(); },
             [=] {
                 return div(cls(sales_card_class),
                            h2(cls("text-sm font-semibold text-slate-900"), "Resumen del día"), dynamic([=] {
                                // Reads the summary first and the pending state only without one,
                                // so a held summary stays visible and the text changes from
                                // "Cargando…" to "Sin datos." when a request ends with nothing.
                                auto s = summary.get();
                                if (s) return DailyPanel(*s);
                                return p(cls("text-sm text-slate-500"),
                                         asking.pending() ? "Cargando…" : "Sin datos.");
                            }));
             }),
        ShiftSalesInvoiceTable(
            invoices, [reads] { return reads.loading(); }, service),
        div(cls("grid grid-cols-2 gap-2 md:grid-cols-5"),
            Stat("Facturas", [totals] { return std::to_string(totals.get().count); }),
            Stat("Efectivo", money_of(&Totals::cash)), Stat("Tarjeta", money_of(&Totals::card)),
            Stat("Transferencia", money_of(&Totals::transfer)),
            Stat("Gran total", money_of(&Totals::grand))));
}

}  // namespace quillmark_ui::ui::pages

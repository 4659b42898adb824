/*
 * Lists the open shift's invoices with a search box and a reprint button on each row. A resource
 * reads them through read_shift_invoices when the page is built and again on "Actualizar"; a memo
 * narrows the last answer by the search text, and the table draws that memo. Typing therefore
 * filters in memory and sends no request. Each row has its own reprint action, which looks up the
 * open shift at the click instead of keeping the id used for the listing.
 */
#include "ui/pages/shift_invoices_page.hpp"

#include <memory>
#include <optional>
#include <string>

#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/shift_invoice_parts.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using namespace shift_invoice_parts;
using application::shift_invoices::lowercase;
using core::money::format_cop_columbia;
using domain::invoice::ShiftInvoiceSummary;
using toolkit::async::resource;
using toolkit::reactive::create_signal;

namespace {

// A name made of spaces counts as empty: "  " gives "Consumidor Final", " Ana " gives "Ana". This
// is for display; filter_invoices matches the name as stored.
std::string customer_or_default(const std::string& name) {
    auto trimmed = core::text::trim(name);
    return trimmed.empty() ? std::string("Consumidor Final") : std::string(trimmed);
}

// InvoicePrintRow: one invoice; its reprint is its own, so two rows may print at once.
Node InvoicePrintRow(std::shared_ptr<ShiftInvoices> service, ShiftInvoiceSummary inv) {
    // The task answers success in every case that returns, so the row takes nothing from the
    // action but whether it is pending.
    auto reprint = toolkit::async::action([service](ShiftInvoiceSummary invoice) {
        return reprint_under_open_shift(service, std::move(invoice));
    });
    // Called by both the label and the disabled state, so the two change together: "…" and no
    // further click while the reprint runs.
    auto busy = [reprint] { return reprint.pending(); };
    // The six cells follow the order of the table's headings. A source of exactly "order" reads
    // "Orden"; any other value reads "Caja". The click handler holds its own copy of the invoice
    // because it runs after this function has returned.
    return tr(cls("border-t border-slate-100"),
              td(cls("px-3 py-2 font-medium text-slate-900"), inv.invoice_number),
              td(cls("px-3 py-2 text-slate-700 break-words"), customer_or_default(inv.customer_name)),
              td(cls("px-3 py-2 text-right tabular-nums text-slate-900"), format_cop_columbia(inv.total)),
              td(cls("px-3 py-2 text-slate-600"), inv.source == "order" ? "Orden" : "Caja"),
              td(cls("px-3 py-2 text-slate-600 break-words"), inv.payment_method),
              td(cls("px-3 py-2 text-right"),
                 kit::Button({.label = [busy] { return std::string(busy() ? "…" : "Imprimir"); },
                              .on_click = [reprint, inv] { reprint.run(inv); },
                              .tone = kit::Tone::Secondary,
                              .disabled = busy,
                              .toolbar = true})));
}

// The colspan has to match the number of head cells, six here with the untitled one above the
// buttons, or the loading and empty texts would not span the table. Rows are keyed by the invoice
// id, which must differ from row to row.
Node ShiftInvoicesTable(toolkit::Fn<std::vector<ShiftInvoiceSummary>()> filtered, toolkit::Fn<bool()> loading,
                        std::shared_ptr<ShiftInvoices> service) {
    return InvoiceTable(
        {.table_class = "w-full min-w-[40rem] text-sm",
         .head_cells = {heading("Factura"), heading("Cliente"),
                        th(cls("px-3 py-2 text-right font-semibold"), "Total"), heading("Origen"),
                        heading("Método"), th(cls("px-3 py-2"))},
         .colspan = "6",
         .empty_text = "No hay facturas en este turno.",
         .invoices = std::move(filtered),
         .key_of = [](const ShiftInvoiceSummary& inv) { return inv.sales_invoice_id.to_string(); },
         .row = [service](const ShiftInvoiceSummary& inv) { return InvoicePrintRow(service, inv); },
         .loading = std::move(loading)});
}

}  // namespace

std::vector<ShiftInvoiceSummary> filter_invoices(const std::vector<ShiftInvoiceSummary>& invoices,
                                                 std::string_view search) {
    // An empty search skips the lower-casing and returns a copy of the whole list.
    if (search.empty()) return invoices;
    // Lowered once, before the loop. A search of "FV-12" becomes "fv-12" and finds number "FV-120"
    // but not "FV-21"; a trailing space typed by the cashier is part of what must match.
    const std::string needle = lowercase(search);
    std::vector<ShiftInvoiceSummary> out;
    for (const auto& inv : invoices)
        if (lowercase(inv.invoice_number).find(needle) != std::string::npos ||
            lowercase(inv.customer_name).find(needle) != std::string::npos)
            out.push_back(inv);
    // Matches keep the order of the input, and an invoice that matches by both number and customer
    // appears once.
    return out;
}

Node ShiftInvoicesPage() {
    auto service = application::services::use_service<ShiftInvoices>();
    // The invoices as last read: a reload keeps them on screen until its answer.
    auto invoices = resource([] { return 0; }, [service](int) { return read_shift_invoices(service); });
    auto search = create_signal(std::string());
    // Runs again when the answer or the search text changes. While there is no answer it filters
    // an empty list, so the table has a list to draw from the start.
    auto filtered = toolkit::reactive::create_memo([invoices, search] {
        return filter_invoices(invoices.value().value_or(std::vector<ShiftInvoiceSummary>{}), search.get());
    });
    auto load = [invoices] { invoices.refetch(); };

    // The error box is given nothing while a read is running, so the message of an earlier read
    // disappears during a reload. The filtered list and the loading flag go to the table as
    // functions, which lets it follow them without the page being rebuilt.
    return div(
        cls("mx-auto flex w-full max-w-5xl flex-col gap-4 p-4 md:p-6"),
        div(cls("flex flex-wrap items-start gap-3"),
            div(cls("mr-auto flex min-w-0 flex-col"),
                h1(cls("text-xl font-bold text-slate-900"), "Facturas del turno"),
                p(cls("text-sm text-slate-500"), "Imprime recibos de ventas directas y órdenes facturadas.")),
            div(cls("flex gap-2"),
                kit::Button({.label = "Volver al POS",
                             .on_click = [] { toolkit::router::navigate("/pos"); },
                             .tone = kit::Tone::Secondary,
                             .toolbar = true}),
                kit::Button({.label = "Actualizar",
                             .on_click = load,
                             .tone = kit::Tone::Secondary,
                             .toolbar = true}))),
        input(attr("type", "search"), attr("placeholder", "Buscar por número o cliente…"),
              attr("aria-label", "Buscar por número o cliente"),
              cls("w-full rounded-xl border border-slate-300 bg-white px-3 py-2 text-base text-slate-900 "
                  "focus:outline-none focus:ring-2 focus:ring-indigo-500"),
              bind_value(search)),
        kit::ErrorBox([invoices] { return invoices.loading() ? std::nullopt : invoices.error(); }),
        ShiftInvoicesTable([filtered] { return filtered.get(); }, [invoices] { return invoices.loading(); },
                           service));
}

}  // namespace quillmark_ui::ui::pages

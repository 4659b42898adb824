#include "ui/pages/shift_invoices_page.hpp"

#include <memory>
#include <optional>
#include <string>

#include "core/money.hpp"
#include "core/text.hpp"
#include "infrastructure/api/geo_api.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/pages/shift_invoice_parts.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using namespace shift_invoice_parts;
using core::money::format_cop_columbia;
using domain::invoice::ShiftInvoiceSummary;
using infrastructure::api::geo_api::lowercase;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

std::string customer_or_default(const std::string& name) {
    auto trimmed = core::text::trim(name);
    return trimmed.empty() ? std::string("Consumidor Final") : std::string(trimmed);
}

Node InvoicePrintRow(ShiftInvoiceSummary inv, Signal<std::optional<core::Uuid>> printing,
                     toolkit::Fn<void(ShiftInvoiceSummary)> reprint) {
    auto busy = [printing, id = inv.sales_invoice_id] { return printing.get() == std::optional(id); };
    return tr(cls("border-t border-slate-100"),
              td(cls("px-3 py-2 font-medium text-slate-900"), inv.invoice_number),
              td(cls("px-3 py-2 text-slate-700 break-words"), customer_or_default(inv.customer_name)),
              td(cls("px-3 py-2 text-right tabular-nums text-slate-900"), format_cop_columbia(inv.total)),
              td(cls("px-3 py-2 text-slate-600"), inv.source == "order" ? "Orden" : "Caja"),
              td(cls("px-3 py-2 text-slate-600 break-words"), inv.payment_method),
              td(cls("px-3 py-2 text-right"),
                 button(attr("type", "button"), cls(outline_button), prop("disabled", busy),
                        on("click", [reprint, inv] { reprint(inv); }),
                        [busy] { return busy() ? std::string("…") : std::string("Imprimir"); })));
}

Node ShiftInvoicesTable(toolkit::Fn<std::vector<ShiftInvoiceSummary>()> filtered,
                        Signal<std::optional<core::Uuid>> printing, Signal<bool> loading,
                        toolkit::Fn<void(ShiftInvoiceSummary)> reprint) {
    return InvoiceTable(
        {"w-full min-w-[40rem] text-sm",
         {heading("Factura"), heading("Cliente"), th(cls("px-3 py-2 text-right font-semibold"), "Total"),
          heading("Origen"), heading("Método"), th(cls("px-3 py-2"))},
         "6",
         "No hay facturas en este turno.",
         std::move(filtered),
         [](const ShiftInvoiceSummary& inv) { return inv.sales_invoice_id.to_string(); },
         [printing, reprint](const ShiftInvoiceSummary& inv) {
             return InvoicePrintRow(inv, printing, reprint);
         },
         loading});
}

}  // namespace

std::vector<ShiftInvoiceSummary> filter_invoices(const std::vector<ShiftInvoiceSummary>& invoices,
                                                 std::string_view search) {
    if (search.empty()) return invoices;
    const std::string needle = lowercase(search);
    std::vector<ShiftInvoiceSummary> out;
    for (const auto& inv : invoices)
        if (lowercase(inv.invoice_number).find(needle) != std::string::npos ||
            lowercase(inv.customer_name).find(needle) != std::string::npos)
            out.push_back(inv);
    return out;
}

Node ShiftInvoicesPageWith(ShiftInvoiceServices services) {
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });
    auto invoices = create_signal<std::vector<ShiftInvoiceSummary>>({});
    auto loading = create_signal(true);
    auto error = create_signal<std::optional<std::string>>(std::nullopt);
    auto search = create_signal(std::string());
    auto printing = create_signal<std::optional<core::Uuid>>(std::nullopt);
    auto filtered = toolkit::reactive::create_memo(
        [invoices, search] { return filter_invoices(invoices.get(), search.get()); });

    auto load = [=] {
        loading.set(true);
        error.set(std::nullopt);
        toolkit::async::spawn_local(
            [=] { return load_shift_invoices(services, alive, invoices, loading, error); });
    };
    load();

    auto reprint = reprinter(services, alive, printing);

    return div(
        cls("mx-auto flex w-full max-w-5xl flex-col gap-4 p-4 md:p-6"),
        div(cls("flex flex-wrap items-start gap-3"),
            div(cls("mr-auto flex min-w-0 flex-col"),
                h1(cls("text-xl font-bold text-slate-900"), "Facturas del turno"),
                p(cls("text-sm text-slate-500"), "Imprime recibos de ventas directas y órdenes facturadas.")),
            div(cls("flex gap-2"),
                button(attr("type", "button"), cls(outline_button),
                       on("click", [] { toolkit::router::navigate("/pos"); }), "Volver al POS"),
                button(attr("type", "button"), cls(outline_button), on("click", load), "Actualizar"))),
        input(attr("type", "search"), attr("placeholder", "Buscar por número o cliente…"),
              attr("aria-label", "Buscar por número o cliente"),
              cls("w-full rounded-xl border border-slate-300 bg-white px-3 py-2 text-base text-slate-900 "
                  "focus:outline-none focus:ring-2 focus:ring-indigo-500"),
              bind_value(search)),
        error_banner(error),
        ShiftInvoicesTable([filtered] { return filtered.get(); }, printing, loading, reprint));
}

Node ShiftInvoicesPage() {
    return ShiftInvoicesPageWith(page_shift_invoice_services());
}

}  // namespace quillmark_ui::ui::pages

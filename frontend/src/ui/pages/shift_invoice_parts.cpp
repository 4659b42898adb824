#include "ui/pages/shift_invoice_parts.hpp"

#include <utility>

#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::pages::shift_invoice_parts {

using namespace toolkit::dom;
using infrastructure::Task;
using toolkit::reactive::Signal;

Task<void> load_shift_invoices(ShiftInvoiceServices services, std::shared_ptr<bool> alive,
                               Signal<std::vector<ShiftInvoiceSummary>> invoices, Signal<bool> loading,
                               Signal<std::optional<std::string>> error) {
    auto reading = services.get_active_shift();
    auto active = co_await std::move(reading);
    if (!*alive) co_return;
    if (!active || !*active) {
        error.set(std::string("No hay turno activo."));
    } else {
        auto fetching = services.fetch_invoices((*active)->id);
        auto list = co_await std::move(fetching);
        if (!*alive) co_return;
        if (list)
            invoices.set(std::move(*list));
        else
            error.set("No se pudieron cargar las facturas: " + list.error().display());
    }
    loading.set(false);
}

toolkit::Fn<void(ShiftInvoiceSummary)> reprinter(ShiftInvoiceServices services, std::shared_ptr<bool> alive,
                                                 Signal<std::optional<core::Uuid>> printing) {
    return [=](ShiftInvoiceSummary inv) {
        printing.set(inv.sales_invoice_id);
        toolkit::async::spawn_local([=]() -> Task<void> {
            auto printing_call = reprint_under_open_shift(services, inv);
            co_await std::move(printing_call);
            if (!*alive) co_return;
            if (printing.get_untracked() == std::optional(inv.sales_invoice_id)) printing.set(std::nullopt);
        });
    };
}

Node error_banner(Signal<std::optional<std::string>> error) {
    return show([error] { return error.get().has_value(); },
                [error] {
                    return div(
                        cls("rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700"),
                        [error] { return error.get().value_or(""); });
                });
}

Node heading(const char* text) {
    return th(cls("px-3 py-2 text-left font-semibold"), text);
}

Node InvoiceTable(InvoiceTableProps props) {
    auto t = std::make_shared<InvoiceTableProps>(std::move(props));
    auto head = std::move(t->head_cells);
    return div(
        cls("overflow-x-auto rounded-2xl border border-slate-200 bg-white shadow-sm"),
        table(cls(t->table_class),
              thead(cls("bg-slate-50 text-xs uppercase tracking-wide text-slate-500"), tr(std::move(head))),
              tbody(dynamic([t] {
                  if (t->loading.get())
                      return tr(td(attr("colspan", t->colspan), cls("px-3 py-6 text-center text-slate-500"),
                                   "Cargando facturas…"));
                  if (t->invoices().empty())
                      return tr(td(attr("colspan", t->colspan), cls("px-3 py-6 text-center text-slate-500"),
                                   t->empty_text));
                  return for_each(t->invoices, t->key_of, t->row);
              }))));
}

}  // namespace quillmark_ui::ui::pages::shift_invoice_parts

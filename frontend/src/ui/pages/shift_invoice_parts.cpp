/*
 * Reads the open shift's invoices, reprints one of them and draws the table that lists them. Both
 * tasks ask for the active shift first and pass its id to the second request; without a shift the
 * read stops, while the reprint goes on. The table knows nothing of either task and draws what its
 * callbacks return.
 */
#include "ui/pages/shift_invoice_parts.hpp"

#include <utility>

#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::pages::shift_invoice_parts {

using namespace toolkit::dom;
using toolkit::async::Task;

Task<InvoicesRead> read_shift_invoices(std::shared_ptr<ShiftInvoices> service) {
    auto reading = service->active_shift();
    auto active = co_await std::move(reading);
    // A failed read of the shift and a read that finds none give the same text: the first test is
    // on the result, the second on the optional inside it.
    if (!active || !*active) co_return tl::unexpected(std::string("No hay turno activo."));
    auto fetching = service->shift_invoices((*active)->id);
    auto list = co_await std::move(fetching);
    if (!list) co_return tl::unexpected("No se pudieron cargar las facturas: " + list.error().display());
    co_return std::move(*list);
}

Task<core::Result<void>> reprint_under_open_shift(std::shared_ptr<ShiftInvoices> service,
                                                  ShiftInvoiceSummary invoice) {
    auto reading = service->active_shift();
    auto active = co_await std::move(reading);
    core::Uuid shift_id = active && *active ? (*active)->id : core::Uuid();
    auto printing = service->reprint(shift_id, std::move(invoice));
    (void)co_await std::move(printing);
    // Success whatever the reprint answered, so its failure does not reach the caller.
    co_return core::Result<void>{};
}

Node heading(const char* text) {
    return th(cls("px-3 py-2 text-left font-semibold"), text);
}

Node InvoiceTable(InvoiceTableProps props) {
    // Shared because the body's closure outlives this call. The head cells are moved out for the
    // header; the body does not read them.
    auto t = std::make_shared<InvoiceTableProps>(std::move(props));
    auto head = std::move(t->head_cells);
    return div(
        cls("overflow-x-auto rounded-2xl border border-slate-200 bg-white shadow-sm"),
        table(cls(t->table_class),
              thead(cls("bg-slate-50 text-xs uppercase tracking-wide text-slate-500"), tr(std::move(head))),
              tbody(dynamic([t] {
                  // Tested before the rows, so the placeholder shows during a reload even if
                  // invoices() still returns some.
                  if (t->loading())
                      return tr(td(attr("colspan", t->colspan), cls("px-3 py-6 text-center text-slate-500"),
                                   "Cargando facturas…"));
                  if (t->invoices().empty())
                      return tr(td(attr("colspan", t->colspan), cls("px-3 py-6 text-center text-slate-500"),
                                   t->empty_text));
                  return for_each(t->invoices, t->key_of, t->row);
              }))));
}

}  // namespace quillmark_ui::ui::pages::shift_invoice_parts

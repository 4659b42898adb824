/*
 * Builds the returns page as markup over one ReturnsFlow. The search box and the shift's invoices
 * set the selection, the lines panel follows it and takes the quantities, and the confirm button
 * opens the dialog whose acceptance registers the return. The table below lists the shift's
 * returns with their lines and reprints. Lambdas capture copies of the flow or of its parts, which
 * share the same cells, so a change made in one panel reaches the others without direct calls
 * between them.
 */
#include "ui/pages/returns_page.hpp"

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/money.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/kit/fields.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/returns_flow.hpp"
#include "ui/pages/shift_open_page.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using core::money::format_cop_columbia;
using returns_flow::Invoice;
using returns_flow::Line;
using returns_flow::LinesView;
using returns_flow::ReturnsFlow;
using returns_flow::ReturnsState;
using returns_flow::ShiftReturn;
using toolkit::reactive::create_memo;
using toolkit::reactive::create_signal;

namespace {

// Shared by the page's three panels. `min-w-0` lets a panel shrink below the natural width of its
// content, so a long name or a wide table does not stretch the layout.
const char* const panel_class =
    "bg-white rounded-2xl border border-slate-200 shadow-sm p-4 flex flex-col gap-3 min-w-0";

Node muted(const char* text) {
    return p(cls("text-sm text-slate-500"), text);
}

Node SectionTitle(const char* text) {
    return h2(cls("text-base font-semibold text-slate-900"), text);
}

Node SearchBox(const ReturnsFlow& flow) {
    // Copies only the search action and serves both the label and the disabled state, so the two
    // change together. The button's title stays "Buscar" while the label is an ellipsis.
    auto searching = [search = flow.search] { return search.pending(); };
    return Node::fragment(
        {div(cls("flex gap-2"),
             kit::TextField({.value = flow.s.search_text,
                             .placeholder = "Número o código de barras (cualquier caja)",
                             .on_enter = [flow] { flow.find(); }}),
             kit::Button({.label = [searching] { return std::string(searching() ? "…" : "Buscar"); },
                          .on_click = [flow] { flow.find(); },
                          .disabled = searching,
                          .place = "shrink-0",
                          .title = "Buscar"})),
         kit::Notice({.message = [s = flow.s] { return s.search_message.get(); }})});
}

Node InvoiceButton(const ReturnsState& s, const Invoice& invoice) {
    // Compared by id, so an invoice found through the number search is also highlighted here when
    // it belongs to this shift's list. Only the id is captured; the click handler below keeps the
    // whole invoice, and selecting it needs no lookup.
    auto is_selected = [s, id = invoice.sales_invoice_id] {
        auto sel = s.selected.get();
        return sel && sel->sales_invoice_id == id;
    };
    return button(
        attr("type", "button"),
        cls("w-full text-left rounded-xl border px-3 py-2 flex flex-col gap-0.5 "
            "border-slate-200 hover:bg-slate-50"),
        class_if("border-indigo-500", is_selected), class_if("bg-indigo-50", is_selected),
        attr("aria-pressed", [is_selected] { return std::string(is_selected() ? "true" : "false"); }),
        on("click", [s, invoice] { s.select(invoice); }),
        span(cls("flex justify-between gap-2 text-sm"),
             span(cls("font-semibold text-slate-900 break-all"), invoice.invoice_number),
             span(cls("font-medium text-slate-700 whitespace-nowrap"), format_cop_columbia(invoice.total))),
        span(cls("text-xs text-slate-500 break-words"), invoice.customer_name));
}

Node ShiftInvoices(const ReturnsFlow& flow) {
    // The memo filters once for two readers, the test for an empty list and the list itself.
    auto filtered = create_memo([flow] { return flow.invoices_shown(); });
    auto s = flow.s;
    return div(cls("flex flex-col gap-2 pt-2 border-t border-slate-100"),
               h3(cls("text-sm font-semibold text-slate-700"), "Facturas de este turno"),
               kit::TextField({.value = s.filter_text, .placeholder = "Filtrar por número o cliente…"}),
               dynamic([s, invoices = flow.invoices, filtered] {
                   // Loading is tested first, so an unfinished read is not presented as a list
                   // without matches. The selection is not read in this block: choosing an invoice
                   // only changes the classes of the buttons and does not rebuild the list.
                   if (invoices.loading()) return muted("Cargando facturas…");
                   if (filtered.get().empty()) return muted("No hay facturas del turno que coincidan.");
                   return div(cls("flex flex-col gap-2 max-h-80 overflow-y-auto"),
                              for_each([filtered] { return filtered.get(); },
                                       [](const Invoice& i) { return i.sales_invoice_id; },
                                       [s](const Invoice& invoice) { return InvoiceButton(s, invoice); }));
               }));
}

Node SearchPanel(const ReturnsFlow& flow) {
    return section(cls(panel_class), SectionTitle("1. Buscar factura"), SearchBox(flow), ShiftInvoices(flow));
}

Node LineCard(const ReturnsFlow& flow, const Line& line) {
    // A plain value, fixed when the card is built, like the other texts taken from `line`. The
    // card therefore cannot follow a later change of the line; after a reload it has to be built
    // anew, which the pick number in LinesPanel brings about.
    const Decimal units = returnable_units(line);
    // The text and the error belong to this card alone. The field starts at "0" because `load` has
    // just emptied the stored quantities.
    auto shown = create_signal(std::string("0"));
    auto error = create_signal<std::optional<std::string>>(std::nullopt);
    std::vector<Node> returns;
    for (const auto& r : line.returns)
        returns.push_back(
            p(cls("text-xs text-slate-500"),
              fmt::format("↳ Devolución {} · {} ud.", r.return_number, r.quantity.to_string())));
    // The condition is a plain bool tested once, not a tracked one. `build` runs only when it
    // holds, which is what makes the dereference of `line.sku` below valid, and it runs at once,
    // so capturing by reference is enough. Inside this lambda `shown` is the bool, not the signal
    // above.
    auto when = [](bool shown, auto build) { return shown ? Node(build()) : Node::fragment({}); };
    return div(
        cls("rounded-xl border border-slate-200 p-3 flex flex-col gap-2"),
        div(cls("flex justify-between gap-2"),
            div(cls("flex flex-col min-w-0"),
                span(cls("font-medium text-slate-900 break-words"), line.product_name),
                when(line.sku.has_value(),
                     [&] { return span(cls("text-xs text-slate-500 break-all"), *line.sku); })),
            when(!units.is_positive(),
                 [&] {
                     // This badge and the quantity field at the end of the card exclude each
                     // other: the badge needs no units left, the field needs some.
                     return span(cls("shrink-0 self-start text-xs font-semibold rounded-full bg-slate-100 "
                                     "text-slate-600 px-2 py-0.5"),
                                 "Devuelta — " + line.quantity_returned.to_string() + " ud.");
                 })),
        div(cls("flex flex-wrap gap-x-4 gap-y-1 text-xs text-slate-600"),
            span(fmt::format("Facturado: {}", line.quantity.to_string())),
            when(line.quantity_returned.is_positive(),
                 [&] { return span(fmt::format("Devuelto: {}", line.quantity_returned.to_string())); }),
            when(units.is_positive(), [&] { return span(fmt::format("Pendiente: {}", units.to_string())); }),
            span(fmt::format("Precio u. {}", format_cop_columbia(line.unit_price))),
            span(fmt::format("Línea {}", format_cop_columbia(line.line_total)))),
        Node::fragment(std::move(returns)), when(units.is_positive(), [&] {
            // The handler outlives this function, so it captures the flow, the line and both
            // signals by value, unlike the builders around it.
            return kit::QuantityField({.label = "Cant. a devolver",
                                       .value = shown,
                                       .on_input =
                                           [flow, line, shown, error](std::string typed) {
                                               auto typed_now = flow.type_quantity(line, typed);
                                               // Set on every input, also when there is no error,
                                               // so an accepted quantity clears the message left by
                                               // an earlier one.
                                               error.set(typed_now.error);
                                               // Without a replacement the handler leaves the text
                                               // alone, so the cashier's typing is not disturbed.
                                               if (typed_now.replace) shown.set(*typed_now.replace);
                                           },
                                       .error = [error] { return error.get(); }});
        }));
}

// LinesList: the cards of the lines read, their estimated total and the confirm button.
Node LinesList(const ReturnsFlow& flow) {
    // Depends on the lines and on the typed quantities, so the estimate follows each accepted
    // entry while the cards stay as they are.
    auto total = create_memo([flow] { return flow.total_to_return_text(); });
    auto submitting = [submit = flow.submit] { return submit.pending(); };
    // Only the cards scroll, up to 28rem high; the total and the button sit outside that box and
    // stay in place under a long list.
    return div(
        cls("flex flex-col gap-3"),
        div(cls("flex flex-col gap-2 max-h-[28rem] overflow-y-auto"),
            for_each([flow] { return flow.shown_lines(); }, [](const Line& l) { return l.sales_detail_id; },
                     [flow](const Line& line) { return LineCard(flow, line); })),
        kit::SummaryRow({.label = "Total estimado a devolver",
                         .value = [total] { return total.get(); },
                         .emphasis = kit::Emphasis::Total}),
        kit::Button(
            {.label =
                 [submitting] { return std::string(submitting() ? "Procesando…" : "Confirmar devolución"); },
             .on_click = [flow] { flow.ask_confirmation(); },
             .disabled = submitting,
             .large = true}));
}

Node LinesPanel(const ReturnsFlow& flow) {
    // lines_shown does not read the quantities, so typing one does not rebuild the cards or take
    // the focus from the field. The memo changes with the view or with the pick number.
    auto shown = create_memo([flow] { return flow.lines_shown(); });
    auto s = flow.s;
    return section(cls(panel_class), SectionTitle("2. Líneas a devolver"), dynamic([flow, shown] {
                       // Only `view` picks the case, but `n` matters too: going from {Lines, 4} to
                       // {Lines, 5} changes the memo, and the cards are drawn again from zero.
                       switch (shown.get().view) {
                           case LinesView::NoInvoice:
                               return muted("Selecciona una factura del turno o búscala por número.");
                           case LinesView::Loading:
                               return muted("Cargando líneas…");
                           case LinesView::Failed:
                               return kit::ErrorBox([lines = flow.lines] { return lines.error(); });
                           case LinesView::NoLines:
                               return muted("La factura no tiene líneas.");
                           case LinesView::AllReturned:
                               return muted("Todas las prendas de esta factura ya fueron devueltas.");
                           // The one case that leaves the switch; the list is built after it.
                           case LinesView::Lines:
                               break;
                       }
                       return LinesList(flow);
                   }),
                   // Kept outside the cases above: a return's outcome stays in view while the
                   // lines reload, and after the last units were given back.
                   kit::Notice({.message = [s] { return s.panel_message.get(); },
                                .tone_now = [s] { return s.panel_tone.get(); },
                                .role = "status"}));
}

Node ReturnedLines(const std::vector<domain::invoice::ShiftReturnLine>& lines) {
    std::vector<Node> detail;
    for (const auto& l : lines)
        detail.push_back(li(cls("flex flex-wrap gap-x-3 text-sm text-slate-700"),
                            span(cls("font-medium break-words"), l.product_name),
                            span(l.quantity.to_string() + " ud."),
                            span(format_cop_columbia(l.unit_price) + " c/u")));
    // The cell spans 6 columns, the number of headings in ReturnsTable, and must change together
    // with them.
    return tr(
        td(attr("colspan", "6"), cls("px-3 pb-3 bg-slate-50"),
           p(cls("text-xs font-semibold uppercase tracking-wide text-slate-500 pt-2"), "Líneas devueltas"),
           detail.empty() ? muted("Sin líneas para mostrar.")
                          : ul(cls("flex flex-col gap-1"), std::move(detail))));
}

Node ReturnRows(const ReturnsFlow& flow, const ShiftReturn& r) {
    auto s = flow.s;
    // An empty optional never equals an id, so every row is closed while nothing is expanded.
    auto is_open = [s, id = r.return_id] { return s.expanded.get() == id; };
    // Created once for the row, outside the click handler, so repeated clicks go through the same
    // action.
    auto reprint = flow.reprint_action();
    const char* cell = "px-3 py-2 align-top";
    // Two sibling rows in a fragment: a table row cannot hold another row, so the details follow
    // as a row of their own, present only while the return is expanded.
    return Node::fragment(
        {tr(cls("border-t border-slate-100"), td(cls(cell), format_shift_opened_at(r.created_at)),
            td(cls("px-3 py-2 align-top font-medium text-slate-900"), r.return_number),
            td(cls(cell), r.invoice_number.value_or("—")),
            td(cls("px-3 py-2 align-top break-words"), r.customer_name),
            td(cls("px-3 py-2 align-top text-right whitespace-nowrap"), format_cop_columbia(r.amount)),
            td(cls(cell), div(cls("flex gap-2 justify-end"),
                              kit::Button({.label = "Imprimir",
                                           .on_click = [reprint, r] { reprint.run(r); },
                                           .tone = kit::Tone::Secondary,
                                           .tiny = true,
                                           .title = "Imprimir"}),
                              kit::Disclosure({.open = is_open,
                                               .on_toggle = [s, id = r.return_id] { s.toggle_lines(id); },
                                               .show_label = "Ver líneas",
                                               .hide_label = "Ocultar líneas"})))),
         show(is_open, [lines = r.lines] { return ReturnedLines(lines); })});
}

Node ReturnsTable(const ReturnsFlow& flow) {
    // Summed from the same list that fills the rows, so the total covers exactly the returns
    // listed.
    auto total = create_memo([flow] { return flow.returns_total_text(); });
    // This copy shares the resource with the flow, so the loading mark and the error box below
    // follow the refetch made after a return. read_error holds an error back while a read is
    // running.
    auto returns = flow.returns;
    const char* head = "px-3 py-2 text-left font-medium";
    const char* head_right = "px-3 py-2 text-right font-medium";
    // The rows must agree on six columns. In the footer the label spans 4, the total takes the
    // fifth under "Monto", and an empty cell fills the sixth under "Acciones".
    return section(
        cls(panel_class),
        div(cls("flex items-baseline gap-3"), SectionTitle("Devoluciones de este turno"),
            show([returns] { return returns.loading(); },
                 [] { return span(cls("text-sm text-slate-500"), "Cargando…"); })),
        kit::ErrorBox([returns] { return returns_flow::read_error(returns); }),
        div(cls("overflow-x-auto"),
            table(cls("w-full text-sm text-slate-700"),
                  thead(cls("bg-slate-50 text-xs uppercase tracking-wide text-slate-500"),
                        tr(th(cls(head), "Fecha"), th(cls(head), "Devolución"), th(cls(head), "Factura"),
                           th(cls(head), "Cliente"), th(cls(head_right), "Monto"),
                           th(cls(head_right), "Acciones"))),
                  tbody(for_each([flow] { return flow.returns_listed(); },
                                 [](const ShiftReturn& r) { return r.return_id; },
                                 [flow](const ShiftReturn& r) { return ReturnRows(flow, r); }),
                        show([flow] { return flow.returns_listed().empty() && !flow.returns.loading(); },
                             [] {
                                 // Appears only when the list is empty and no read is running, so
                                 // the first load does not look like a shift without returns. With
                                 // no open shift the list is empty as well, and this row is shown.
                                 return tr(td(attr("colspan", "6"),
                                              cls("px-3 py-4 text-center text-slate-500"),
                                              "No hay devoluciones en este turno."));
                             })),
                  tbody(tr(cls("border-t border-slate-200 font-semibold text-slate-900"),
                           td(attr("colspan", "4"), cls("px-3 py-2"), "Total devoluciones"),
                           td(cls("px-3 py-2 text-right whitespace-nowrap"), [total] { return total.get(); }),
                           td())))));
}

// Takes no flow: the button only navigates away and changes none of the page's cells.
Node PageTop() {
    return div(
        cls("flex flex-wrap items-start justify-between gap-3"),
        div(cls("flex flex-col gap-1 min-w-0"), h1(cls("text-2xl font-bold text-slate-900"), "Devoluciones"),
            p(cls("text-sm text-slate-600"),
              "Facturas del turno, búsqueda por número/código de barras, y historial del turno.")),
        kit::Button({.label = "Volver al POS",
                     .on_click = [] { toolkit::router::navigate("/pos"); },
                     .tone = kit::Tone::Secondary,
                     .toolbar = true}));
}

Node ConfirmReturn(const ReturnsFlow& flow) {
    namespace confirm = components::pos::confirm_action_modal;
    auto s = flow.s;
    // The dialog is part of the page throughout, and `confirm_open` decides whether it shows.
    // Confirming does not close it directly: register_return does so on a refusal, and otherwise
    // `registered` does when the answer comes.
    return confirm::ConfirmActionModal({
        .is_open = [s] { return s.confirm_open.get(); },
        .title = "Confirmar devolución",
        .body =
            [flow] {
                auto invoice = flow.s.selected.get();
                // The body can be asked for while nothing is selected, and then it is an empty
                // text.
                if (!invoice) return std::string();
                // Lines and quantities are read once and used for both the text and the total, so
                // the two describe the same state. The total is handed over as a result, with its
                // possible failure left to confirmation_text.
                auto lines = flow.shown_lines();
                auto quantities = flow.s.quantities.get();
                return confirmation_text(*invoice, lines, quantities, total_to_return(lines, quantities));
            },
        .confirm_label = "Sí, devolver",
        .busy = [submit = flow.submit] { return submit.pending(); },
        .on_confirm = [flow] { flow.register_return(); },
        .on_cancel = [flow] { flow.cancel_confirmation(); },
    });
}

}  // namespace

Node ReturnsPage() {
    // Called once per page, because each call creates new cells, reads and actions. Every part
    // below must receive this same flow, or it would not see the others' selection.
    auto flow = returns_flow::make_flow();
    // The invoices' error stands above both panels, since it is also where the cashier learns that
    // no shift is open.
    return div(
        cls("min-h-full bg-slate-50 px-4 py-5 md:px-6"),
        div(cls("max-w-6xl mx-auto flex flex-col gap-4"), PageTop(),
            kit::ErrorBox([invoices = flow.invoices] { return returns_flow::read_error(invoices); }),
            div(cls("grid gap-4 md:grid-cols-2"), SearchPanel(flow), LinesPanel(flow)), ReturnsTable(flow)),
        ConfirmReturn(flow));
}

}  // namespace quillmark_ui::ui::pages

#include "ui/pages/returns_page.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "application/returns.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/returns_rules.hpp"
#include "ui/pages/shift_open_page.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using application::returns::Invoice;
using application::returns::Line;
using application::returns::Registered;
using application::returns::Returns;
using application::returns::ShiftReturn;
using core::money::format_cop_columbia;
using toolkit::async::resource;
using toolkit::async::Task;
using toolkit::reactive::create_memo;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;
using Text = std::optional<std::string>;

namespace {

const char* const panel_class =
    "bg-white rounded-2xl border border-slate-200 shadow-sm p-4 flex flex-col gap-3 min-w-0";
const char* const returns_field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-sm text-slate-900 focus:outline-none "
    "focus:ring-2 "
    "focus:ring-indigo-500";

// The panel message's box: a refusal amber, a failure red, a registered return green.
enum class Tone { Refusal, Failure, Success };

enum class LinesView { NoInvoice, Loading, Failed, NoLines, AllReturned, Lines };

// Pick: one load of an invoice's lines; `n` tells apart two loads of the same invoice (a
// pick again, the reload after a return), so each starts from nothing typed.
struct Pick {
    std::uint64_t n = 0;
    std::optional<core::Uuid> invoice;
    bool operator==(const Pick&) const = default;
};

// Shown: what the lines panel draws, and for which load: a new load draws its cards anew.
struct Shown {
    LinesView view = LinesView::NoInvoice;
    std::uint64_t n = 0;
    bool operator==(const Shown&) const = default;
};

template <class T>
using Listing = tl::expected<T, std::string>;

// The reads keep the page's own texts for their failures.
Task<Listing<std::vector<Invoice>>> shift_invoices(std::shared_ptr<Returns> service) {
    auto reading = service->active_shift();
    auto shift = co_await std::move(reading);
    if (!shift) co_return tl::unexpected(shift.error().display());
    if (!*shift)
        co_return tl::unexpected(std::string("No hay turno activo. Abre turno para registrar devoluciones."));
    auto fetching = service->shift_invoices(**shift);
    auto list = co_await std::move(fetching);
    if (!list)
        co_return tl::unexpected(
            fmt::format("No se pudieron cargar las facturas del turno: {}", list.error().display()));
    co_return std::move(*list);
}

Task<Listing<std::vector<ShiftReturn>>> shift_returns(std::shared_ptr<Returns> service) {
    auto reading = service->active_shift();
    auto shift = co_await std::move(reading);
    if (!shift) co_return tl::unexpected(shift.error().display());
    if (!*shift) co_return std::vector<ShiftReturn>{};
    auto fetching = service->shift_returns(**shift);
    auto list = co_await std::move(fetching);
    if (!list)
        co_return tl::unexpected(
            fmt::format("No se pudieron cargar las devoluciones: {}", list.error().display()));
    co_return std::move(*list);
}

Task<Listing<std::vector<Line>>> invoice_lines(std::shared_ptr<Returns> service, Pick pick) {
    if (!pick.invoice) co_return std::vector<Line>{};
    auto fetching = service->invoice_lines(*pick.invoice);
    auto lines = co_await std::move(fetching);
    if (!lines)
        co_return tl::unexpected(
            fmt::format("No se pudieron cargar las líneas de la factura: {}", lines.error().display()));
    co_return std::move(*lines);
}

// shift_id: the active shift's id for a voucher; nil without one or when it cannot be read.
Task<core::Uuid> shift_id(std::shared_ptr<Returns> service) {
    auto reading = service->active_shift();
    auto shift = co_await std::move(reading);
    co_return shift&&* shift ? **shift : core::Uuid{};
}

// Searched: the invoice found for a number, and the pick it was asked from.
struct Searched {
    core::Result<Invoice> found;
    std::uint64_t asked_at = 0;
};

Task<Searched> find_invoice(std::shared_ptr<Returns> service, std::string number, std::uint64_t asked_at) {
    auto looking = service->invoice_by_number(std::move(number));
    auto found = co_await std::move(looking);
    co_return Searched{std::move(found), asked_at};
}

// Outcome: a return sent, with the customer's credit when a memo was published and the
// shift the voucher belongs to.
struct Outcome {
    core::Result<Registered> answer;
    application::returns::Request request;
    Invoice invoice;
    std::optional<Decimal> balance;
    core::Uuid shift;
};

Task<Outcome> send_return(std::shared_ptr<Returns> service, application::returns::Request request,
                          Invoice invoice) {
    auto sending = service->submit_return(request);
    auto answer = co_await std::move(sending);
    Outcome out{std::move(answer), std::move(request), std::move(invoice), std::nullopt, {}};
    if (!out.answer) co_return out;
    if (out.answer->credit_memo_number) {
        auto reading = service->credit_balance(out.request.customer_id);
        auto credit = co_await std::move(reading);
        if (credit) out.balance = credit->total_available;
    }
    auto finding = shift_id(service);
    out.shift = co_await std::move(finding);
    co_return out;
}

// Reprinted: a listed return and the shift its voucher belongs to.
struct Reprinted {
    ShiftReturn summary;
    core::Uuid shift;
};

Task<Reprinted> reprint_voucher(std::shared_ptr<Returns> service, ShiftReturn summary) {
    auto finding = shift_id(service);
    auto shift = co_await std::move(finding);
    co_return Reprinted{std::move(summary), shift};
}

using InvoicesRead = toolkit::async::Resource<int, Listing<std::vector<Invoice>>>;
using ReturnsRead = toolkit::async::Resource<int, Listing<std::vector<ShiftReturn>>>;
using LinesRead = toolkit::async::Resource<Pick, Listing<std::vector<Line>>>;
using Search = toolkit::async::Action<Searched, std::string, std::uint64_t>;
using Submit = toolkit::async::Action<Outcome, application::returns::Request, Invoice>;

// The page's cells; copies share them.
struct ReturnsState {
    Signal<std::string> search_text{std::string()};
    Signal<Text> search_message{std::nullopt};
    Signal<std::string> filter_text{std::string()};
    Signal<std::optional<Invoice>> selected{std::nullopt};
    Signal<Pick> pick{Pick{}};
    Signal<ReturnQuantities> quantities{{}};
    Signal<Text> panel_message{std::nullopt};
    Signal<Tone> panel_tone{Tone::Refusal};
    Signal<bool> confirm_open{false};
    Signal<std::optional<core::Uuid>> expanded{std::nullopt};

    void say(Tone tone, std::string text) const {
        panel_tone.set(tone);
        panel_message.set(std::move(text));
    }
    // load: the lines of `invoice` (none: no invoice) read anew, with nothing typed.
    void load(std::optional<core::Uuid> invoice) const {
        quantities.set({});
        pick.set(Pick{pick.get_untracked().n + 1, invoice});
    }
    void select(const Invoice& invoice) const {
        toolkit::reactive::batch([&] {
            selected.set(invoice);
            panel_message.set(std::nullopt);
            load(invoice.sales_invoice_id);
        });
    }
    void deselect() const {
        toolkit::reactive::batch([&] {
            selected.set(std::nullopt);
            load(std::nullopt);
        });
    }
};

// ListShown: a list read, as the page shows it: its error only once the read is over.
template <class R>
Text read_error(const R& read) {
    if (read.loading()) return std::nullopt;
    return read.error();
}

// The page's reads and writes over its state.
struct ReturnsPageParts {
    ReturnsState s;
    std::shared_ptr<Returns> service;
    InvoicesRead invoices;
    ReturnsRead returns;
    LinesRead lines;
    Search search;
    Submit submit;

    std::vector<Line> shown_lines() const { return lines.value().value_or(std::vector<Line>{}); }

    void find() const {
        if (search.pending()) return;
        std::string number(core::text::trim(s.search_text.get_untracked()));
        if (number.empty()) {
            s.search_message.set(std::string("Ingresa o escanea el número de factura."));
            return;
        }
        s.search_message.set(std::nullopt);
        s.deselect();
        search.run(std::move(number), s.pick.get_untracked().n);
    }

    // refusal: why the selected invoice cannot be returned as typed, or none.
    Text refusal() const {
        auto invoice = s.selected.get_untracked();
        if (!invoice) return std::nullopt;
        if (!invoice->customer_id)
            return std::string(
                "Esta factura no tiene cliente asociado; no se puede registrar la devolución desde el POS.");
        auto total = total_to_return(toolkit::reactive::untrack([&] { return shown_lines(); }),
                                     s.quantities.get_untracked());
        if (!total) return total.error().message;
        if (!total->is_positive())
            return std::string("Indica al menos una cantidad mayor a cero para devolver.");
        return std::nullopt;
    }

    void ask_confirmation() const {
        if (!s.selected.get_untracked()) return;
        if (auto refused = refusal()) {
            s.say(Tone::Refusal, std::move(*refused));
            return;
        }
        s.confirm_open.set(true);
    }

    void register_return() const {
        if (submit.pending()) return;
        auto invoice = s.selected.get_untracked();
        if (!invoice) return;
        if (auto refused = refusal()) {
            s.say(Tone::Refusal, std::move(*refused));
            s.confirm_open.set(false);
            return;
        }
        auto built = lines_to_return(toolkit::reactive::untrack([&] { return shown_lines(); }),
                                     s.quantities.get_untracked());
        if (!built || built->empty()) {
            s.say(Tone::Refusal, built
                                     ? std::string("No hay líneas devolvibles (falta variante de producto).")
                                     : built.error().message);
            s.confirm_open.set(false);
            return;
        }
        s.panel_message.set(std::nullopt);
        submit.run({invoice->sales_invoice_id, *invoice->customer_id, std::nullopt, *built}, *invoice);
    }
};

// searched: a found invoice is selected unless the cashier picked another one meanwhile.
void searched(const ReturnsState& s, const Searched& r) {
    if (!r.found)
        s.search_message.set(search_failure_text(r.found.error()));
    else if (!is_returnable_invoice(*r.found, true))
        s.search_message.set(std::string("La factura está anulada y no se puede devolver."));
    else if (s.pick.get_untracked().n == r.asked_at)
        s.select(*r.found);
}

// registered: the outcome in the panel; after a return the lines (when still selected) and
// the shift's returns are read again and the voucher opens.
void registered(const ReturnsState& s, const ReturnsRead& returns, const std::shared_ptr<Returns>& service,
                const Outcome& out) {
    if (!out.answer) {
        s.say(Tone::Failure, fmt::format("Error al registrar: {}", out.answer.error().display()));
        s.confirm_open.set(false);
        return;
    }
    s.say(Tone::Success, return_registered_text(*out.answer, out.request.lines, out.balance));
    s.confirm_open.set(false);
    if (auto current = s.selected.get_untracked();
        current && current->sales_invoice_id == out.invoice.sales_invoice_id)
        s.load(out.invoice.sales_invoice_id);
    returns.refetch();
    service->show_voucher(out.invoice, out.request.lines, *out.answer, out.shift);
}

Node SearchBox(ReturnsPageParts page) {
    auto s = page.s;
    auto searching = [search = page.search] { return search.pending(); };
    return Node::fragment(
        {div(cls("flex gap-2"),
             input(attr("type", "text"), attr("autocomplete", "off"),
                   attr("placeholder", "Número o código de barras (cualquier caja)"),
                   attr("aria-label", "Número o código de barras (cualquier caja)"), cls(returns_field_class),
                   prop("value", [s] { return s.search_text.get(); }),
                   on("input", [s](Event& e) { s.search_text.set(e.target_value()); }),
                   on_key(keys::enter,
                          [page](Event& e) {
                              e.prevent_default();
                              page.find();
                          })),
             kit::Button(
                 {.label = [searching] { return searching() ? std::string("…") : std::string("Buscar"); },
                  .on_click = [page] { page.find(); },
                  .disabled = searching,
                  .place = "shrink-0",
                  .title = "Buscar"})),
         show([s] { return s.search_message.get().has_value(); },
              [s] {
                  return p(
                      cls("text-sm text-amber-800 bg-amber-50 border border-amber-200 rounded-lg px-3 py-2 "
                          "break-words"),
                      [s] { return s.search_message.get().value_or(""); });
              })});
}

Node InvoiceButton(const ReturnsState& s, const Invoice& invoice) {
    auto id = invoice.sales_invoice_id;
    auto is_selected = [s, id] {
        auto sel = s.selected.get();
        return sel && sel->sales_invoice_id == id;
    };
    return button(
        attr("type", "button"),
        cls("w-full text-left rounded-xl border px-3 py-2 flex flex-col gap-0.5 "
            "border-slate-200 hover:bg-slate-50"),
        class_if("border-indigo-500", is_selected), class_if("bg-indigo-50", is_selected),
        attr("aria-pressed",
             [is_selected] { return is_selected() ? std::string("true") : std::string("false"); }),
        on("click", [s, invoice] { s.select(invoice); }),
        span(cls("flex justify-between gap-2 text-sm"),
             span(cls("font-semibold text-slate-900 break-all"), invoice.invoice_number),
             span(cls("font-medium text-slate-700 whitespace-nowrap"), format_cop_columbia(invoice.total))),
        span(cls("text-xs text-slate-500 break-words"), invoice.customer_name));
}

Node ShiftInvoices(const ReturnsState& s, const InvoicesRead& invoices) {
    auto filtered = create_memo([s, invoices] {
        return invoices.with_value([&](const std::optional<std::vector<Invoice>>& list) {
            return list ? filter_returnable_invoices(*list, s.filter_text.get()) : std::vector<Invoice>{};
        });
    });
    return div(cls("flex flex-col gap-2 pt-2 border-t border-slate-100"),
               h3(cls("text-sm font-semibold text-slate-700"), "Facturas de este turno"),
               input(attr("type", "text"), attr("autocomplete", "off"),
                     attr("placeholder", "Filtrar por número o cliente…"),
                     attr("aria-label", "Filtrar por número o cliente…"), cls(returns_field_class),
                     prop("value", [s] { return s.filter_text.get(); }),
                     on("input", [s](Event& e) { s.filter_text.set(e.target_value()); })),
               dynamic([s, invoices, filtered] {
                   if (invoices.loading()) return p(cls("text-sm text-slate-500"), "Cargando facturas…");
                   if (filtered.get().empty())
                       return p(cls("text-sm text-slate-500"), "No hay facturas del turno que coincidan.");
                   return div(cls("flex flex-col gap-2 max-h-80 overflow-y-auto"),
                              for_each([filtered] { return filtered.get(); },
                                       [](const Invoice& i) { return i.sales_invoice_id; },
                                       [s](const Invoice& invoice) { return InvoiceButton(s, invoice); }));
               }));
}

Node SearchPanel(ReturnsPageParts page) {
    return section(cls(panel_class), h2(cls("text-base font-semibold text-slate-900"), "1. Buscar factura"),
                   SearchBox(page), ShiftInvoices(page.s, page.invoices));
}

Node LineCard(const ReturnsState& s, const Line& line) {
    const Decimal units = returnable_units(line);
    auto shown = create_signal(std::string("0"));
    auto error = create_signal<std::optional<std::string>>(std::nullopt);
    std::vector<Node> returns;
    for (const auto& r : line.returns)
        returns.push_back(
            p(cls("text-xs text-slate-500"),
              fmt::format("↳ Devolución {} · {} ud.", r.return_number, r.quantity.to_string())));
    return div(
        cls("rounded-xl border border-slate-200 p-3 flex flex-col gap-2"),
        div(cls("flex justify-between gap-2"),
            div(cls("flex flex-col min-w-0"),
                span(cls("font-medium text-slate-900 break-words"), line.product_name),
                line.sku ? span(cls("text-xs text-slate-500 break-all"), *line.sku) : Node::fragment({})),
            units.is_positive() ? Node::fragment({})
                                : span(cls("shrink-0 self-start text-xs font-semibold rounded-full "
                                           "bg-slate-100 text-slate-600 px-2 "
                                           "py-0.5"),
                                       "Devuelta — " + line.quantity_returned.to_string() + " ud.")),
        div(cls("flex flex-wrap gap-x-4 gap-y-1 text-xs text-slate-600"),
            span(fmt::format("Facturado: {}", line.quantity.to_string())),
            line.quantity_returned.is_positive()
                ? span(fmt::format("Devuelto: {}", line.quantity_returned.to_string()))
                : Node::fragment({}),
            units.is_positive() ? span(fmt::format("Pendiente: {}", units.to_string())) : Node::fragment({}),
            span(fmt::format("Precio u. {}", format_cop_columbia(line.unit_price))),
            span(fmt::format("Línea {}", format_cop_columbia(line.line_total)))),
        Node::fragment(std::move(returns)),
        units.is_positive()
            ? label(cls("flex items-center gap-2 text-sm"), span(cls("text-slate-700"), "Cant. a devolver"),
                    input(attr("type", "text"), attr("inputmode", "decimal"), attr("autocomplete", "off"),
                          cls("w-28 rounded-lg border border-slate-300 px-2 py-1 text-right text-slate-900 "
                              "focus:outline-none focus:ring-2 focus:ring-indigo-500"),
                          prop("value", [shown] { return shown.get(); }),
                          on("input",
                             [s, shown, error, line](Event& e) {
                                 std::string typed = e.target_value();
                                 shown.set(typed);
                                 auto q = typed_quantity(typed, line);
                                 error.set(q || core::text::trim(typed).empty()
                                               ? std::nullopt
                                               : std::optional<std::string>(
                                                     "Cantidad inválida. Escribe un número (ejemplo: 1,5)."));
                                 if (!q) return;
                                 s.quantities.update(
                                     [&](ReturnQuantities& m) { m[line.sales_detail_id] = *q; });
                                 // A capped value replaces what was typed.
                                 if (auto parsed = parse_typed_quantity(typed); !parsed || *parsed != *q)
                                     shown.set(core::money::typed_text(*q));
                             })),
                    show([error] { return error.get().has_value(); },
                         [error] {
                             return span(cls("text-xs text-red-700"), attr("role", "alert"),
                                         [error] { return error.get().value_or(""); });
                         }))
            : Node::fragment({}));
}

// LinesList: the cards of the lines read, their estimated total and the confirm button.
Node LinesList(ReturnsPageParts page) {
    auto s = page.s;
    auto total = create_memo([page] { return total_to_return(page.shown_lines(), page.s.quantities.get()); });
    auto submitting = [submit = page.submit] { return submit.pending(); };
    return div(
        cls("flex flex-col gap-3"),
        div(cls("flex flex-col gap-2 max-h-[28rem] overflow-y-auto"),
            for_each([page] { return page.shown_lines(); }, [](const Line& l) { return l.sales_detail_id; },
                     [s](const Line& line) { return LineCard(s, line); })),
        div(cls("flex justify-between items-baseline gap-2 border-t border-slate-100 pt-2"),
            span(cls("text-sm text-slate-600"), "Total estimado a devolver"),
            span(cls("text-lg font-bold text-slate-900"),
                 [total] {
                     auto t = total.get();
                     return t ? format_cop_columbia(*t) : std::string("—");
                 })),
        kit::Button({.label =
                         [submitting] {
                             return submitting() ? std::string("Procesando…")
                                                 : std::string("Confirmar devolución");
                         },
                     .on_click = [page] { page.ask_confirmation(); },
                     .disabled = submitting,
                     .large = true}));
}

// PanelMessage: a return's outcome or why it was refused, in the box of its tone.
Node PanelMessage(const ReturnsState& s) {
    return show([s] { return s.panel_message.get().has_value(); },
                [s] {
                    auto tone = [s](Tone t) { return [s, t] { return s.panel_tone.get() == t; }; };
                    return p(cls("text-sm rounded-lg border px-3 py-2 break-words"),
                             class_if("bg-amber-50", tone(Tone::Refusal)),
                             class_if("border-amber-200", tone(Tone::Refusal)),
                             class_if("text-amber-800", tone(Tone::Refusal)),
                             class_if("bg-red-50", tone(Tone::Failure)),
                             class_if("border-red-200", tone(Tone::Failure)),
                             class_if("text-red-700", tone(Tone::Failure)),
                             class_if("bg-emerald-50", tone(Tone::Success)),
                             class_if("border-emerald-200", tone(Tone::Success)),
                             class_if("text-emerald-800", tone(Tone::Success)), attr("role", "status"),
                             [s] { return s.panel_message.get().value_or(""); });
                });
}

Node LinesPanel(ReturnsPageParts page) {
    auto s = page.s;
    auto lines = page.lines;
    auto shown = create_memo([s, lines] {
        const std::uint64_t n = s.pick.get().n;
        if (!s.selected.get()) return Shown{LinesView::NoInvoice, n};
        if (lines.loading()) return Shown{LinesView::Loading, n};
        if (lines.error()) return Shown{LinesView::Failed, n};
        auto view = lines.with_value([](const std::optional<std::vector<Line>>& read) {
            if (!read || read->empty()) return LinesView::NoLines;
            return all_lines_returned(*read) ? LinesView::AllReturned : LinesView::Lines;
        });
        return Shown{view, n};
    });
    auto muted = [](const char* text) { return p(cls("text-sm text-slate-500"), text); };
    return section(cls(panel_class),
                   h2(cls("text-base font-semibold text-slate-900"), "2. Líneas a devolver"),
                   dynamic([page, lines, shown, muted] {
                       switch (shown.get().view) {
                           case LinesView::NoInvoice:
                               return muted("Selecciona una factura del turno o búscala por número.");
                           case LinesView::Loading:
                               return muted("Cargando líneas…");
                           case LinesView::Failed:
                               return kit::ErrorBox([lines] { return lines.error(); });
                           case LinesView::NoLines:
                               return muted("La factura no tiene líneas.");
                           case LinesView::AllReturned:
                               return muted("Todas las prendas de esta factura ya fueron devueltas.");
                           case LinesView::Lines:
                               break;
                       }
                       return LinesList(page);
                   }),
                   // Kept outside the cases above: a return's outcome stays in view while the
                   // lines reload, and after the last units were given back.
                   PanelMessage(s));
}

Node ReturnRows(const ReturnsState& s, const std::shared_ptr<Returns>& service, const ShiftReturn& r) {
    auto id = r.return_id;
    auto is_open = [s, id] {
        auto e = s.expanded.get();
        return e && *e == id;
    };
    // Each row reprints on its own: one voucher being found does not hold back another.
    auto reprint = toolkit::async::action(
        [service](ShiftReturn summary) { return reprint_voucher(service, std::move(summary)); },
        [service](const Reprinted& done) { service->reprint(done.summary, done.shift); });
    const char* cell = "px-3 py-2 align-top";
    return Node::fragment(
        {tr(cls("border-t border-slate-100"), td(cls(cell), format_shift_opened_at(r.created_at)),
            td(cls("px-3 py-2 align-top font-medium text-slate-900"), r.return_number),
            td(cls(cell), r.invoice_number.value_or("—")),
            td(cls("px-3 py-2 align-top break-words"), r.customer_name),
            td(cls("px-3 py-2 align-top text-right whitespace-nowrap"), format_cop_columbia(r.amount)),
            td(cls("px-3 py-2 align-top"),
               div(cls("flex gap-2 justify-end"),
                   button(attr("type", "button"), attr("title", "Imprimir"),
                          cls("px-2 py-1 rounded-lg border border-slate-300 text-xs text-slate-700 "
                              "hover:bg-slate-50"),
                          on("click", [reprint, r] { reprint.run(r); }), "Imprimir"),
                   button(attr("type", "button"),
                          attr("aria-label",
                               [is_open] {
                                   return is_open() ? std::string("Ocultar líneas")
                                                    : std::string("Ver líneas");
                               }),
                          attr("aria-expanded",
                               [is_open] { return is_open() ? std::string("true") : std::string("false"); }),
                          cls("px-2 py-1 rounded-lg border border-slate-300 text-xs text-slate-700 "
                              "hover:bg-slate-50"),
                          on("click",
                             [s, id] {
                                 auto e = s.expanded.get_untracked();
                                 s.expanded.set(e && *e == id ? std::nullopt : std::optional<core::Uuid>(id));
                             }),
                          [is_open] { return is_open() ? std::string("▾") : std::string("▸"); })))),
         show(is_open, [lines = r.lines] {
             std::vector<Node> detail;
             detail.reserve(lines.size());
             for (const auto& l : lines)
                 detail.push_back(li(cls("flex flex-wrap gap-x-3 text-sm text-slate-700"),
                                     span(cls("font-medium break-words"), l.product_name),
                                     span(l.quantity.to_string() + " ud."),
                                     span(format_cop_columbia(l.unit_price) + " c/u")));
             return tr(td(attr("colspan", "6"), cls("px-3 pb-3 bg-slate-50"),
                          p(cls("text-xs font-semibold uppercase tracking-wide text-slate-500 pt-2"),
                            "Líneas devueltas"),
                          detail.empty() ? p(cls("text-sm text-slate-500"), "Sin líneas para mostrar.")
                                         : ul(cls("flex flex-col gap-1"), std::move(detail))));
         })});
}

Node ReturnsTable(const ReturnsState& s, const std::shared_ptr<Returns>& service,
                  const ReturnsRead& returns) {
    auto listed = [returns] { return returns.value().value_or(std::vector<ShiftReturn>{}); };
    auto total = create_memo([listed] {
        core::DecimalResult sum = Decimal{};
        for (const auto& r : listed())
            if (sum) sum = *sum + r.amount;
        return sum;
    });
    const char* head = "px-3 py-2 text-left font-medium";
    return section(
        cls(panel_class),
        div(cls("flex items-baseline gap-3"),
            h2(cls("text-base font-semibold text-slate-900"), "Devoluciones de este turno"),
            show([returns] { return returns.loading(); },
                 [] { return span(cls("text-sm text-slate-500"), "Cargando…"); })),
        kit::ErrorBox([returns] { return read_error(returns); }),
        div(cls("overflow-x-auto"),
            table(cls("w-full text-sm text-slate-700"),
                  thead(cls("bg-slate-50 text-xs uppercase tracking-wide text-slate-500"),
                        tr(th(cls(head), "Fecha"), th(cls(head), "Devolución"), th(cls(head), "Factura"),
                           th(cls(head), "Cliente"), th(cls("px-3 py-2 text-right font-medium"), "Monto"),
                           th(cls("px-3 py-2 text-right font-medium"), "Acciones"))),
                  tbody(for_each(
                            listed, [](const ShiftReturn& r) { return r.return_id; },
                            [s, service](const ShiftReturn& r) { return ReturnRows(s, service, r); }),
                        show([returns, listed] { return listed().empty() && !returns.loading(); },
                             [] {
                                 return tr(td(attr("colspan", "6"),
                                              cls("px-3 py-4 text-center text-slate-500"),
                                              "No hay devoluciones en este turno."));
                             })),
                  tbody(tr(cls("border-t border-slate-200 font-semibold text-slate-900"),
                           td(attr("colspan", "4"), cls("px-3 py-2"), "Total devoluciones"),
                           td(cls("px-3 py-2 text-right whitespace-nowrap"),
                              [total] {
                                  auto t = total.get();
                                  return t ? format_cop_columbia(*t) : std::string("—");
                              }),
                           td())))));
}

Node PageTop() {
    return div(
        cls("flex flex-wrap items-start justify-between gap-3"),
        div(cls("flex flex-col gap-1 min-w-0"), h1(cls("text-2xl font-bold text-slate-900"), "Devoluciones"),
            p(cls("text-sm text-slate-600"),
              "Facturas del turno, búsqueda por número/código de barras, y historial del turno.")),
        button(attr("type", "button"),
               cls("px-4 py-2 rounded-lg border border-slate-300 bg-white text-sm font-medium "
                   "text-slate-700 "
                   "hover:bg-slate-50"),
               on("click", [] { toolkit::router::navigate("/pos"); }), "Volver al POS"));
}

Node ConfirmReturn(ReturnsPageParts page) {
    namespace confirm = components::pos::confirm_action_modal;
    auto s = page.s;
    return confirm::ConfirmActionModal({
        .is_open = [s] { return s.confirm_open.get(); },
        .title = "Confirmar devolución",
        .body =
            [page] {
                auto invoice = page.s.selected.get();
                if (!invoice) return std::string();
                auto lines = page.shown_lines();
                auto quantities = page.s.quantities.get();
                return confirmation_text(*invoice, lines, quantities, total_to_return(lines, quantities));
            },
        .confirm_label = "Sí, devolver",
        .busy = [submit = page.submit] { return submit.pending(); },
        .on_confirm = [page] { page.register_return(); },
        .on_cancel =
            [page] {
                if (!page.submit.pending()) page.s.confirm_open.set(false);
            },
    });
}

}  // namespace

Node ReturnsPage() {
    ReturnsState s;
    auto service = application::services::use_service<Returns>();
    auto invoices = resource([] { return 0; }, [service](int) { return shift_invoices(service); });
    auto returns = resource([] { return 0; }, [service](int) { return shift_returns(service); });
    auto lines =
        resource([s] { return s.pick.get(); }, [service](Pick pick) { return invoice_lines(service, pick); });
    auto search = toolkit::async::action(
        [service](std::string number, std::uint64_t asked_at) {
            return find_invoice(service, std::move(number), asked_at);
        },
        [s](const Searched& r) { searched(s, r); });
    auto submit = toolkit::async::action(
        [service](application::returns::Request request, Invoice invoice) {
            return send_return(service, std::move(request), std::move(invoice));
        },
        [s, returns, service](const Outcome& out) { registered(s, returns, service, out); });
    ReturnsPageParts page{s, service, invoices, returns, lines, search, submit};

    return div(cls("min-h-full bg-slate-50 px-4 py-5 md:px-6"),
               div(cls("max-w-6xl mx-auto flex flex-col gap-4"), PageTop(),
                   kit::ErrorBox([invoices] { return read_error(invoices); }),
                   div(cls("grid gap-4 md:grid-cols-2"), SearchPanel(page), LinesPanel(page)),
                   ReturnsTable(s, service, returns)),
               ConfirmReturn(page));
}

}  // namespace quillmark_ui::ui::pages

#include "ui/pages/returns_page.hpp"

#include <cstdint>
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
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/pages/returns_rules.hpp"
#include "ui/pages/shift_open_page.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using core::money::format_cop_columbia;
using toolkit::async::Task;
using toolkit::reactive::create_memo;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;
using Invoice = ReturnsServices::Invoice;
using Line = ReturnsServices::Line;
using ShiftReturn = ReturnsServices::ShiftReturn;
using Text = std::optional<std::string>;

namespace {

const char* const panel_class =
    "bg-white rounded-2xl border border-slate-200 shadow-sm p-4 flex flex-col gap-3 min-w-0";
const char* const red_box =
    "rounded-lg bg-red-50 border border-red-200 px-3 py-2 text-sm text-red-700 break-words";
const char* const returns_field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-sm text-slate-900 focus:outline-none "
    "focus:ring-2 "
    "focus:ring-indigo-500";

// The panel message's box: a refusal amber, a failure red, a registered return green.
enum class Tone { Refusal, Failure, Success };

enum class LinesView { NoInvoice, Loading, Failed, NoLines, AllReturned, Lines };

// The page's cells; copies share them.
struct ReturnsState {
    Signal<std::vector<Invoice>> invoices{{}};
    Signal<bool> invoices_loading{false};
    Signal<Text> invoices_error{std::nullopt};
    Signal<std::string> search_text{std::string()};
    Signal<bool> searching{false};
    Signal<Text> search_message{std::nullopt};
    Signal<std::string> filter_text{std::string()};
    Signal<std::optional<Invoice>> selected{std::nullopt};
    Signal<std::vector<Line>> lines{{}};
    Signal<bool> lines_loading{false};
    Signal<Text> lines_error{std::nullopt};
    Signal<ReturnQuantities> quantities{{}};
    Signal<Text> panel_message{std::nullopt};
    Signal<Tone> panel_tone{Tone::Refusal};
    Signal<bool> confirm_open{false};
    Signal<bool> submitting{false};
    Signal<std::vector<ShiftReturn>> returns{{}};
    Signal<bool> returns_loading{false};
    Signal<Text> returns_error{std::nullopt};
    Signal<std::optional<core::Uuid>> expanded{std::nullopt};
    // Bumped by every change of the selection; an answer for an older one is dropped.
    std::shared_ptr<std::uint64_t> selection = std::make_shared<std::uint64_t>(0);
    std::shared_ptr<bool> alive;
};

Node red(toolkit::Fn<std::string()> text) {
    return div(cls(red_box), std::move(text));
}

Node optional_red(Signal<Text> message) {
    return show([message] { return message.get().has_value(); },
                [message] { return red([message] { return message.get().value_or(""); }); });
}

// The page's actions over its state and services.
struct ReturnsActions {
    ReturnsState s;
    ReturnsServices services;

    void say(Tone tone, std::string text) const {
        s.panel_tone.set(tone);
        s.panel_message.set(std::move(text));
    }

    void load_invoices() const {
        auto st = s;
        auto sv = services;
        st.invoices_loading.set(true);
        st.invoices_error.set(std::nullopt);
        toolkit::async::spawn_local([st, sv]() -> Task<void> {
            auto reading = sv.active_shift();
            auto shift = co_await std::move(reading);
            if (!*st.alive) co_return;
            if (!shift) {
                st.invoices_error.set(shift.error().display());
            } else if (!*shift) {
                st.invoices.set({});
                st.invoices_error.set(
                    std::string("No hay turno activo. Abre turno para registrar devoluciones."));
            } else {
                auto fetching = sv.shift_invoices((*shift)->id);
                auto list = co_await std::move(fetching);
                if (!*st.alive) co_return;
                if (list)
                    st.invoices.set(std::move(*list));
                else
                    st.invoices_error.set(fmt::format("No se pudieron cargar las facturas del turno: {}",
                                                      list.error().display()));
            }
            st.invoices_loading.set(false);
        });
    }

    void load_returns() const {
        auto st = s;
        auto sv = services;
        st.returns_loading.set(true);
        st.returns_error.set(std::nullopt);
        toolkit::async::spawn_local([st, sv]() -> Task<void> {
            auto reading = sv.active_shift();
            auto shift = co_await std::move(reading);
            if (!*st.alive) co_return;
            if (!shift) {
                st.returns_error.set(shift.error().display());
            } else if (!*shift) {
                st.returns.set({});
            } else {
                auto fetching = sv.shift_returns((*shift)->id);
                auto list = co_await std::move(fetching);
                if (!*st.alive) co_return;
                if (list)
                    st.returns.set(std::move(*list));
                else
                    st.returns_error.set(
                        fmt::format("No se pudieron cargar las devoluciones: {}", list.error().display()));
            }
            st.returns_loading.set(false);
        });
    }

    // load_lines: the invoice's lines with nothing typed; dropped when the selection moved on.
    void load_lines(core::Uuid invoice_id) const {
        auto st = s;
        auto sv = services;
        const std::uint64_t mine = *st.selection;
        st.lines_error.set(std::nullopt);
        st.lines.set({});
        st.quantities.set({});
        st.lines_loading.set(true);
        toolkit::async::spawn_local([st, sv, invoice_id, mine]() -> Task<void> {
            auto fetching = sv.invoice_lines(invoice_id);
            auto lines = co_await std::move(fetching);
            if (!*st.alive || *st.selection != mine) co_return;
            if (lines) {
                st.quantities.set(zero_quantities(*lines));
                st.lines.set(std::move(*lines));
            } else {
                st.lines_error.set(fmt::format("No se pudieron cargar las líneas de la factura: {}",
                                               lines.error().display()));
            }
            st.lines_loading.set(false);
        });
    }

    void select(const Invoice& invoice) const {
        ++*s.selection;
        s.selected.set(invoice);
        s.panel_message.set(std::nullopt);
        load_lines(invoice.sales_invoice_id);
    }

    void deselect() const {
        ++*s.selection;
        s.selected.set(std::nullopt);
        s.lines.set({});
        s.quantities.set({});
        s.lines_loading.set(false);
        s.lines_error.set(std::nullopt);
    }

    void search() const {
        if (s.searching.get_untracked()) return;
        std::string number(core::text::trim(s.search_text.get_untracked()));
        if (number.empty()) {
            s.search_message.set(std::string("Ingresa o escanea el número de factura."));
            return;
        }
        s.searching.set(true);
        s.search_message.set(std::nullopt);
        deselect();
        auto self = *this;
        const std::uint64_t mine = *s.selection;
        toolkit::async::spawn_local([self, number, mine]() -> Task<void> {
            auto looking = self.services.invoice_by_number(number);
            auto found = co_await std::move(looking);
            const auto& st = self.s;
            if (!*st.alive) co_return;
            if (!found)
                st.search_message.set(search_failure_text(found.error()));
            else if (!is_returnable_invoice(*found, true))
                st.search_message.set(std::string("La factura está anulada y no se puede devolver."));
            else if (*st.selection == mine)  // the cashier has not picked another one meanwhile
                self.select(*found);
            st.searching.set(false);
        });
    }

    // refusal: why the selected invoice cannot be returned as typed, or none.
    Text refusal() const {
        auto invoice = s.selected.get_untracked();
        if (!invoice) return std::nullopt;
        if (!invoice->customer_id)
            return std::string(
                "Esta factura no tiene cliente asociado; no se puede registrar la devolución desde el POS.");
        auto total = total_to_return(s.lines.get_untracked(), s.quantities.get_untracked());
        if (!total) return total.error().message;
        if (!total->is_positive())
            return std::string("Indica al menos una cantidad mayor a cero para devolver.");
        return std::nullopt;
    }

    void ask_confirmation() const {
        if (!s.selected.get_untracked()) return;
        if (auto refused = refusal()) {
            say(Tone::Refusal, std::move(*refused));
            return;
        }
        s.confirm_open.set(true);
    }

    void register_return() const {
        if (s.submitting.get_untracked()) return;
        auto invoice = s.selected.get_untracked();
        if (!invoice) return;
        if (auto refused = refusal()) {
            say(Tone::Refusal, std::move(*refused));
            s.confirm_open.set(false);
            return;
        }
        auto built = lines_to_return(s.lines.get_untracked(), s.quantities.get_untracked());
        if (!built || built->empty()) {
            say(Tone::Refusal, built ? std::string("No hay líneas devolvibles (falta variante de producto).")
                                     : built.error().message);
            s.confirm_open.set(false);
            return;
        }
        s.submitting.set(true);
        s.panel_message.set(std::nullopt);
        ReturnsServices::Request request{invoice->sales_invoice_id, *invoice->customer_id, std::nullopt,
                                         *built};
        auto self = *this;
        toolkit::async::spawn_local([self, request, invoice = *invoice]() -> Task<void> {
            const auto& st = self.s;
            const auto& sv = self.services;
            auto sending = sv.submit_return(request);
            auto answer = co_await std::move(sending);
            if (!*st.alive) co_return;
            if (!answer) {
                self.say(Tone::Failure, fmt::format("Error al registrar: {}", answer.error().display()));
                st.confirm_open.set(false);
                st.submitting.set(false);
                co_return;
            }
            std::optional<Decimal> balance;
            if (answer->credit_memo_number) {
                auto reading = sv.credit_balance(request.customer_id);
                auto credit = co_await std::move(reading);
                if (!*st.alive) co_return;
                if (credit) balance = credit->total_available;
            }
            self.say(Tone::Success, return_registered_text(*answer, request.lines, balance));
            st.confirm_open.set(false);
            if (auto current = st.selected.get_untracked();
                current && current->sales_invoice_id == invoice.sales_invoice_id)
                self.load_lines(invoice.sales_invoice_id);
            self.load_returns();
            auto reading = sv.active_shift();
            auto shift = co_await std::move(reading);
            if (!*st.alive) co_return;
            core::Uuid shift_id = shift && *shift ? (*shift)->id : core::Uuid{};
            sv.show_voucher(invoice, request.lines, *answer, shift_id);
            st.submitting.set(false);
        });
    }

    void reprint(const ShiftReturn& summary) const {
        auto st = s;
        auto sv = services;
        toolkit::async::spawn_local([st, sv, summary]() -> Task<void> {
            auto reading = sv.active_shift();
            auto shift = co_await std::move(reading);
            if (!*st.alive) co_return;
            sv.reprint(summary, shift && *shift ? (*shift)->id : core::Uuid{});
        });
    }
};

Node SearchPanel(ReturnsActions act) {
    auto s = act.s;
    auto filtered =
        create_memo([s] { return filter_returnable_invoices(s.invoices.get(), s.filter_text.get()); });
    return section(
        cls(panel_class), h2(cls("text-base font-semibold text-slate-900"), "1. Buscar factura"),
        div(cls("flex gap-2"),
            input(attr("type", "text"), attr("autocomplete", "off"),
                  attr("placeholder", "Número o código de barras (cualquier caja)"),
                  attr("aria-label", "Número o código de barras (cualquier caja)"), cls(returns_field_class),
                  prop("value", [s] { return s.search_text.get(); }),
                  on("input", [s](Event& e) { s.search_text.set(e.target_value()); }),
                  on_key(keys::enter,
                         [act](Event& e) {
                             e.prevent_default();
                             act.search();
                         })),
            button(attr("type", "button"), attr("title", "Buscar"),
                   cls("shrink-0 px-4 py-2 rounded-lg bg-indigo-600 text-white text-sm font-semibold "
                       "hover:bg-indigo-700 disabled:opacity-50"),
                   prop("disabled", [s] { return s.searching.get(); }), on("click", [act] { act.search(); }),
                   [s] { return s.searching.get() ? std::string("…") : std::string("Buscar"); })),
        show([s] { return s.search_message.get().has_value(); },
             [s] {
                 return p(
                     cls("text-sm text-amber-800 bg-amber-50 border border-amber-200 rounded-lg px-3 py-2 "
                         "break-words"),
                     [s] { return s.search_message.get().value_or(""); });
             }),
        div(cls("flex flex-col gap-2 pt-2 border-t border-slate-100"),
            h3(cls("text-sm font-semibold text-slate-700"), "Facturas de este turno"),
            input(attr("type", "text"), attr("autocomplete", "off"),
                  attr("placeholder", "Filtrar por número o cliente…"),
                  attr("aria-label", "Filtrar por número o cliente…"), cls(returns_field_class),
                  prop("value", [s] { return s.filter_text.get(); }),
                  on("input", [s](Event& e) { s.filter_text.set(e.target_value()); })),
            dynamic([act, s, filtered] {
                if (s.invoices_loading.get()) return p(cls("text-sm text-slate-500"), "Cargando facturas…");
                if (filtered.get().empty())
                    return p(cls("text-sm text-slate-500"), "No hay facturas del turno que coincidan.");
                return div(
                    cls("flex flex-col gap-2 max-h-80 overflow-y-auto"),
                    for_each([filtered] { return filtered.get(); },
                             [](const Invoice& i) { return i.sales_invoice_id; },
                             [act, s](const Invoice& invoice) {
                                 auto id = invoice.sales_invoice_id;
                                 auto is_selected = [s, id] {
                                     auto sel = s.selected.get();
                                     return sel && sel->sales_invoice_id == id;
                                 };
                                 return button(
                                     attr("type", "button"),
                                     cls("w-full text-left rounded-xl border px-3 py-2 flex flex-col gap-0.5 "
                                         "border-slate-200 hover:bg-slate-50"),
                                     class_if("border-indigo-500", is_selected),
                                     class_if("bg-indigo-50", is_selected),
                                     attr("aria-pressed",
                                          [is_selected] {
                                              return is_selected() ? std::string("true")
                                                                   : std::string("false");
                                          }),
                                     on("click", [act, invoice] { act.select(invoice); }),
                                     span(cls("flex justify-between gap-2 text-sm"),
                                          span(cls("font-semibold text-slate-900 break-all"),
                                               invoice.invoice_number),
                                          span(cls("font-medium text-slate-700 whitespace-nowrap"),
                                               format_cop_columbia(invoice.total))),
                                     span(cls("text-xs text-slate-500 break-words"), invoice.customer_name));
                             }));
            })));
}

Node LineCard(ReturnsActions act, const Line& line) {
    auto s = act.s;
    const Decimal units = returnable_units(line);
    auto shown = create_signal(std::string("0"));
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
                             [s, shown, line](Event& e) {
                                 std::string typed = e.target_value();
                                 shown.set(typed);
                                 auto q = typed_quantity(typed, line);
                                 if (!q) return;
                                 s.quantities.update(
                                     [&](ReturnQuantities& m) { m[line.sales_detail_id] = *q; });
                                 // A capped value replaces what was typed.
                                 if (auto parsed = parse_typed_quantity(typed); !parsed || *parsed != *q)
                                     shown.set(q->to_string());
                             })))
            : Node::fragment({}));
}

Node LinesPanel(ReturnsActions act) {
    auto s = act.s;
    auto view = create_memo([s] {
        if (!s.selected.get()) return LinesView::NoInvoice;
        if (s.lines_loading.get()) return LinesView::Loading;
        if (s.lines_error.get()) return LinesView::Failed;
        auto lines = s.lines.get();
        if (lines.empty()) return LinesView::NoLines;
        if (all_lines_returned(lines)) return LinesView::AllReturned;
        return LinesView::Lines;
    });
    auto total = create_memo([s] { return total_to_return(s.lines.get(), s.quantities.get()); });
    auto muted = [](const char* text) { return p(cls("text-sm text-slate-500"), text); };
    return section(
        cls(panel_class), h2(cls("text-base font-semibold text-slate-900"), "2. Líneas a devolver"),
        dynamic([act, s, view, total, muted] {
            switch (view.get()) {
                case LinesView::NoInvoice:
                    return muted("Selecciona una factura del turno o búscala por número.");
                case LinesView::Loading:
                    return muted("Cargando líneas…");
                case LinesView::Failed:
                    return red([s] { return s.lines_error.get().value_or(""); });
                case LinesView::NoLines:
                    return muted("La factura no tiene líneas.");
                case LinesView::AllReturned:
                    return muted("Todas las prendas de esta factura ya fueron devueltas.");
                case LinesView::Lines:
                    break;
            }
            return div(
                cls("flex flex-col gap-3"),
                div(cls("flex flex-col gap-2 max-h-[28rem] overflow-y-auto"),
                    for_each([s] { return s.lines.get(); }, [](const Line& l) { return l.sales_detail_id; },
                             [act](const Line& line) { return LineCard(act, line); })),
                div(cls("flex justify-between items-baseline gap-2 border-t border-slate-100 pt-2"),
                    span(cls("text-sm text-slate-600"), "Total estimado a devolver"),
                    span(cls("text-lg font-bold text-slate-900"),
                         [total] {
                             auto t = total.get();
                             return t ? format_cop_columbia(*t) : std::string("—");
                         })),
                button(
                    attr("type", "button"),
                    cls("w-full py-2.5 rounded-xl bg-indigo-600 text-white font-semibold hover:bg-indigo-700 "
                        "disabled:opacity-50"),
                    prop("disabled", [s] { return s.submitting.get(); }),
                    on("click", [act] { act.ask_confirmation(); }), [s] {
                        return s.submitting.get() ? std::string("Procesando…")
                                                  : std::string("Confirmar devolución");
                    }));
        }),
        // Kept outside the cases above: a return's outcome stays in view while the lines
        // reload, and after the last units were given back.
        show([s] { return s.panel_message.get().has_value(); },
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
             }));
}

Node ReturnRows(ReturnsActions act, const ShiftReturn& r) {
    auto s = act.s;
    auto id = r.return_id;
    auto is_open = [s, id] {
        auto e = s.expanded.get();
        return e && *e == id;
    };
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
                          on("click", [act, r] { act.reprint(r); }), "Imprimir"),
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

Node ReturnsTable(ReturnsActions act) {
    auto s = act.s;
    auto total = create_memo([s] {
        core::DecimalResult sum = Decimal{};
        for (const auto& r : s.returns.get())
            if (sum) sum = *sum + r.amount;
        return sum;
    });
    const char* head = "px-3 py-2 text-left font-medium";
    return section(
        cls(panel_class),
        div(cls("flex items-baseline gap-3"),
            h2(cls("text-base font-semibold text-slate-900"), "Devoluciones de este turno"),
            show([s] { return s.returns_loading.get(); },
                 [] { return span(cls("text-sm text-slate-500"), "Cargando…"); })),
        optional_red(s.returns_error),
        div(cls("overflow-x-auto"),
            table(cls("w-full text-sm text-slate-700"),
                  thead(cls("bg-slate-50 text-xs uppercase tracking-wide text-slate-500"),
                        tr(th(cls(head), "Fecha"), th(cls(head), "Devolución"), th(cls(head), "Factura"),
                           th(cls(head), "Cliente"), th(cls("px-3 py-2 text-right font-medium"), "Monto"),
                           th(cls("px-3 py-2 text-right font-medium"), "Acciones"))),
                  tbody(for_each([s] { return s.returns.get(); },
                                 [](const ShiftReturn& r) { return r.return_id; },
                                 [act](const ShiftReturn& r) { return ReturnRows(act, r); }),
                        show([s] { return s.returns.get().empty() && !s.returns_loading.get(); },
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

}  // namespace

Node ReturnsPageWith(ReturnsServices services) {
    ReturnsState s;
    s.alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive = s.alive] { *alive = false; });
    ReturnsActions act{s, std::move(services)};
    act.load_invoices();
    act.load_returns();

    namespace confirm = components::pos::confirm_action_modal;
    return div(
        cls("min-h-full bg-slate-50 px-4 py-5 md:px-6"),
        div(cls("max-w-6xl mx-auto flex flex-col gap-4"),
            div(cls("flex flex-wrap items-start justify-between gap-3"),
                div(cls("flex flex-col gap-1 min-w-0"),
                    h1(cls("text-2xl font-bold text-slate-900"), "Devoluciones"),
                    p(cls("text-sm text-slate-600"),
                      "Facturas del turno, búsqueda por número/código de barras, y historial del turno.")),
                button(attr("type", "button"),
                       cls("px-4 py-2 rounded-lg border border-slate-300 bg-white text-sm font-medium "
                           "text-slate-700 "
                           "hover:bg-slate-50"),
                       on("click", [] { toolkit::router::navigate("/pos"); }), "Volver al POS")),
            optional_red(s.invoices_error),
            div(cls("grid gap-4 md:grid-cols-2"), SearchPanel(act), LinesPanel(act)), ReturnsTable(act)),
        confirm::ConfirmActionModal({
            [s] { return s.confirm_open.get(); },
            [] { return std::string("Confirmar devolución"); },
            [s] {
                auto invoice = s.selected.get();
                if (!invoice) return std::string();
                auto lines = s.lines.get();
                auto quantities = s.quantities.get();
                return confirmation_text(*invoice, lines, quantities, total_to_return(lines, quantities));
            },
            [] { return std::string("Sí, devolver"); },
            [] { return std::string(); },
            [s] { return s.submitting.get(); },
            [act] { act.register_return(); },
            [s] {
                if (!s.submitting.get_untracked()) s.confirm_open.set(false);
            },
        }));
}

Node ReturnsPage() {
    return ReturnsPageWith(page_returns_services());
}

}  // namespace quillmark_ui::ui::pages

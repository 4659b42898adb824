/*
 * Edits one shipping address draft, with catalogue search fields for department and city and
 * ordinary inputs for the rest. The draft signal is the source of truth: handlers write to it
 * through one helper, and an effect copies it back to the signals the search fields display. A
 * keystroke in a search field becomes a numbered ask, which an async resource turns into a list of
 * suggestions. The department code in the draft gates the city: while it is blank, the city field
 * is disabled and no city search is sent.
 */
#include "ui/components/pos/shipping_address_form.hpp"

#include <cstdint>
#include <memory>
#include <utility>

#include "application/services.hpp"
#include "core/text.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/owner.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::shipping_address_form {

using namespace toolkit::dom;
using application::sales_orders::SalesOrders;
using core::Result;
using toolkit::async::Task;
using toolkit::reactive::create_signal;

namespace {

const char* const field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 bg-white focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500 disabled:opacity-50 disabled:bg-slate-100";
const char* const label_class = "text-sm font-medium text-slate-700";

// Copies the draft, changes the copy and writes it back once, so readers are notified once however
// many members change. The untracked read keeps an effect that calls this from subscribing to the
// draft it is about to write.
template <class F>
void edit(Signal<ShippingAddressDraft> draft, F change) {
    auto d = draft.get_untracked();
    change(d);
    draft.set(std::move(d));
}

// text_field: one free text of the draft, written as typed.
Node text_field(Signal<ShippingAddressDraft> draft, const char* caption, const char* type,
                const char* placeholder, std::string ShippingAddressDraft::*member) {
    // The member pointer picks the text, so one function serves address, contact name, phone and
    // email. The shown value is read back from the draft, which is how copied billing data reaches
    // these inputs.
    return label(cls("flex flex-col gap-1"), span(cls(label_class), caption),
                 input(attr("type", type), attr("placeholder", placeholder), cls(field_class),
                       prop("value", [draft, member] { return draft.get().*member; }),
                       on("input", [draft, member](Event& e) {
                           std::string text = e.target_value();
                           edit(draft, [&](ShippingAddressDraft& d) { d.*member = text; });
                       })));
}

// GeoAsk: one search of the geography catalogue; `n` tells two asks of the same text apart.
struct GeoAsk {
    // The department code that limits a city search; left empty for a department search, which
    // does not use it.
    std::string state;
    std::string text;
    std::uint64_t n = 0;
    friend bool operator==(const GeoAsk&, const GeoAsk&) = default;
};

// Numbers the new ask from the last one: the first gets 1, and after 4 comes 5, so focusing a
// field whose text has not changed still gives a different value. The caller must store the result
// in the same signal, or the count does not advance.
GeoAsk next_ask(Signal<std::optional<GeoAsk>> ask, std::string state, std::string text) {
    auto last = ask.get_untracked();
    return GeoAsk{std::move(state), std::move(text), last ? last->n + 1 : 1};
}

// A failed search shows no suggestions, like one that found none.
Task<Result<std::vector<GeoPickOption>>> find_departments(std::shared_ptr<SalesOrders> orders,
                                                          std::optional<GeoAsk> ask) {
    // No ask has been made yet. This is an error and not an empty list, because an empty list is a
    // real answer that show_found would write over the current suggestions.
    if (!ask) co_return tl::unexpected(core::PosError::message("sin búsqueda"));
    auto searching = orders->search_states(ask->text);
    auto found = co_await std::move(searching);
    std::vector<GeoPickOption> options;
    // On failure the loop is skipped and the empty list is returned as a success, so show_found
    // still runs and ends the loading mark.
    if (found)
        for (const auto& s : *found) options.push_back({s.name, s.code, std::nullopt});
    co_return options;
}

Task<Result<std::vector<GeoPickOption>>> find_cities(std::shared_ptr<SalesOrders> orders,
                                                     std::optional<GeoAsk> ask) {
    if (!ask) co_return tl::unexpected(core::PosError::message("sin búsqueda"));
    // The code and the text both come from the ask, so the search uses the department that held
    // when it was made, even if the draft has changed since.
    auto searching = orders->search_cities(ask->state, ask->text);
    auto found = co_await std::move(searching);
    std::vector<GeoPickOption> options;
    // The code also serves as the second line of the suggestion: code 123 gives the detail "Cód.
    // 123".
    if (found)
        for (const auto& c : *found) options.push_back({c.name, c.code, "Cód. " + c.code});
    co_return options;
}

Task<Result<std::optional<std::string>>> resolve_code(std::shared_ptr<SalesOrders> orders,
                                                      std::optional<std::string> department) {
    // Nothing to look up is a successful answer without a code, and the service is not called.
    if (!department) co_return std::optional<std::string>();
    auto resolving = orders->resolve_state_code(std::move(*department));
    co_return co_await std::move(resolving);
}

// show_found: an answer replaces the suggestions and ends the loading mark.
void show_found(std::optional<std::vector<GeoPickOption>> found, Signal<std::vector<GeoPickOption>> options,
                Signal<bool> loading) {
    // Without an answer the list and the loading mark stay as they are.
    if (!found) return;
    // The calling effect should depend on the answer alone, hence untrack. The options are set
    // before loading ends; the other way round, the panel could briefly show its no-match text
    // over a list that was about to be filled.
    toolkit::reactive::untrack([&] {
        options.set(std::move(*found));
        loading.set(false);
    });
}

// look_up_department_code: a department typed or copied without its code is looked up by
// name; a code found goes into the draft.
void look_up_department_code(std::shared_ptr<SalesOrders> orders, Signal<ShippingAddressDraft> draft,
                             Signal<std::string> dept_code) {
    auto resolved = toolkit::async::resource(
        [draft] {
            // A lookup is wanted only for a department that has text but no code. "Antioquia" with
            // an empty code is looked up; once the effect below has written the code, this gives
            // nullopt, so that write ends the lookup and does not repeat it.
            auto d = draft.get();
            return !core::text::is_blank(d.department) && d.department_code.empty()
                       ? std::optional<std::string>(d.department)
                       : std::nullopt;
        },
        [orders](std::optional<std::string> department) {
            return resolve_code(orders, std::move(department));
        });
    toolkit::reactive::create_effect([resolved, draft, dept_code] {
        auto found = resolved.value();
        // Two levels are tested: the lookup may have no value yet, or it may have finished without
        // finding a code. In both cases the draft is left alone.
        if (!found || !*found) return;
        std::string code = **found;
        toolkit::reactive::untrack([&] {
            edit(draft, [&](ShippingAddressDraft& d) { d.department_code = code; });
            dept_code.set(code);
        });
    });
}

using FindGeo = toolkit::Fn<Task<Result<std::vector<GeoPickOption>>>(std::optional<GeoAsk>)>;

// suggest: the asks of one search field. Each query asks anew (focusing the field asks
// again for what it holds); only the latest answer is shown, and the list shown stays
// until it comes.
Signal<std::optional<GeoAsk>> suggest(Signal<std::vector<GeoPickOption>> options, Signal<bool> loading,
                                      FindGeo find) {
    // Starts empty, so nothing is searched before the first query. The returned signal is the
    // trigger: setting it reruns the resource, and the effect passes the answer on to options and
    // loading.
    auto ask = create_signal(std::optional<GeoAsk>());
    auto found = toolkit::async::resource([ask] { return ask.get(); }, std::move(find));
    toolkit::reactive::create_effect(
        [found, options, loading] { show_found(found.value(), options, loading); });
    return ask;
}

// Values missing from the order become empty strings, so they replace what was typed and do not
// leave it mixed with the copied data. The choice to save to the customer is not touched.
void copy_billing_address(const application::sales_orders::PosOrderDetail& o,
                          Signal<ShippingAddressDraft> draft) {
    edit(draft, [&](ShippingAddressDraft& d) {
        d.address = o.customer_address.value_or("");
        d.department = o.customer_department.value_or("");
        d.city = o.customer_city.value_or("");
        d.contact_name = o.customer_name;
        d.contact_phone = o.customer_phone.value_or("");
        d.contact_email = o.customer_email.value_or("");
        // The code held so far may belong to another department. Emptying it locks the city field
        // and makes look_up_department_code search for the copied name.
        d.department_code.clear();
    });
}

}  // namespace

// Draws the field, its toggle button and its suggestion panel from signals that the caller
// supplies. It does no searching itself: on_query hands the text to the caller, whose answer comes
// back through options and loading, and on_pick reports the choice.
Node GeoSearchCombobox(GeoSearchComboboxProps props) {
    // Shared ownership, because the handlers and nested views outlive this call and all work on
    // the same props.
    auto m = std::make_shared<GeoSearchComboboxProps>(std::move(props));
    auto is_disabled = [m] { return m->disabled(); };
    auto panel_shown = [m] {
        // panel_open is only a request to show the panel. With a blank field, no options and no
        // search running there is nothing to display, so the panel stays hidden even when the flag
        // is true.
        return !m->disabled() && m->panel_open.get() &&
               (m->loading.get() || !m->options.get().empty() || !core::text::is_blank(m->value.get()));
    };
    return div(
        cls("flex flex-col gap-1"), span(cls(label_class), m->label),
        span(cls("text-xs text-slate-500"), m->helper),
        show(is_disabled,
             [m] {
                 return div(
                     cls("rounded-lg bg-amber-50 border border-amber-200 px-3 py-2 text-xs text-amber-800"),
                     m->locked_hint);
             }),
        div(cls("flex gap-2"),
            div(cls("relative flex-1 min-w-0"),
                span(cls("absolute left-3 top-1/2 -translate-y-1/2 text-slate-400 pointer-events-none"),
                     attr("aria-hidden", "true"), "⌕"),
                input(attr("type", "search"), attr("autocomplete", "off"),
                      attr("placeholder", m->placeholder), attr("aria-label", m->label),
                      cls(std::string(field_class) + " pl-8"), attr("disabled", is_disabled),
                      prop("value", [m] { return m->value.get(); }),
                      on("input",
                         [m](Event& e) {
                             std::string text = e.target_value();
                             m->value.set(text);
                             m->panel_open.set(true);
                             m->on_query(text);
                         }),
                      on("focus",
                         [m] {
                             if (m->disabled()) return;
                             m->panel_open.set(true);
                             m->on_query(m->value.get_untracked());
                         }))),
            button(attr("type", "button"), attr("title", "Ver sugerencias"),
                   cls("px-3 rounded-lg border border-slate-300 text-slate-600 hover:bg-slate-50 "
                       "disabled:opacity-50"),
                   attr("disabled", is_disabled),
                   on("click",
                      [m] {
                          if (m->disabled()) return;
                          // Only opening asks for suggestions; closing leaves the last list in
                          // options.
                          bool opened = !m->panel_open.get_untracked();
                          m->panel_open.set(opened);
                          if (opened) m->on_query(m->value.get_untracked());
                      }),
                   "▾")),
        show(panel_shown,
             [m] {
                 return div(
                     cls("rounded-lg border border-slate-200 bg-white shadow-sm"),
                     div(cls("flex items-center justify-between px-3 py-1.5 text-xs text-slate-500 border-b "
                             "border-slate-100"),
                         span("Resultados del catálogo"),
                         show([m] { return m->loading.get(); }, [] { return span("Buscando…"); })),
                     show(
                         [m] {
                             // An empty list counts as "no match" only once the search has ended
                             // and the field holds text.
                             return !m->loading.get() && m->options.get().empty() &&
                                    !core::text::is_blank(m->value.get());
                         },
                         [] {
                             return p(cls("px-3 py-2 text-sm text-slate-500"),
                                      "Sin coincidencias. Prueba con otras letras o el nombre completo.");
                         }),
                     ul(cls("max-h-48 overflow-y-auto divide-y divide-slate-100"),
                        for_each([m] { return m->options.get(); },
                                 [](const GeoPickOption& o) { return o.code + "|" + o.label; },
                                 [m](const GeoPickOption& o) {
                                     // Cancelling mousedown keeps the focus in the input while a
                                     // suggestion is pressed; the click that follows makes the
                                     // choice.
                                     return li(button(
                                         attr("type", "button"),
                                         cls("w-full text-left px-3 py-2 hover:bg-indigo-50 flex flex-col"),
                                         on("mousedown", [](Event& e) { e.prevent_default(); }),
                                         on("click",
                                            [m, o] {
                                                // The panel closes before the options are emptied,
                                                // since an open panel with text and no options would
                                                // show the no-match message. on_pick runs last, when
                                                // the field's own signals already hold the choice.
                                                m->value.set(o.label);
                                                m->code.set(o.code);
                                                m->panel_open.set(false);
                                                m->options.set({});
                                                m->on_pick(o);
                                            }),
                                         span(cls("text-sm text-slate-900"), o.label),
                                         o.detail ? span(cls("text-xs text-slate-500"), *o.detail)
                                                  : Node::fragment({})));
                                 })));
             }),
        show([m] { return !m->code.get().empty() && !m->panel_open.get(); },
             [m] {
                 // The mark needs a code and a closed panel. The code is read in its own callback,
                 // so changing from one code to another updates the text in place.
                 return p(cls("text-xs text-emerald-700"), span("✓"), " ", span("Seleccionado en catálogo"),
                          " ", span("· código"), " ", span([m] { return m->code.get(); }));
             }));
}

// The order, the draft, the suggestion lists and the panel flags belong to the caller; only the
// texts and codes shown by the search fields are created here. SalesOrders must be provided before
// this is built.
Node ShippingAddressForm(ShippingAddressFormProps props) {
    auto m = std::make_shared<ShippingAddressFormProps>(std::move(props));
    auto orders = application::services::use_service<SalesOrders>();
    auto draft = m->shipping_address;
    // An untracked snapshot gives the first values, so a later change of the draft does not
    // rebuild the form; the effect below follows those changes.
    auto start = draft.get_untracked();
    auto dept_text = create_signal(start.department);
    auto dept_code = create_signal(start.department_code);
    auto city_text = create_signal(start.city);
    // Held only by the form: picking a city stores its name in the draft, and the code serves just
    // the mark under the field. It starts empty even if the draft already names a city.
    auto city_code = create_signal(std::string());

    // Copies one way, from draft to fields, after every change of the draft. A handler must
    // therefore write its text to the draft too, as both query handlers do; text kept only in the
    // field would be overwritten by the next edit.
    toolkit::reactive::create_effect([=] {
        auto d = draft.get();
        dept_text.set(d.department);
        dept_code.set(d.department_code);
        city_text.set(d.city);
    });
    // Covers a draft that arrives with a department name but no code, as well as one filled from
    // the billing data.
    look_up_department_code(orders, draft, dept_code);

    // Each query asks anew (focusing the field asks again for what it holds); only the
    // latest answer is shown, and the list shown stays until it comes.
    auto dept_ask = suggest(m->dept_options, m->dept_loading,
                            [orders](std::optional<GeoAsk> ask) { return find_departments(orders, ask); });
    auto city_ask = suggest(m->city_options, m->city_loading,
                            [orders](std::optional<GeoAsk> ask) { return find_cities(orders, ask); });

    auto dept_query = [m, draft, dept_ask](std::string text) {
        edit(draft, [&](ShippingAddressDraft& d) { d.department = text; });
        // The mark goes on before the ask is set, because the answer takes it off; in the reverse
        // order a quick answer could leave it on.
        m->dept_loading.set(true);
        dept_ask.set(next_ask(dept_ask, std::string(), std::move(text)));
    };
    // A city belongs to its department, so the pick replaces name and code and clears the city in
    // a single edit. The suggestions found for the former department are dropped as well.
    auto dept_pick = [m, draft, city_text](GeoPickOption o) {
        edit(draft, [&](ShippingAddressDraft& d) {
            d.department = o.label;
            d.department_code = o.code;
            d.city.clear();
        });
        city_text.set(std::string());
        m->city_options.set({});
    };
    auto city_query = [m, draft, city_ask](std::string text) {
        edit(draft, [&](ShippingAddressDraft& d) { d.city = text; });
        std::string state = draft.get_untracked().department_code;
        // Without a department code there is nothing to limit the search by, so the old
        // suggestions go and no ask is made. Returning here also keeps the loading mark from being
        // set with no answer to end it.
        if (core::text::is_blank(state)) {
            m->city_options.set({});
            return;
        }
        m->city_loading.set(true);
        city_ask.set(next_ask(city_ask, std::move(state), std::move(text)));
    };
    auto city_pick = [draft](GeoPickOption o) {
        edit(draft, [&](ShippingAddressDraft& d) { d.city = o.label; });
    };
    // The order is read at the moment of the click, so the copy takes its current values.
    auto copy_billing = [m, draft] { copy_billing_address(m->order.get_untracked(), draft); };

    // The department field is never locked, hence its empty hint and constant false; the city
    // field is unlocked by a code in the draft, not by the department's text.
    return div(
        cls("flex flex-col gap-4"),
        div(cls("flex flex-col gap-1"),
            h3(cls("text-base font-semibold text-slate-900"), "Dirección de despacho"),
            p(cls("text-sm text-slate-600"),
              "Busca departamento y municipio en el catálogo oficial (DANE). Elige una opción de la lista.")),
        button(attr("type", "button"), cls("self-start text-sm font-medium text-indigo-700 hover:underline"),
               on("click", copy_billing), "Copiar datos de facturación"),
        GeoSearchCombobox({"Departamento", "Buscar departamento…",
                           "Escribe al menos una letra o pulsa la flecha para ver sugerencias.", "",
                           dept_text, dept_code, m->dept_options, m->dept_panel_open, m->dept_loading,
                           [] { return false; }, dept_query, dept_pick}),
        GeoSearchCombobox({"Ciudad / municipio", "Buscar ciudad o municipio…",
                           "Filtrado por el departamento seleccionado arriba.",
                           "Primero elige un departamento del catálogo (lista desplegable).", city_text,
                           city_code, m->city_options, m->city_panel_open, m->city_loading,
                           [draft] { return core::text::is_blank(draft.get().department_code); }, city_query,
                           city_pick}),
        text_field(draft, "Dirección", "text", "Calle, número, barrio, complemento…",
                   &ShippingAddressDraft::address),
        div(cls("grid grid-cols-1 gap-3 md:grid-cols-2"),
            text_field(draft, "Contacto", "text", "Nombre de quien recibe",
                       &ShippingAddressDraft::contact_name),
            text_field(draft, "Teléfono", "tel", "Celular o fijo", &ShippingAddressDraft::contact_phone)),
        text_field(draft, "Correo", "email", "cliente@correo.com", &ShippingAddressDraft::contact_email),
        label(
            cls("flex items-center gap-2 text-sm text-slate-700"),
            input(attr("type", "checkbox"), prop("checked", [draft] { return draft.get().save_to_customer; }),
                  attr("disabled", [m] { return m->order.get().is_consumidor_final; }),
                  on("change",
                     [draft](Event& e) {
                         bool checked = e.target_checked();
                         edit(draft, [&](ShippingAddressDraft& d) { d.save_to_customer = checked; });
                     })),
            span("Guardar en ficha del cliente")),
        kit::Button({.label = "Confirmar y despachar", .on_click = [m] { m->on_confirm(); }, .large = true}));
}

}  // namespace quillmark_ui::ui::components::pos::shipping_address_form

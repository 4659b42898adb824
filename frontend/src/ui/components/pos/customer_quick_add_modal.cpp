/*
 * Shows a form for a new customer, checks it locally and sends it to the server. `submit` turns
 * the field signals into a `NewCustomer` and starts the `saving` action; an effect waits for its
 * result and either hands the created customer to `on_created` and closes, or writes the failure
 * into the error box. The fields, the action and the effect belong to the component and not to the
 * dialog body, so they outlive each opening and closing.
 */
#include "ui/components/pos/customer_quick_add_modal.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application/customers.hpp"
#include "application/services.hpp"
#include "core/error.hpp"
#include "core/text.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"
#include "ui/async_button.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::customer_quick_add_modal {

using namespace toolkit::dom;
using application::customers::Customers;
using domain::customer::CustomerSummary;
using domain::customer::NewCustomer;
using toolkit::reactive::Signal;

namespace {

// The closures below capture this struct by value, and the copies still refer to the same signals.
// That is why `reset` can be const and why a write made through one copy shows in the form.
struct Fields {
    Signal<std::string> type{std::string("CC")};
    Signal<std::string> number{std::string()};
    Signal<std::string> dv{std::string()};
    Signal<std::string> name{std::string()};
    Signal<std::string> phone{std::string()};
    Signal<std::string> email{std::string()};
    Signal<std::string> city{std::string()};
    Signal<std::optional<std::string>> error{std::nullopt};

    void reset() const {
        // Batched, so the form reacts once to the cleared state. The type goes back to "CC" and
        // not to an empty text, because it must match one of the options of the select.
        toolkit::reactive::batch([&] {
            type.set("CC");
            for (const auto* f : {&number, &dv, &name, &phone, &email, &city}) f->set(std::string());
            error.set(std::nullopt);
        });
    }
};

// An optional field is sent trimmed or not at all: "  300 " gives "300", and "   " gives no value.
// The read is untracked because it takes place on submit, not during rendering.
std::optional<std::string> present(const Signal<std::string>& field) {
    std::string text(core::text::trim(field.get_untracked()));
    if (text.empty()) return std::nullopt;
    return text;
}

NewCustomer new_customer(const Fields& f) {
    NewCustomer c;
    // The name is a plain string and not an optional, so a blank one arrives as an empty text and
    // is left to `validate()` to judge.
    c.name = std::string(core::text::trim(f.name.get_untracked()));
    c.identification_type = f.type.get_untracked();
    c.identification = present(f.number);
    // The digit belongs to a NIT only; a hidden field sends nothing.
    if (f.type.get_untracked() == "NIT") c.verification_digit = present(f.dv);
    c.phone = present(f.phone);
    c.email = present(f.email);
    c.city = present(f.city);
    return c;
}

std::string failure_text(const core::PosError& error) {
    // An expired session can appear in two forms, as its own error kind or as a plain HTTP error
    // with status 401. Both must lead to the same advice to sign in again.
    const bool refused = error.kind() == core::PosError::Kind::Unauthorized ||
                         (error.kind() == core::PosError::Kind::Http && error.status() == 401);
    if (refused) return "Sesión expirada. Vuelve a iniciar sesión para crear clientes.";
    return "No se pudo guardar el cliente: " + error.display();
}

const char* field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 disabled:bg-slate-100";

// The control sits inside the label element, which ties the caption to it without needing an id.
Node field(const char* caption, Node control) {
    return label(cls("flex flex-col gap-1"), span(cls("text-sm font-medium text-slate-700"), caption),
                 std::move(control));
}

}  // namespace

Node CustomerQuickAddModal(CustomerQuickAddModalProps props) {
    auto customers = application::services::use_service<Customers>();
    auto is_open = props.is_open;
    // Moved into shared ownership, since the effect needs the callback long after this function
    // has returned.
    auto on_created = std::make_shared<toolkit::Fn<void(CustomerSummary)>>(std::move(props.on_created));
    Fields f;
    auto saving = toolkit::async::action(
        [customers](NewCustomer customer) { return customers->create(std::move(customer)); });
    // Runs again when `saving` produces a result; before the first one there is nothing to do.
    // Since it sits outside the dialog body, an answer that arrives after the dialog was closed is
    // handled too.
    toolkit::reactive::create_effect([saving, f, is_open, on_created] {
        auto result = saving.result();
        if (!result) return;
        // Without `untrack`, any signal read inside `on_created` would become a dependency of this
        // effect, and its next change would report the same customer again.
        toolkit::reactive::untrack([&] {
            if (*result) {
                // The callback may be empty, so it is tested first. It runs before the dialog
                // closes. This path does not go through `close`, so it clears no fields.
                if (*on_created) (*on_created)(**result);
                is_open.set(false);
            } else {
                // The dialog stays open and the fields are left alone, so the cashier can correct
                // them and send again.
                f.error.set(failure_text(result->error()));
            }
        });
    });
    // Shared by "×" and "Cancelar". It only clears the form and hides it; a request already sent
    // goes on.
    auto close = [f, is_open] {
        f.reset();
        is_open.set(false);
    };
    auto submit = [f, saving](Event& e) {
        // Must come before the early returns below. Otherwise the browser would carry out its own
        // form submission and leave the page.
        e.prevent_default();
        // Guards against a second submit event while a request is in flight, which would create
        // the customer twice.
        if (saving.pending()) return;
        NewCustomer customer = new_customer(f);
        // A rejected customer is never sent; the text from `validate()` goes straight into the
        // error box.
        if (auto valid = customer.validate(); !valid) {
            f.error.set(valid.error());
            return;
        }
        // Removes the message of the previous attempt, so that it is not shown beside a request
        // that is still running.
        f.error.set(std::nullopt);
        saving.run(std::move(customer));
    };
    return show(
        [is_open] { return is_open.get(); },
        [f, saving, close, submit] {
            DialogOptions options{layers::quick_add,
                                  "bg-black/40 flex items-end justify-center md:items-center print:hidden",
                                  "w-full md:max-w-lg max-h-full overflow-y-auto bg-white rounded-t-2xl "
                                  "md:rounded-2xl shadow-xl p-5 outline-none",
                                  "Nuevo cliente",
                                  {}};
            return modal(std::move(options), [f, saving, close, submit] {
                // One closure serves both the label and the disabled state of the save button, so
                // the two change together.
                auto busy = [saving] { return saving.pending(); };
                return form(
                    cls("flex flex-col gap-3"), on("submit", submit),
                    div(cls("flex items-center justify-between gap-3"),
                        h2(cls("text-lg font-semibold text-slate-900"), "Nuevo cliente"),
                        button(attr("type", "button"), attr("aria-label", "Cerrar"),
                               cls("w-9 h-9 rounded-full text-2xl leading-none text-slate-500 "
                                   "hover:bg-slate-100"),
                               on("click", close), "×")),
                    div(cls("grid grid-cols-1 gap-3 sm:grid-cols-[1fr_2fr_auto]"),
                        field("Tipo documento",
                              select(cls(field_class), bind_select(f.type,
                                                                   [] {
                                                                       // The first text of each pair is what is stored in
                                                                       // `f.type` and sent, the second is what the cashier
                                                                       // reads. "NIT" is also compared in `new_customer`
                                                                       // and in the condition of the DV field, and "CC" is
                                                                       // the initial value in `Fields`, so a change to
                                                                       // either must be made there too.
                                                                       return std::vector<SelectOption>{
                                                                           {"CC", "Cédula de ciudadanía"},
                                                                           {"NIT", "NIT"},
                                                                           {"CE", "Cédula de extranjería"},
                                                                           {"PAS", "Pasaporte"},
                                                                           {"Sin documento",
                                                                            "Sin documento"}};
                                                                   }))),
                        field("Número", input(attr("type", "text"), cls(field_class), bind_value(f.number))),
                        show([f] { return f.type.get() == "NIT"; },
                             [f] {
                                 // This input exists only while the type is NIT, but its signal
                                 // lives on in `Fields`. Switching from NIT to CC and back shows
                                 // the digit typed before, and `new_customer` leaves it out in the
                                 // meantime.
                                 return field(
                                     "DV", input(attr("type", "text"), attr("maxlength", "2"),
                                                 cls("w-full sm:w-16 rounded-lg border border-slate-300 px-3 "
                                                     "py-2 text-slate-900"),
                                                 bind_value(f.dv)));
                             })),
                    field("Nombre / Razón social *",
                          input(attr("type", "text"), cls(field_class), bind_value(f.name))),
                    div(cls("grid grid-cols-1 gap-3 sm:grid-cols-2"),
                        field("Teléfono", input(attr("type", "tel"), attr("inputmode", "tel"),
                                                cls(field_class), bind_value(f.phone))),
                        field("Ciudad", input(attr("type", "text"), cls(field_class), bind_value(f.city)))),
                    field("Email", input(attr("type", "email"), attr("inputmode", "email"), cls(field_class),
                                         bind_value(f.email))),
                    kit::ErrorBox([f] { return f.error.get(); }),
                    div(cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end"),
                        kit::Button({.label = "Cancelar", .on_click = close, .tone = kit::Tone::Secondary}),
                        kit::Button({.label =
                                         [busy] {
                                             return async_button::button_label(busy(), "Guardar cliente",
                                                                               "Guardando…");
                                         },
                                     .disabled = busy,
                                     .submit = true})));
            });
        });
}

}  // namespace quillmark_ui::ui::components::pos::customer_quick_add_modal

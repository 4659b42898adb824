// supplier_quick_add_modal: the "Nuevo proveedor" form.
#include "ui/components/pos/supplier_quick_add_modal.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "application/services.hpp"
#include "application/suppliers.hpp"
#include "core/text.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/kit/form.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::supplier_quick_add_modal {

using namespace toolkit::dom;
using application::suppliers::Suppliers;
using core::PosError;
using core::Result;
using toolkit::async::action;
using toolkit::reactive::Signal;

namespace {

// Text made only of blanks counts as not filled in: "  " gives nullopt and " 300 " gives "300".
// The result is a string of its own, so it does not depend on `s` afterwards.
std::optional<std::string> trimmed_or_absent(const std::string& s) {
    auto t = core::text::trim(s);
    if (t.empty()) return std::nullopt;
    return std::string(t);
}

// Shared by text_field, the document type select and the DV input, so the three keep one look.
const char* const field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-sm focus:outline-none focus:ring-2 "
    "focus:ring-indigo-500";

// `extra` goes after the trailing space of the base classes: "col-span-2" gives "flex flex-col
// gap-1 col-span-2", and the default adds no class. What is typed lands in `cell`, the same signal
// that save reads.
Node text_field(const char* caption, const char* type, Signal<std::string> cell, const char* extra = "") {
    return label(cls(std::string("flex flex-col gap-1 ") + extra),
                 span(cls("text-xs font-medium text-slate-600"), caption),
                 input(attr("type", type), cls(field_class), bind_value(cell)));
}

}  // namespace

CreatePosSupplierRequest supplier_request_from_form(std::string id_type, std::string identification,
                                                    std::string verification_digit, std::string name,
                                                    std::string phone, std::string city, std::string email) {
    CreatePosSupplierRequest r;
    // The name is the one typed text that is never left out: blanks become "" in the request, and
    // it is the validate() call in save that judges it.
    r.name = std::string(core::text::trim(name));
    // Passed on without trimming, since it comes from the select's fixed list and not from typing.
    r.identification_type = std::move(id_type);
    r.identification = trimmed_or_absent(identification);
    r.verification_digit = trimmed_or_absent(verification_digit);
    r.phone = trimmed_or_absent(phone);
    r.email = trimmed_or_absent(email);
    r.city = trimmed_or_absent(city);
    return r;
}

// Only Unauthorized gets a text of its own, one that sends the cashier to log in again; other
// kinds put the error's display() text after a common prefix.
std::string supplier_error_text(const PosError& error) {
    if (error.kind() == PosError::Kind::Unauthorized)
        return "Sesión expirada. Vuelve a iniciar sesión para crear proveedores.";
    return fmt::format("No se pudo guardar el proveedor: {}", error.display());
}

namespace {

// The signals belong to the caller, so a number already typed is still there after a change of
// document type rebuilds the inputs next to the select.
Node DocumentFields(Signal<std::string> id_type, Signal<std::string> identification,
                    Signal<std::string> verification_digit) {
    return div(
        cls("grid grid-cols-4 gap-2"),
        label(cls("flex flex-col gap-1"), span(cls("text-xs font-medium text-slate-600"), "Tipo documento"),
              select(cls(field_class), bind_select(id_type,
                                                   [] {
                                                       // "NIT" is also the value compared below and the one
                                                       // the form starts with, so the three places have to
                                                       // change together.
                                                       return std::vector<SelectOption>{
                                                           {"CC", "Cédula de ciudadanía"},
                                                           {"NIT", "NIT"},
                                                           {"CE", "Cédula de extranjería"},
                                                           {"PAS", "Pasaporte"},
                                                           {"Sin documento", "Sin documento"}};
                                                   }))),
        dynamic([=] {
            // The tracked read redraws this part when the type changes. The widths fill the four
            // columns in both cases: type 1 + number 2 + DV 1 for NIT, type 1 + number 3 for the
            // rest.
            const bool nit = id_type.get() == "NIT";
            return Node::fragment({
                text_field("Número", "text", identification, nit ? "col-span-2" : "col-span-3"),
                nit ? label(cls("flex flex-col gap-1"), span(cls("text-xs font-medium text-slate-600"), "DV"),
                            input(attr("type", "text"), attr("maxlength", "2"), cls(field_class),
                                  bind_value(verification_digit)))
                    : Node::fragment({}),
            });
        }));
}

}  // namespace

// Submitting runs save, which builds and validates the request and starts `create`; its outcome
// either shows an error in the form or hands the new party to on_created. The form's fields are
// made here, outside the part that is shown and hidden, so their values outlive the dialog's
// nodes.
Node SupplierQuickAddModal(SupplierQuickAddModalProps props) {
    auto is_open = props.is_open;
    auto on_created = std::move(props.on_created);
    auto suppliers = application::services::use_service<Suppliers>();
    kit::Form form;
    auto id_type = form.field("NIT");
    auto identification = form.field();
    auto verification_digit = form.field();
    auto name = form.field();
    auto phone = form.field();
    auto city = form.field();
    auto email = form.field();

    // A creation closes the dialog and keeps what was typed; only the cashier's close resets it.
    auto create = action(
        [suppliers](CreatePosSupplierRequest request) { return suppliers->create(std::move(request)); },
        [form, is_open, on_created](const Result<PosSupplier>& created) {
            // A refused creation leaves the dialog open with the typed data in place, so the
            // cashier can correct it and save again.
            if (!created) return form.fail(supplier_error_text(created.error()));
            // The caller gets the party before the dialog closes; in the supplier selector this is
            // what makes it the selection.
            on_created(*created);
            is_open.set(false);
        });
    // Shared by the × button, "Cancelar" and the dialog's own options, so each of these ways out
    // also empties the form.
    auto close = [is_open, form] {
        is_open.set(false);
        form.reset();
    };
    auto save = [=] {
        // A second submit during a creation is ignored; without this it would send the same
        // supplier again.
        if (create.pending()) return;
        // Untracked reads: save runs from an event and needs the values of that moment, not a
        // subscription to them.
        auto request = supplier_request_from_form(
            id_type.get_untracked(), identification.get_untracked(), verification_digit.get_untracked(),
            name.get_untracked(), phone.get_untracked(), city.get_untracked(), email.get_untracked());
        // An invalid request stops here with its message in the form, and nothing is sent.
        if (auto valid = request.validate(); !valid) return form.fail(valid.error());
        // Removes the message of an earlier attempt, which would otherwise stay on screen while
        // this one runs.
        form.clear_error();
        create.run(std::move(request));
    };

    return show(
        [is_open] { return is_open.get(); },
        [=] {
            DialogOptions options{
                layers::quick_add, "bg-black/50 flex items-end justify-center md:items-center print:hidden",
                "w-full md:max-w-lg max-h-[90vh] overflow-y-auto bg-white rounded-t-2xl md:rounded-2xl "
                "shadow-xl p-5 outline-none",
                "Nuevo proveedor", close};
            return modal(std::move(options), [=] {
                // Qualified because plain `form` is the captured kit::Form here, not the tag.
                return toolkit::dom::form(
                    cls("flex flex-col gap-3"),
                    on("submit",
                       [save](Event& e) {
                           // Without this the browser would submit the form itself and load the
                           // page again.
                           e.prevent_default();
                           save();
                       }),
                    div(cls("flex items-center justify-between"),
                        h2(cls("text-lg font-semibold text-slate-900"), "Nuevo proveedor"),
                        button(attr("type", "button"), attr("aria-label", "Cerrar"),
                               cls("w-8 h-8 rounded-full text-slate-500 hover:bg-slate-100"),
                               on("click", close), "×")),
                    DocumentFields(id_type, identification, verification_digit),
                    text_field("Nombre / Razón social *", "text", name),
                    div(cls("grid grid-cols-2 gap-2"), text_field("Teléfono", "tel", phone),
                        text_field("Ciudad", "text", city)),
                    text_field("Email", "email", email), kit::ErrorBox([form] { return form.error(); }),
                    div(cls("flex justify-end gap-2"),
                        kit::Button({.label = "Cancelar", .on_click = close, .tone = kit::Tone::Secondary}),
                        kit::Button({.label =
                                         [create] {
                                             // The button has no click handler of its own: with
                                             // `submit` set it goes through the form's submit
                                             // event, the same path as pressing Enter in a field.
                                             return std::string(create.pending() ? "Guardando…"
                                                                                 : "Guardar proveedor");
                                         },
                                     .disabled = [create] { return create.pending(); },
                                     .submit = true})));
            });
        });
}

}  // namespace quillmark_ui::ui::components::pos::supplier_quick_add_modal

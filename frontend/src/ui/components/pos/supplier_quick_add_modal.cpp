// supplier_quick_add_modal: the "Nuevo proveedor" form.
#include "ui/components/pos/supplier_quick_add_modal.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/text.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/owner.hpp"

namespace quillmark_ui::ui::components::pos::supplier_quick_add_modal {

using namespace toolkit::dom;
using core::PosError;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

std::optional<std::string> trimmed_or_absent(const std::string& s) {
    auto t = core::text::trim(s);
    if (t.empty()) return std::nullopt;
    return std::string(t);
}

const char* const field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-sm focus:outline-none focus:ring-2 "
    "focus:ring-indigo-500";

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
    r.name = std::string(core::text::trim(name));
    r.identification_type = std::move(id_type);
    r.identification = trimmed_or_absent(identification);
    r.verification_digit = trimmed_or_absent(verification_digit);
    r.phone = trimmed_or_absent(phone);
    r.email = trimmed_or_absent(email);
    r.city = trimmed_or_absent(city);
    return r;
}

Node SupplierQuickAddModal(SupplierQuickAddModalProps props) {
    auto m = std::make_shared<SupplierQuickAddModalProps>(std::move(props));
    auto id_type = create_signal(std::string("NIT"));
    auto identification = create_signal(std::string());
    auto verification_digit = create_signal(std::string());
    auto name = create_signal(std::string());
    auto phone = create_signal(std::string());
    auto city = create_signal(std::string());
    auto email = create_signal(std::string());
    auto busy = create_signal(false);
    auto error = create_signal<std::optional<std::string>>(std::nullopt);
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });

    auto close = [=] {
        m->is_open.set(false);
        id_type.set(std::string("NIT"));
        for (const auto& cell : {identification, verification_digit, name, phone, city, email})
            cell.set(std::string());
        error.set(std::nullopt);
    };
    auto save = [=] {
        if (busy.get_untracked()) return;
        auto request = supplier_request_from_form(
            id_type.get_untracked(), identification.get_untracked(), verification_digit.get_untracked(),
            name.get_untracked(), phone.get_untracked(), city.get_untracked(), email.get_untracked());
        if (auto valid = request.validate(); !valid) {
            error.set(valid.error());
            return;
        }
        busy.set(true);
        error.set(std::nullopt);
        toolkit::async::spawn_local([=]() -> toolkit::async::Task<void> {
            auto creating = m->create(request);
            auto created = co_await std::move(creating);
            if (!*alive) co_return;
            if (created) {
                m->on_created(*created);
                m->is_open.set(false);
            } else if (created.error().kind() == PosError::Kind::Unauthorized) {
                error.set(std::string("Sesión expirada. Vuelve a iniciar sesión para crear proveedores."));
            } else {
                error.set(fmt::format("No se pudo guardar el proveedor: {}", created.error().display()));
            }
            busy.set(false);
        });
    };

    return show(
        [m] { return m->is_open.get(); },
        [=] {
            DialogOptions options{
                layers::quick_add, "bg-black/50 flex items-end justify-center md:items-center print:hidden",
                "w-full md:max-w-lg max-h-[90vh] overflow-y-auto bg-white rounded-t-2xl md:rounded-2xl "
                "shadow-xl p-5 outline-none",
                "Nuevo proveedor", close};
            return modal(std::move(options), [=] {
                return form(
                    cls("flex flex-col gap-3"),
                    on("submit",
                       [save](Event& e) {
                           e.prevent_default();
                           save();
                       }),
                    div(cls("flex items-center justify-between"),
                        h2(cls("text-lg font-semibold text-slate-900"), "Nuevo proveedor"),
                        button(attr("type", "button"), attr("aria-label", "Cerrar"),
                               cls("w-8 h-8 rounded-full text-slate-500 hover:bg-slate-100"),
                               on("click", close), "×")),
                    div(cls("grid grid-cols-4 gap-2"),
                        label(cls("flex flex-col gap-1"),
                              span(cls("text-xs font-medium text-slate-600"), "Tipo documento"),
                              select(cls(field_class), bind_select(id_type,
                                                                   [] {
                                                                       return std::vector<SelectOption>{
                                                                           {"CC", "Cédula de ciudadanía"},
                                                                           {"NIT", "NIT"},
                                                                           {"CE", "Cédula de extranjería"},
                                                                           {"PAS", "Pasaporte"},
                                                                           {"Sin documento",
                                                                            "Sin documento"}};
                                                                   }))),
                        dynamic([=] {
                            const bool nit = id_type.get() == "NIT";
                            return Node::fragment({
                                text_field("Número", "text", identification,
                                           nit ? "col-span-2" : "col-span-3"),
                                nit ? label(cls("flex flex-col gap-1"),
                                            span(cls("text-xs font-medium text-slate-600"), "DV"),
                                            input(attr("type", "text"), attr("maxlength", "2"),
                                                  cls(field_class), bind_value(verification_digit)))
                                    : Node::fragment({}),
                            });
                        })),
                    text_field("Nombre / Razón social *", "text", name),
                    div(cls("grid grid-cols-2 gap-2"), text_field("Teléfono", "tel", phone),
                        text_field("Ciudad", "text", city)),
                    text_field("Email", "email", email),
                    show([error] { return error.get().has_value(); },
                         [error] {
                             return div(cls("rounded-lg bg-red-50 border border-red-200 px-3 py-2 text-sm "
                                            "text-red-700"),
                                        [error] { return error.get().value_or(""); });
                         }),
                    div(cls("flex justify-end gap-2"),
                        button(attr("type", "button"),
                               cls("px-4 py-2 rounded-lg border border-slate-300 text-slate-700"),
                               on("click", close), "Cancelar"),
                        button(attr("type", "submit"),
                               cls("px-4 py-2 rounded-lg bg-indigo-600 text-white font-semibold "
                                   "disabled:opacity-50"),
                               attr("disabled", [busy] { return busy.get(); }), [busy] {
                                   return std::string(busy.get() ? "Guardando…" : "Guardar proveedor");
                               })));
            });
        });
}

}  // namespace quillmark_ui::ui::components::pos::supplier_quick_add_modal

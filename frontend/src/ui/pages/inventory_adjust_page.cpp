/*
 * Builds the single-product adjustment screen around two signals: whether the dialog is open and
 * the last success text. The cashier session decides access: a memo shows or hides the body, and
 * an effect sends away a cashier who lacks the right. The dialog reports success through a
 * callback, which writes both signals, and the notice in the body then shows the result.
 */
#include "ui/pages/inventory_adjust_page.hpp"

#include <optional>
#include <string>

#include "state/app_state.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/inventory_adjust_modal.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using toolkit::reactive::create_signal;

Node InventoryAdjustPage() {
    auto ctx = state::app_state::expect_pos_context();
    auto dialog_open = create_signal(true);
    auto success_message = create_signal<std::optional<std::string>>(std::nullopt);
    auto can_adjust = toolkit::reactive::create_memo([ctx] {
        auto s = ctx.session.cashier().get();
        return s && s->can_adjust_inventory();
    });

    // Tracks the session, so a right lost while the page is open also triggers the redirect. With
    // no cashier it does nothing; only a present cashier without the right is moved.
    toolkit::reactive::create_effect([ctx] {
        auto s = ctx.session.cashier().get();
        if (s && !s->can_adjust_inventory()) toolkit::router::navigate(std::string(s->pos_home_path()));
    });

    // Reads the session untracked because a click needs just the current value. Without a cashier
    // there is no home path to ask for, so it falls back to "/pos".
    auto back = [ctx] {
        auto s = ctx.session.cashier().get_untracked();
        toolkit::router::navigate(s ? std::string(s->pos_home_path()) : std::string("/pos"));
    };

    return div(
        cls("min-h-full bg-slate-50 flex flex-col"),
        header(cls("flex items-center gap-3 px-4 py-3 bg-white border-b border-slate-200"),
               button(attr("type", "button"), cls("text-sm font-medium text-indigo-700 hover:underline"),
                      on("click", back), "← Volver"),
               h1(cls("text-lg font-semibold text-slate-900"), "Ajuste de inventario")),
        show(
            [can_adjust] { return can_adjust.get(); },
            [=] {
                return div(
                    cls("w-full max-w-lg mx-auto px-4 py-6 flex flex-col gap-4"),
                    p(cls("text-sm text-slate-600"),
                      "Registra entradas o salidas de stock con motivo. Disponible solo para Supervisores en "
                      "cajas con la opción activada."),
                    kit::Notice({.message = [success_message] { return success_message.get(); },
                                 .tone = kit::NoticeTone::Success}),
                    kit::Button({.label = "Nuevo ajuste",
                                 .on_click =
                                     [=] {
                                         // Clears the earlier result first, so an old success
                                         // notice does not stay beside a new adjustment.
                                         success_message.set(std::nullopt);
                                         dialog_open.set(true);
                                     },
                                 .large = true}));
            }),
        components::pos::inventory_adjust_modal::InventoryAdjustModal(
            {.open = dialog_open, .on_success = [success_message, dialog_open] {
                 // The text lives in the page's signal, not in the dialog, so it stays visible
                 // after the dialog closes.
                 success_message.set(std::string("Ajuste registrado correctamente."));
                 dialog_open.set(false);
             }}));
}

}  // namespace quillmark_ui::ui::pages

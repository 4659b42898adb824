/*
 * Builds a blocking dialog that tells the cashier the session has lapsed and offers one button,
 * which runs the caller's relogin callback. It keeps no state of its own: building the node shows
 * the dialog, and taking it away is left to the caller.
 */
#include "ui/components/pos/session_expired_modal.hpp"

#include <utility>

#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::session_expired_modal {

using namespace toolkit::dom;

Node SessionExpiredModal(SessionExpiredModalProps props) {
    // Taken out of props because the click handler runs after this function has returned, when
    // props no longer exists.
    auto relogin = std::move(props.on_relogin);
    // The empty last field is the close callback; with none given, the button is the only exit the
    // dialog offers.
    DialogOptions options{
        layers::session_expired,
        "bg-black/60 flex items-center justify-center p-4 print:hidden",
        "w-full max-w-md bg-white rounded-2xl shadow-xl p-6 flex flex-col items-center gap-4 "
        "text-center outline-none",
        "Sesión expirada",
        {}};
    return modal(std::move(options), [relogin] {
        return Node::fragment({
            div(cls("flex h-12 w-12 items-center justify-center rounded-full bg-amber-100 text-2xl font-bold "
                    "text-amber-700"),
                attr("aria-hidden", "true"), "!"),
            h2(cls("text-lg font-semibold text-slate-900"), "Sesión expirada"),
            p(cls("text-sm text-slate-600"),
              "Hay ventas pendientes de sincronizar pero la sesión expiró. Por favor inicia sesión "
              "nuevamente para "
              "reanudar la subida al servidor."),
            kit::Button({.label = "Ir al login", .on_click = [relogin] { relogin(); }, .large = true}),
            p(cls("text-xs text-slate-500"),
              "Las ventas guardadas no se han perdido. Se reanudará el envío automáticamente."),
        });
    });
}

}  // namespace quillmark_ui::ui::components::pos::session_expired_modal

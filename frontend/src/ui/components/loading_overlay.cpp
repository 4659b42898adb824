/*
 * Shows or removes a full-window status layer as the caller's condition changes.
 */
#include "ui/components/loading_overlay.hpp"

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components {

using namespace toolkit::dom;

Node LoadingOverlay(toolkit::Fn<bool()> visible, std::optional<std::string> message) {
    // Settled once, when the overlay is made; an empty message that is given stays empty. The
    // builder below captures its own copy because it can run after this function has returned.
    std::string text = message.value_or("Cargando…");
    return show(std::move(visible), [text] {
        return div(
            cls("fixed inset-0 z-[60] flex items-center justify-center bg-slate-900/40 backdrop-blur-sm"),
            attr("role", "status"),
            div(cls("bg-white rounded-2xl shadow-xl px-6 py-5 flex items-center gap-3"),
                span(cls("inline-block w-5 h-5 rounded-full border-2 border-indigo-600 "
                         "border-t-transparent animate-spin")),
                span(cls("text-sm font-medium text-slate-700"), text)));
    });
}

}  // namespace quillmark_ui::ui::components

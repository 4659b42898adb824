// confirm_action_modal: the confirmation dialog.
#include "ui/components/pos/confirm_action_modal.hpp"

#include <memory>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/async_button.hpp"

namespace quillmark_ui::ui::components::pos::confirm_action_modal {

using namespace toolkit::dom;

Node ConfirmActionModal(ConfirmActionModalProps props) {
    auto m = std::make_shared<ConfirmActionModalProps>(std::move(props));
    auto busy = [m] { return m->busy && m->busy(); };
    auto cancel = [m, busy] {
        if (!busy()) m->on_cancel();
    };
    return show(
        [m] { return m->is_open(); },
        [m, busy, cancel] {
            DialogOptions options{
                layers::confirmation,
                "bg-black/40 flex items-end justify-center md:items-center print:hidden",
                "w-full md:max-w-md bg-white rounded-t-2xl md:rounded-2xl shadow-xl p-5 flex flex-col "
                "gap-4 outline-none",
                "", cancel};
            return modal(std::move(options), [m, busy, cancel] {
                return Node::fragment({
                    h2(cls("text-lg font-semibold text-slate-900"), m->title.node()),
                    p(cls("text-sm text-slate-600 whitespace-pre-line"), m->body.node()),
                    div(cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end"),
                        button(attr("type", "button"),
                               cls("px-4 py-2 rounded-lg border border-slate-300 text-slate-700 "
                                   "disabled:opacity-50"),
                               attr("disabled", busy), on("click", cancel),
                               [m] {
                                   std::string label = m->cancel_label.get();
                                   return label.empty() ? std::string("Cancelar") : label;
                               }),
                        button(attr("type", "button"),
                               cls("px-4 py-2 rounded-lg bg-slate-900 text-white disabled:opacity-50"),
                               attr("disabled", busy),
                               on("click",
                                  [m, busy] {
                                      if (!busy()) m->on_confirm();
                                  }),
                               [m, busy] {
                                   return async_button::button_label(busy(), m->confirm_label.get(),
                                                                     "Procesando…");
                               })),
                });
            });
        });
}

}  // namespace quillmark_ui::ui::components::pos::confirm_action_modal

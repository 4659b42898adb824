// confirm_action_modal: the confirmation dialog.
#include "ui/components/pos/confirm_action_modal.hpp"

#include <memory>
#include <string>
#include <vector>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/async_button.hpp"
#include "ui/kit/dialog.hpp"

namespace quillmark_ui::ui::components::pos::confirm_action_modal {

using namespace toolkit::dom;

Node ConfirmActionModal(ConfirmActionModalProps props) {
    // The props are moved into one shared object because the closures below outlive this call and
    // must all see the same callbacks and texts.
    auto m = std::make_shared<ConfirmActionModalProps>(std::move(props));
    // `busy` is optional, so it is tested before being called; an empty one answers false and
    // leaves both buttons enabled.
    auto busy = [m] { return m->busy && m->busy(); };
    // Used for both Escape and the cancel button. The check has to be here because Escape does not
    // pass through the button, so its disabled state would not stop it.
    auto cancel = [m, busy] {
        if (!busy()) m->on_cancel();
    };
    return show(
        [m] { return m->is_open(); },
        [m, busy, cancel] {
            // The title, body and footer read their texts through `m`. Neither callback is
            // followed by any change to `is_open` here, so the dialog stays up until the caller
            // changes it.
            return kit::DialogFrame({
                .dialog = {.layer = layers::confirmation, .on_escape = cancel},
                .title = m->title,
                .body = [m] { return p(cls("text-sm text-slate-600 whitespace-pre-line"), m->body.node()); },
                .footer =
                    [m, busy, cancel] {
                        return std::vector<Node>{
                            button(attr("type", "button"),
                                   cls("px-4 py-2 rounded-lg border border-slate-300 text-slate-700 "
                                       "disabled:opacity-50"),
                                   attr("disabled", busy), on("click", cancel),
                                   [m] {
                                       // The default in the props covers only a caller that sets
                                       // no label. A label that evaluates to an empty string is
                                       // caught here, so the button never appears blank.
                                       std::string label = m->cancel_label.get();
                                       return label.empty() ? std::string("Cancelar") : label;
                                   }),
                            button(attr("type", "button"),
                                   cls("px-4 py-2 rounded-lg bg-slate-900 text-white disabled:opacity-50"),
                                   attr("disabled", busy),
                                   on("click",
                                      [m, busy] {
                                          // Checked again at the moment of the click, so a
                                          // confirmation under way is not started twice even if
                                          // the disabled attribute has not yet been updated.
                                          if (!busy()) m->on_confirm();
                                      }),
                                   [m, busy] {
                                       // Evaluated again when `busy` or the label changes, so the
                                       // button text follows the progress of the action.
                                       return async_button::button_label(busy(), m->confirm_label.get(),
                                                                         "Procesando…");
                                   })};
                    },
            });
        });
}

}  // namespace quillmark_ui::ui::components::pos::confirm_action_modal

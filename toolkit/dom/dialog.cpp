// dialog: the dialog building block.
#include "toolkit/dom/dialog.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"

namespace toolkit::dom {

namespace {
// The open dialogs, oldest first.
std::vector<const void*>& open_dialogs() {
    static std::vector<const void*> stack;
    return stack;
}
}  // namespace

Node modal(DialogOptions options, Children content) {
    return portal([options = std::move(options), content = std::move(content)] {
        FocusToken opener = backend().remember_focus();
        reactive::on_cleanup([opener] { backend().return_focus(opener); });

        auto self = std::make_shared<int>(0);
        open_dialogs().push_back(self.get());
        reactive::on_cleanup([self] {
            auto& stack = open_dialogs();
            stack.erase(std::remove(stack.begin(), stack.end(), self.get()), stack.end());
        });

        ElementRef panel;
        // Registered before the content is built, so a field's own autofocus runs later.
        on_mount([panel] { backend().focus_first(panel.id()); });
        on_window("keydown", [self, on_escape = options.on_escape](Event& e) {
            if (!is_key(e, keys::escape) || open_dialogs().empty() || open_dialogs().back() != self.get())
                return;
            e.prevent_default();
            if (on_escape) on_escape();
        });
        return div(cls(std::string("fixed inset-0 ") + options.layer + " " + options.backdrop_class),
                   div(ref(panel), attr("role", "dialog"), attr("aria-modal", "true"),
                       attr("aria-label", options.label), attr("tabindex", "-1"), cls(options.panel_class),
                       on("keydown",
                          [panel](Event& e) {
                              if (is_key(e, keys::tab) && backend().wrap_tab(panel.id(), e.shift_key()))
                                  e.prevent_default();
                          }),
                       // The backdrop has no action of its own; clicks in the panel stay in it.
                       on("click", [](Event& e) { e.stop_propagation(); }), content()));
    });
}

}  // namespace toolkit::dom

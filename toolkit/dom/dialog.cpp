// dialog: the dialog building block.
#include "toolkit/dom/dialog.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/async/frames.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"

namespace toolkit::dom {

int layers::stacked_layer(int own, const int* open, int count) {
    if (own >= session_expired) return own;
    int z = own;
    for (int i = 0; i < count; ++i)
        if (open[i] < session_expired && open[i] >= z) z = open[i] + 1;
    return std::min(z, session_expired - 1);
}

namespace {

struct OpenDialog {
    const void* key;
    int z;
    ElementRef panel;
};

// The open dialogs, oldest first.
std::vector<OpenDialog>& open_dialogs() {
    static std::vector<OpenDialog> stack;
    return stack;
}

// The focus homes, oldest first; the newest whose element is in place is used.
std::vector<std::pair<const void*, ElementRef>>& homes() {
    static std::vector<std::pair<const void*, ElementRef>> stack;
    return stack;
}

// What asked for the focus while a dialog held it.
std::optional<ElementRef>& wanted() {
    static std::optional<ElementRef> element;
    return element;
}

void focus_home_element() {
    for (auto it = homes().rbegin(); it != homes().rend(); ++it)
        if (it->second.id()) {
            it->second.focus();
            return;
        }
}

// give_back: the focus after the dialog `key` closed. A dialog that is not the newest leaves
// it where it is: the newer one holds it.
void give_back(const void* key, FocusToken opener) {
    auto& stack = open_dialogs();
    auto self = std::find_if(stack.begin(), stack.end(), [key](const OpenDialog& d) { return d.key == key; });
    const bool newest = self != stack.end() && self + 1 == stack.end();
    if (self != stack.end()) stack.erase(self);
    if (!newest) {
        backend().forget_focus(opener);
        return;
    }
    if (stack.empty() && wanted()) {
        ElementRef element = *wanted();
        wanted().reset();
        if (element.id()) {
            backend().forget_focus(opener);
            element.focus();
            return;
        }
    }
    if (backend().return_focus(opener)) return;
    if (!stack.empty() && stack.back().panel.id()) {
        backend().focus_first(stack.back().panel.id());
        return;
    }
    focus_home_element();
}

}  // namespace

bool dialog_open() {
    return !open_dialogs().empty();
}

void focus_home(ElementRef element) {
    auto key = std::make_shared<int>(0);
    homes().emplace_back(key.get(), std::move(element));
    reactive::on_cleanup([key] {
        auto& stack = homes();
        stack.erase(
            std::remove_if(stack.begin(), stack.end(), [&](const auto& h) { return h.first == key.get(); }),
            stack.end());
    });
}

void focus_when_free(const ElementRef& element) {
    if (dialog_open())
        wanted() = element;
    else
        element.focus();
}

Node modal(DialogOptions options, Children content) {
    return portal([options = std::move(options), content = std::move(content)] {
        FocusToken opener = backend().remember_focus();
        auto self = std::make_shared<int>(0);
        ElementRef panel;

        std::vector<int> below;
        for (const auto& d : open_dialogs()) below.push_back(d.z);
        const int z = layers::stacked_layer(options.layer, below.data(), static_cast<int>(below.size()));
        open_dialogs().push_back({self.get(), z, panel});
        reactive::on_cleanup([self, opener] { give_back(self.get(), opener); });

        // The first focus waits for the frame the dialog is first painted in: choosing it reads
        // the layout, and read at mount it lays the whole page out while the dialog and what
        // changes behind it are still being built. A field's own autofocus comes first.
        auto focus_first_later = toolkit::async::once_per_frame([panel] {
            if (panel.id() && !backend().has_focus_within(panel.id())) backend().focus_first(panel.id());
        });
        on_mount([focus_first_later] { focus_first_later(); });
        on_window("keydown", [self, on_escape = options.on_escape](Event& e) {
            if (!is_key(e, keys::escape) || open_dialogs().empty() || open_dialogs().back().key != self.get())
                return;
            e.prevent_default();
            if (on_escape) on_escape();
        });
        return div(cls("fixed inset-0 " + options.backdrop_class), style("z-index", std::to_string(z)),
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

void on_open(toolkit::Fn<bool()> is_open, toolkit::Fn<void()> opened) {
    auto was_open = std::make_shared<bool>(false);
    reactive::create_effect([was_open, is_open = std::move(is_open), opened = std::move(opened)] {
        const bool open = is_open();
        const bool opening = open && !*was_open;
        *was_open = open;
        if (opening) reactive::untrack([&] { opened(); });
    });
}

}  // namespace toolkit::dom

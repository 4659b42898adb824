// controlled: the two-way bindings.
#include "toolkit/dom/controlled.hpp"

#include <memory>
#include <optional>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"

namespace toolkit::dom::detail {

// `shown`: what the field shows now, as far as C++ knows (written or typed).
void apply(Builder& b, ValueBinding a) {
    // Starts empty, which equals no string, so the first run writes even "".
    auto shown = std::make_shared<std::optional<std::string>>();
    reactive::create_render_effect([el = b.el, cell = a.cell, shown] {
        std::string v = cell.get();
        // Typing "ab" sets `shown` and then the cell; the effect finds them equal and leaves the
        // field, and its caret, alone.
        if (*shown == v) return;
        backend().set_property(el.id(), "value", v);
        *shown = std::move(v);
    });
    bind_listener(b.el, "input", [cell = a.cell, shown](Event& e) {
        *shown = e.target_value();
        // Set after `shown`, so an effect started by this call already sees the typed text.
        cell.set(**shown);
    });
}

void apply(Builder& b, CheckedBinding a) {
    auto shown = std::make_shared<std::optional<bool>>();
    reactive::create_render_effect([el = b.el, cell = a.cell, shown] {
        bool v = cell.get();
        // An empty optional differs from false too, so the first run always writes.
        if (*shown == v) return;
        backend().set_property(el.id(), "checked", v);
        *shown = v;
    });
    bind_listener(b.el, "change", [cell = a.cell, shown](Event& e) {
        *shown = e.target_checked();
        cell.set(**shown);
    });
}

void apply(Builder& b, SelectBinding a) {
    // The memo lets the rows and the effect below share one computed list.
    auto options = reactive::create_memo(std::move(a.options));
    add_child(b, for_each([options] { return options.get(); }, [](const SelectOption& o) { return o.value; },
                          [](reactive::ReadSignal<SelectOption> o, reactive::ReadSignal<std::size_t>) {
                              // The value is the row's key and cannot change while the row lives,
                              // so it is read once; the label is tracked.
                              return option(attr("value", o.get_untracked().value),
                                            [o] { return o.get().label; });
                          }));
    // An effect: it runs after the options are in place, so the browser finds the value.
    reactive::create_effect([el = b.el, cell = a.cell, options] {
        (void)options.get();
        // Runs again when the options change, because replacing them can alter the browser's
        // selection.
        backend().set_property(el.id(), "value", cell.get());
    });
    bind_listener(b.el, "change", [cell = a.cell](Event& e) { cell.set(e.target_value()); });
}

}  // namespace toolkit::dom::detail

// backend: the DOM operations the view layer needs, behind one interface. The browser
// backend (browser_backend_web.cpp) drives the real document; MemoryDom (memory_dom.hpp)
// keeps an in-memory tree so views are unit-tested natively.
// Invariant: text reaches the document only as text nodes or attribute/property values;
// there is no operation that parses markup.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "toolkit/fn.hpp"

namespace toolkit::dom {

using NodeId = std::uint32_t;  // 0 is "no node"
using ListenerId = std::uint64_t;
using PropValue = std::variant<bool, double, std::string>;
using FocusToken = std::uint64_t;  // 0 is "nothing remembered"

// Box: what layout gave an element, in CSS pixels (all 0 for an element not laid out).
struct Box {
    double width = 0;  // its border box
    double height = 0;
    double scroll_top = 0;     // how far its content is scrolled
    double client_height = 0;  // the height of its scrolled view
    int grid_columns = 0;      // a CSS grid's column count
    double row_gap = 0;        // a CSS grid's gap between rows
};

// FieldValue: a text field and the text it holds.
struct FieldValue {
    NodeId field = 0;
    std::string value;
};

// Event: what a handler sees of a DOM event.
class Event {
public:
    virtual ~Event() = default;
    virtual std::string type() const = 0;
    // target_value / target_checked: the `value` / `checked` of the event's target.
    virtual std::string target_value() const = 0;
    virtual bool target_checked() const = 0;
    virtual std::string key() const = 0;
    // target_field: the target when it is a field that takes typed text (a text input or a
    // textarea) and C++ holds it; 0 otherwise.
    virtual NodeId target_field() const = 0;
    // time_stamp_ms: when the input happened, on the page's clock (the event loop's
    // now_ms): queued behind a busy page, keys keep the times they were pressed. None where
    // events carry no time (the in-memory document).
    virtual std::optional<double> time_stamp_ms() const = 0;
    // The modifier keys held when the event happened.
    virtual bool ctrl_key() const = 0;
    virtual bool shift_key() const = 0;
    virtual bool alt_key() const = 0;
    virtual bool meta_key() const = 0;
    virtual void prevent_default() = 0;
    virtual void stop_propagation() = 0;
};

using Listener = toolkit::Fn<void(Event&)>;

class Backend {
public:
    virtual ~Backend() = default;
    virtual NodeId create_element(std::string_view tag) = 0;
    virtual NodeId create_element_ns(std::string_view ns, std::string_view tag) = 0;
    virtual NodeId create_text(std::string_view text) = 0;
    // append_text: a text node at the end of `parent`, which C++ never holds.
    virtual void append_text(NodeId parent, std::string_view text) = 0;
    virtual void set_text(NodeId node, std::string_view text) = 0;
    virtual void set_attribute(NodeId node, std::string_view name, std::string_view value) = 0;
    virtual void remove_attribute(NodeId node, std::string_view name) = 0;
    virtual void set_property(NodeId node, std::string_view name, const PropValue& value) = 0;
    virtual void toggle_class(NodeId node, std::string_view name, bool on) = 0;
    // set_style: an empty value removes the property.
    virtual void set_style(NodeId node, std::string_view name, std::string_view value) = 0;
    // insert_before: moves `child` under `parent` before `ref` (0: at the end).
    virtual void insert_before(NodeId parent, NodeId child, NodeId ref) = 0;
    virtual void remove(NodeId node) = 0;
    // clone: a deep copy of `node` (attributes, styles and children; no listeners or
    // properties), in no parent.
    virtual NodeId clone(NodeId node) = 0;
    // parent_of / next_sibling: only nodes C++ holds; 0 for any other (nothing is handed out).
    virtual NodeId parent_of(NodeId node) const = 0;
    virtual NodeId next_sibling(NodeId node) const = 0;
    // add_listener: a "resize" listener on an element (not the window) hears its size change,
    // including its showing or hiding.
    virtual ListenerId add_listener(NodeId node, std::string_view type,
                                    std::shared_ptr<Listener> listener) = 0;
    // add_capture_listener: a listener of the capture phase: on the window it hears every
    // event of the page before any element does (and may stop it there).
    virtual ListenerId add_capture_listener(NodeId node, std::string_view type,
                                            std::shared_ptr<Listener> listener) = 0;
    virtual void remove_listener(ListenerId id) = 0;
    // set_value_as_typed: writes a field's value and fires its "input" event, so the field's
    // binding sees the change as if it had been typed.
    virtual void set_value_as_typed(NodeId field, std::string_view value) = 0;
    // field_values: the text fields in the document that C++ holds, with their values, in
    // document order.
    virtual std::vector<FieldValue> field_values() = 0;
    virtual void focus(NodeId node) = 0;
    virtual void scroll_into_view(NodeId node) = 0;
    // box: the element's layout, read now (the browser lays the page out for it: read it on
    // a scroll, a resize or after a change, never per row).
    virtual Box box(NodeId node) = 0;
    virtual NodeId body() = 0;
    // window: a node standing for the window, for window-level listeners only.
    virtual NodeId window() = 0;
    // remember_focus / return_focus: keeps the focused element aside, and later focuses it
    // again if it is still shown (in the document, rendered, not the body); answers whether
    // it did. forget_focus drops it. The token is spent either way.
    virtual FocusToken remember_focus() = 0;
    virtual bool return_focus(FocusToken token) = 0;
    virtual void forget_focus(FocusToken token) = 0;
    // focus_first: focuses the first field (input, select, textarea) under `root`, else its
    // first focusable element, else `root` itself.
    virtual void focus_first(NodeId root) = 0;
    // has_focus_within: the focused element is `root` or lies under it.
    virtual bool has_focus_within(NodeId root) = 0;
    // wrap_tab: keeps Tab inside `root`: when focus would leave it (or is outside it), focus
    // goes to its other end and the answer is true (the caller then prevents the default).
    virtual bool wrap_tab(NodeId root, bool backwards) = 0;
    // release: C++ holds no more handles to `node`; the document may still hold it.
    virtual void release(NodeId node) = 0;
};

// backend: the backend in use (the browser's in WebAssembly, a MemoryDom natively).
Backend& backend();
void set_backend(std::shared_ptr<Backend> backend);
// backend_generation: changes with every set_backend, so what holds node ids of one backend
// knows they mean nothing to the next.
unsigned backend_generation();
std::shared_ptr<Backend> make_default_backend();

}  // namespace toolkit::dom

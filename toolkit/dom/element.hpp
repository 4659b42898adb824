// element: elements built in code. `h(tag, args...)` takes, in markup order, attributes,
// classes, properties, styles, events, a ref and children. A callable where a value is
// expected makes that spot reactive: it re-runs when the cells it reads change.
// Children: a Node, a text (always a text node), a callable answering a text (bound
// text) or a callable answering a Node (a dynamic child, see control.hpp).
// Invariant: handlers run untracked, under the owner that was current when the element was
// built (so they find its context), and their effects run after they return.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"

namespace toolkit::dom {

Node dynamic(toolkit::Fn<Node()> fn);

// ElementRef: filled with the element it is attached to while that element's view lives;
// used for focus and scrolling. Create one per row inside a list's row (or use RowRefs).
class ElementRef {
public:
    ElementRef() : slot_(std::make_shared<DomRef>()) {}
    NodeId id() const { return slot_->id(); }
    void focus() const;
    void scroll_into_view() const;
    void attach(DomRef ref) const { *slot_ = std::move(ref); }

private:
    std::shared_ptr<DomRef> slot_;
};

// keys: the `key` values the views test for.
namespace keys {
inline constexpr std::string_view enter = "Enter";
inline constexpr std::string_view escape = "Escape";
inline constexpr std::string_view tab = "Tab";
}  // namespace keys

// is_key: whether `e` is for `key` (one of `keys`), with no Ctrl, Alt or Meta held.
inline bool is_key(const Event& e, std::string_view key) {
    return e.key() == key && !e.ctrl_key() && !e.alt_key() && !e.meta_key();
}

// on_window: a window-level listener owned by the current view (removed when it goes).
void on_window(std::string type, toolkit::Fn<void(Event&)> fn);

// bound_text: a text node that follows what `fn` answers.
Node bound_text(toolkit::Fn<std::string()> fn);

// on_mount: runs `fn` once, untracked, after the current render, when the view's nodes are
// in the document (also for content built inside overlays and blocks).
void on_mount(toolkit::Fn<void()> fn);

namespace detail {

template <class F>
concept Callable = std::is_invocable_v<F>;

struct Builder {
    DomRef el;
    std::vector<Node> children;
};

void bind_listener(const DomRef& el, std::string_view type, toolkit::Fn<void(Event&)> fn);
void add_text_binding(Builder& b, toolkit::Fn<std::string()> fn);

}  // namespace detail

// Attribute, class, property, style and event arguments.
// A static value (no callable given) is written once and creates no computation.
struct AttrArg {
    std::string name;
    toolkit::Fn<std::optional<std::string>()> value;  // none removes the attribute
    std::optional<std::string> fixed;                 // used when `value` is empty
};
struct ClassToggleArg {
    std::string name;
    toolkit::Fn<bool()> on;
};
struct PropArg {
    std::string name;
    toolkit::Fn<PropValue()> value;
    PropValue fixed;
};
struct StyleArg {
    std::string name;
    toolkit::Fn<std::string()> value;
    std::string fixed;
};
struct EventArg {
    std::string type;
    toolkit::Fn<void(Event&)> fn;
};
struct RefArg {
    ElementRef ref;
};
struct AutofocusArg {
    bool on = true;
};
// Two-way bindings (controlled.hpp).
struct ValueBinding;
struct CheckedBinding;
struct SelectBinding;

// attr: an attribute; a text, a bool (present or absent) or a callable answering either
// (or an optional text).
template <class V>
AttrArg attr(std::string name, V value) {
    if constexpr (detail::Callable<V>) {
        return AttrArg{std::move(name),
                       [v = std::move(value)]() -> std::optional<std::string> {
                           auto r = v();
                           if constexpr (std::is_same_v<std::decay_t<decltype(r)>, bool>) {
                               return r ? std::optional<std::string>("") : std::nullopt;
                           } else {
                               return std::optional<std::string>(std::move(r));
                           }
                       },
                       std::nullopt};
    } else if constexpr (std::is_same_v<std::decay_t<V>, bool>) {
        return AttrArg{std::move(name), {}, value ? std::optional<std::string>("") : std::nullopt};
    } else {
        return AttrArg{std::move(name), {}, std::string(std::move(value))};
    }
}
// cls: the static class attribute.
inline AttrArg cls(std::string classes) {
    return attr("class", std::move(classes));
}
// class_if: one class, present while `on` answers true.
template <class F>
ClassToggleArg class_if(std::string name, F on) {
    return ClassToggleArg{std::move(name), toolkit::Fn<bool()>(std::move(on))};
}
// prop: a DOM property (value, checked, disabled, ...).
template <class V>
PropArg prop(std::string name, V value) {
    if constexpr (detail::Callable<V>) {
        return PropArg{std::move(name), [v = std::move(value)]() { return PropValue(v()); }, PropValue()};
    } else {
        return PropArg{std::move(name), {}, PropValue(std::move(value))};
    }
}
template <class V>
StyleArg style(std::string name, V value) {
    if constexpr (detail::Callable<V>) {
        return StyleArg{std::move(name), [v = std::move(value)]() { return std::string(v()); }, {}};
    } else {
        return StyleArg{std::move(name), {}, std::string(std::move(value))};
    }
}
// on: an event handler taking the Event, or nothing.
template <class F>
EventArg on(std::string type, F fn) {
    if constexpr (std::is_invocable_v<F, Event&>) {
        return EventArg{std::move(type), toolkit::Fn<void(Event&)>(std::move(fn))};
    } else {
        return EventArg{std::move(type), [fn = std::move(fn)](Event&) mutable { fn(); }};
    }
}
inline RefArg ref(ElementRef r) {
    return RefArg{std::move(r)};
}
// on_key: a keydown handler for one key (see is_key).
template <class F>
EventArg on_key(std::string_view key, F fn) {
    // The analyzer loses track of the handler once std::function owns it.
    return on("keydown",  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)
              [key = std::string(key), fn = std::move(fn)](Event& e) mutable {
                  if (!is_key(e, key)) return;
                  if constexpr (std::is_invocable_v<F, Event&>)
                      fn(e);
                  else
                      fn();
              });
}
// autofocus: focuses the element once it is in the document (the attribute does not work
// for content inserted after the page loaded); `on` false asks nothing.
inline AutofocusArg autofocus(bool on = true) {
    return {on};
}

namespace detail {
void apply(Builder& b, AttrArg a);
void apply(Builder& b, ClassToggleArg a);
void apply(Builder& b, PropArg a);
void apply(Builder& b, StyleArg a);
void apply(Builder& b, EventArg a);
void apply(Builder& b, RefArg a);
void apply(Builder& b, AutofocusArg a);
void apply(Builder& b, ValueBinding a);
void apply(Builder& b, CheckedBinding a);
void apply(Builder& b, SelectBinding a);
inline void apply(Builder& b, Node n) {
    b.children.push_back(std::move(n));
}
inline void apply(Builder& b, std::string_view s) {
    b.children.push_back(text(s));
}
inline void apply(Builder& b, const std::string& s) {
    b.children.push_back(text(s));
}
inline void apply(Builder& b, const char* s) {
    b.children.push_back(text(s));
}
inline void apply(Builder& b, std::vector<Node> nodes) {
    for (auto& n : nodes) b.children.push_back(std::move(n));
}
template <Callable F>
void apply(Builder& b, F fn) {
    using R = std::decay_t<std::invoke_result_t<F>>;
    if constexpr (std::is_same_v<R, Node>) {
        b.children.push_back(dynamic(toolkit::Fn<Node()>(std::move(fn))));
    } else {
        add_text_binding(b, [fn = std::move(fn)]() { return std::string(fn()); });
    }
}
Node finish(Builder& b);
}  // namespace detail

// h / h_ns: an element of `tag` (in namespace `ns`), with its arguments applied in order.
template <class... Args>
Node h(std::string_view tag, Args&&... args) {
    detail::Builder b{DomRef(backend().create_element(tag)), {}};
    (detail::apply(b, std::forward<Args>(args)), ...);
    return detail::finish(b);
}
template <class... Args>
Node h_ns(std::string_view ns, std::string_view tag, Args&&... args) {
    detail::Builder b{DomRef(backend().create_element_ns(ns, tag)), {}};
    (detail::apply(b, std::forward<Args>(args)), ...);
    return detail::finish(b);
}

}  // namespace toolkit::dom

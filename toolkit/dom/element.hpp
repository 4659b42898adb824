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

// static_markup: markup with nothing reactive in it (no handlers, bound values or blocks),
// built once per `key` and then copied whole for each use: one call into the document
// instead of one per element and attribute. For what a view repeats by the hundred, such as
// a row's icons; `build` must answer one element.
Node static_markup(std::string_view key, const toolkit::Fn<Node()>& build);

// on_mount: runs `fn` once, untracked, after the current render, when the view's nodes are
// in the document (also for content built inside overlays and blocks).
void on_mount(toolkit::Fn<void()> fn);

namespace detail {

template <class F>
concept Callable = std::is_invocable_v<F>;

// Builder: an element being built; made and dropped out of line, as every view builds
// thousands of them. Children go into the element as they come, in markup order.
struct Builder {
    explicit Builder(const char* tag);
    Builder(const char* ns, const char* tag);
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    ~Builder();
    DomRef el;
};

// add_child: places `n` at the end of the element being built.
void add_child(Builder& b, const Node& n);

void bind_listener(const DomRef& el, std::string_view type, toolkit::Fn<void(Event&)> fn);
void add_text_binding(Builder& b, toolkit::Fn<std::string()> fn);

}  // namespace detail

// Attribute, class, property, style and event arguments.
// A static value (no callable given) is written once and creates no computation.
// Names are string literals (or other text that outlives the element): they are kept as
// pointers, so the arguments a view writes by the thousand build no strings of their own.
struct StaticAttr {
    const char* name;
    const char* value;  // null: absent; written while the element is built, not kept
};
// ClassArg: the static class attribute; one pointer, so it is passed in a register.
struct ClassArg {
    const char* classes;
};
struct AttrArg {
    const char* name;
    toolkit::Fn<std::optional<std::string>()> value;  // none removes the attribute
    std::optional<std::string> fixed;                 // used when `value` is empty
};
struct ClassToggleArg {
    const char* name;
    toolkit::Fn<bool()> on;
};
struct PropArg {
    const char* name;
    toolkit::Fn<PropValue()> value;
    PropValue fixed;
};
struct StyleArg {
    const char* name;
    toolkit::Fn<std::string()> value;
    std::string fixed;
};
// EventArg: a handler taking the Event (`fn`) or nothing (`plain`); one of them is set.
struct EventArg {
    const char* type;
    toolkit::Fn<void(Event&)> fn;
    toolkit::Fn<void()> plain;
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

namespace detail {
// as_fn: `f` as a Fn answering R, wrapped only where its answer does not convert by itself.
template <class R, class F>
toolkit::Fn<R()> as_fn(F f) {
    if constexpr (std::is_invocable_r_v<R, F&>)
        return toolkit::Fn<R()>(std::move(f));
    else
        return [f = std::move(f)]() -> R { return R(f()); };
}
}  // namespace detail

// attr: an attribute; a text, a bool (present or absent) or a callable answering either
// (or an optional text).
inline StaticAttr attr(const char* name, const char* value) {
    return {name, value};
}
inline StaticAttr attr(const char* name, bool present) {
    return {name, present ? "" : nullptr};
}
inline AttrArg attr(const char* name, std::string value) {
    return AttrArg{name, {}, std::move(value)};
}
template <detail::Callable V>
AttrArg attr(const char* name, V value) {
    using R = std::decay_t<std::invoke_result_t<V&>>;
    if constexpr (std::is_same_v<R, bool>) {
        return AttrArg{
            name,
            [v = std::move(value)]() mutable { return v() ? std::optional<std::string>("") : std::nullopt; },
            std::nullopt};
    } else {
        return AttrArg{name, detail::as_fn<std::optional<std::string>>(std::move(value)), std::nullopt};
    }
}
// cls: the static class attribute.
inline ClassArg cls(const char* classes) {
    return {classes};
}
inline AttrArg cls(std::string classes) {
    return AttrArg{"class", {}, std::move(classes)};
}
// class_if: one class, present while `on` answers true.
template <class F>
ClassToggleArg class_if(const char* name, F on) {
    return ClassToggleArg{name, toolkit::Fn<bool()>(std::move(on))};
}
// prop: a DOM property (value, checked, disabled, ...).
template <class V>
PropArg prop(const char* name, V value) {
    if constexpr (detail::Callable<V>) {
        return PropArg{name, detail::as_fn<PropValue>(std::move(value)), PropValue()};
    } else {
        return PropArg{name, {}, PropValue(std::move(value))};
    }
}
template <class V>
StyleArg style(const char* name, V value) {
    if constexpr (detail::Callable<V>) {
        return StyleArg{name, detail::as_fn<std::string>(std::move(value)), {}};
    } else {
        return StyleArg{name, {}, std::string(std::move(value))};
    }
}
// on: an event handler taking the Event, or nothing.
template <class F>
EventArg on(const char* type, F fn) {
    if constexpr (std::is_invocable_v<F&, Event&>) {
        return EventArg{type, toolkit::Fn<void(Event&)>(std::move(fn)), {}};
    } else {
        return EventArg{type, {}, toolkit::Fn<void()>(std::move(fn))};
    }
}
inline RefArg ref(ElementRef r) {
    return RefArg{std::move(r)};
}
namespace detail {
EventArg on_key(std::string_view key, toolkit::Fn<void(Event&)> fn, toolkit::Fn<void()> plain);
}  // namespace detail
// on_key: a keydown handler for one key (see is_key).
template <class F>
EventArg on_key(std::string_view key, F fn) {
    if constexpr (std::is_invocable_v<F&, Event&>)
        return detail::on_key(key, toolkit::Fn<void(Event&)>(std::move(fn)), {});
    else
        return detail::on_key(key, {}, toolkit::Fn<void()>(std::move(fn)));
}
// autofocus: focuses the element once it is in the document (the attribute does not work
// for content inserted after the page loaded); `on` false asks nothing.
inline AutofocusArg autofocus(bool on = true) {
    return {on};
}

// The arguments are applied out of line, each taken from the temporary the view wrote, so
// a view's element costs a call per argument and nothing more.
namespace detail {
void apply(Builder& b, StaticAttr a);
void apply(Builder& b, ClassArg a);
void apply(Builder& b, AttrArg&& a);
void apply(Builder& b, ClassToggleArg&& a);
void apply(Builder& b, PropArg&& a);
void apply(Builder& b, StyleArg&& a);
void apply(Builder& b, EventArg&& a);
void apply(Builder& b, RefArg&& a);
void apply(Builder& b, AutofocusArg a);
void apply(Builder& b, ValueBinding a);
void apply(Builder& b, CheckedBinding a);
void apply(Builder& b, SelectBinding a);
void apply(Builder& b, Node&& n);
void apply(Builder& b, const Node& n);
void apply(Builder& b, std::string_view s);
void apply(Builder& b, const std::string& s);
void apply(Builder& b, const char* s);
void apply(Builder& b, std::vector<Node>&& nodes);
void apply(Builder& b, const std::vector<Node>& nodes);
void add_dynamic(Builder& b, toolkit::Fn<Node()> fn);
template <Callable F>
void apply(Builder& b, F fn) {
    using R = std::decay_t<std::invoke_result_t<F>>;
    if constexpr (std::is_same_v<R, Node>) {
        add_dynamic(b, toolkit::Fn<Node()>(std::move(fn)));
    } else {
        add_text_binding(b, as_fn<std::string>(std::move(fn)));
    }
}
Node finish(Builder& b);
}  // namespace detail

// h / h_ns: an element of `tag` (in namespace `ns`), with its arguments applied in order.
// The arguments are taken by value: a view hands temporaries, which land in place, and a
// one-pointer argument (a class) travels in a register instead of through memory.
template <class... Args>
Node h(const char* tag, Args... args) {
    detail::Builder b(tag);
    (detail::apply(b, std::move(args)), ...);
    return detail::finish(b);
}
template <class... Args>
Node h_ns(const char* ns, const char* tag, Args... args) {
    detail::Builder b(ns, tag);
    (detail::apply(b, std::move(args)), ...);
    return detail::finish(b);
}

}  // namespace toolkit::dom

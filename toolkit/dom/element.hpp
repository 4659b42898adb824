// element: elements built in code. `h(tag, args...)` takes, in markup order, attributes,
// classes, properties, styles, events, a ref and children. A callable where a value is
// expected makes that spot reactive: it re-runs when the cells it reads change.
// Children: a Node, a text (always a text node), a callable answering a text (bound
// text) or a callable answering a Node (a dynamic child, see control.hpp).
// Invariant: handlers run untracked, under the owner that was current when the element was
// built (so they find its context), and their effects run after they return.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "toolkit/dom/node.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"

namespace toolkit::dom {

Node dynamic(std::function<Node()> fn);

// ElementRef: filled with the element it is attached to; used for focus and scrolling.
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

namespace detail {

template <class F>
concept Callable = std::is_invocable_v<F>;

struct Builder {
    DomRef el;
    std::vector<Node> children;
};

void bind_listener(const DomRef& el, std::string_view type, std::function<void(Event&)> fn);
void add_text_binding(Builder& b, std::function<std::string()> fn);

}  // namespace detail

// Attribute, class, property, style and event arguments.
struct AttrArg {
    std::string name;
    std::function<std::optional<std::string>()> value;  // none removes the attribute
};
struct ClassToggleArg {
    std::string name;
    std::function<bool()> on;
};
struct PropArg {
    std::string name;
    std::function<PropValue()> value;
};
struct StyleArg {
    std::string name;
    std::function<std::string()> value;
};
struct EventArg {
    std::string type;
    std::function<void(Event&)> fn;
};
struct RefArg {
    ElementRef ref;
};

namespace detail {
template <class V>
std::function<std::optional<std::string>()> attr_value(V v) {
    if constexpr (Callable<V>) {
        return [v = std::move(v)]() -> std::optional<std::string> {
            auto r = v();
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, bool>) {
                return r ? std::optional<std::string>("") : std::nullopt;
            } else {
                return std::optional<std::string>(std::move(r));
            }
        };
    } else if constexpr (std::is_same_v<std::decay_t<V>, bool>) {
        return [v]() { return v ? std::optional<std::string>("") : std::nullopt; };
    } else {
        std::string s(std::move(v));
        return [s]() { return std::optional<std::string>(s); };
    }
}
}  // namespace detail

// attr: an attribute; a text, a bool (present or absent) or a callable answering either
// (or an optional text).
template <class V>
AttrArg attr(std::string name, V value) {
    return AttrArg{std::move(name), detail::attr_value(std::move(value))};
}
// cls: the static class attribute.
inline AttrArg cls(std::string classes) {
    return attr("class", std::move(classes));
}
// class_if: one class, present while `on` answers true.
template <class F>
ClassToggleArg class_if(std::string name, F on) {
    return ClassToggleArg{std::move(name), std::function<bool()>(std::move(on))};
}
// prop: a DOM property (value, checked, disabled, ...).
template <class V>
PropArg prop(std::string name, V value) {
    if constexpr (detail::Callable<V>) {
        return PropArg{std::move(name), [v = std::move(value)]() { return PropValue(v()); }};
    } else {
        PropValue p(std::move(value));
        return PropArg{std::move(name), [p]() { return p; }};
    }
}
template <class V>
StyleArg style(std::string name, V value) {
    if constexpr (detail::Callable<V>) {
        return StyleArg{std::move(name), [v = std::move(value)]() { return std::string(v()); }};
    } else {
        std::string s(std::move(value));
        return StyleArg{std::move(name), [s]() { return s; }};
    }
}
// on: an event handler taking the Event, or nothing.
template <class F>
EventArg on(std::string type, F fn) {
    if constexpr (std::is_invocable_v<F, Event&>) {
        return EventArg{std::move(type), std::function<void(Event&)>(std::move(fn))};
    } else {
        return EventArg{std::move(type), [fn = std::move(fn)](Event&) mutable { fn(); }};
    }
}
inline RefArg ref(ElementRef r) {
    return RefArg{std::move(r)};
}

namespace detail {
void apply(Builder& b, AttrArg a);
void apply(Builder& b, ClassToggleArg a);
void apply(Builder& b, PropArg a);
void apply(Builder& b, StyleArg a);
void apply(Builder& b, EventArg a);
void apply(Builder& b, RefArg a);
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
        b.children.push_back(dynamic(std::function<Node()>(std::move(fn))));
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

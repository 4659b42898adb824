// element: applying arguments to a freshly built element.
#include "toolkit/dom/element.hpp"
#include "toolkit/fn.hpp"

#include <memory>
#include <string>
#include <unordered_map>

namespace toolkit::dom {

// Does nothing while the ref is empty, before it is attached or after its view has gone, so
// callers such as dialogs may hold a ref without checking it first.
void ElementRef::focus() const {
    if (id()) backend().focus(id());
}
void ElementRef::scroll_into_view() const {
    if (id()) backend().scroll_into_view(id());
}

void on_mount(toolkit::Fn<void()> fn) {
    // The effect may run again, so the flag lives outside it on the heap and is set before `fn`
    // runs: whatever `fn` changes cannot make it run twice.
    auto done = std::make_shared<bool>(false);
    reactive::create_effect([fn = std::move(fn), done] {
        if (*done) return;
        *done = true;
        // Untracked, so the cells `fn` reads do not become dependencies of this effect.
        reactive::untrack(fn);
    });
}

Node static_markup(std::string_view key, const toolkit::Fn<Node()>& build) {
    // The originals are never released: each stays, out of the document, for the copies.
    struct Originals {
        unsigned generation = 0;
        std::unordered_map<std::string, NodeId> by_key;
    };
    static auto* originals = new Originals();
    // Node ids mean something in one backend only. When the generation has moved on, the whole map
    // is dropped and each key is built anew on its next use.
    if (originals->generation != backend_generation()) *originals = Originals{backend_generation(), {}};
    auto found = originals->by_key.find(std::string(key));
    if (found == originals->by_key.end()) {
        Node built = build();
        const auto nodes = built.nodes();
        // The first use returns the built node itself and stores a clone. A result that is not
        // exactly one node is stored as 0, which makes every later use of the key call `build`
        // again.
        originals->by_key.emplace(std::string(key), nodes.size() == 1 ? backend().clone(nodes.front()) : 0);
        return built;
    }
    if (!found->second) return build();
    return Node::of(DomRef(backend().clone(found->second)));
}

namespace detail {

using reactive::create_render_effect;

Builder::Builder(const char* tag) : el(backend().create_element(tag)) {}
Builder::Builder(const char* ns, const char* tag) : el(backend().create_element_ns(ns, tag)) {}
Builder::~Builder() = default;

// A null value writes nothing: `attr("disabled", false)` arrives here as null and leaves the
// attribute out, while `true` arrives as an empty text and makes it present.
void apply(Builder& b, StaticAttr a) {
    if (a.value) backend().set_attribute(b.el.id(), a.name, a.value);
}
// Writes the whole class attribute. Arguments are applied in order, so this belongs before any
// `class_if`, which changes one class in what is already there.
void apply(Builder& b, ClassArg a) {
    backend().set_attribute(b.el.id(), "class", a.classes);
}

void apply(Builder& b, AttrArg&& a) {
    if (!a.value) {
        if (a.fixed) backend().set_attribute(b.el.id(), a.name, *a.fixed);
        return;
    }
    // The effect outlives the Builder, so it captures a copy of the element's ref rather than `b`.
    create_render_effect([el = b.el, a = std::move(a)] {
        auto v = a.value();
        if (v)
            backend().set_attribute(el.id(), a.name, *v);
        else
            backend().remove_attribute(el.id(), a.name);
    });
}

void apply(Builder& b, ClassToggleArg&& a) {
    create_render_effect([el = b.el, a = std::move(a)] { backend().toggle_class(el.id(), a.name, a.on()); });
}

void apply(Builder& b, PropArg&& a) {
    if (!a.value) return backend().set_property(b.el.id(), a.name, a.fixed);
    create_render_effect(
        [el = b.el, a = std::move(a)] { backend().set_property(el.id(), a.name, a.value()); });
}

void apply(Builder& b, StyleArg&& a) {
    if (!a.value) return backend().set_style(b.el.id(), a.name, a.fixed);
    create_render_effect([el = b.el, a = std::move(a)] { backend().set_style(el.id(), a.name, a.value()); });
}

namespace {
// The shared path of element and window listeners. `keep` holds the element's ref for as long as
// the listener is registered; for the window it is empty.
void listen(NodeId node, DomRef keep, std::string_view type, toolkit::Fn<void(Event&)> fn) {
    reactive::Owner* owner = reactive::current_owner();
    // A handler may remove its own row and so dispose its owner while it runs: the owner is
    // held until the handler returns. An owner not held by a shared_ptr cannot go that way.
    std::weak_ptr<reactive::Owner> held = owner ? owner->weak_from_this() : std::weak_ptr<reactive::Owner>();
    // Tells an owner that was held by a shared_ptr from one that never was, or from none: both
    // give an expired `held`, but only the first may be checked for having gone.
    const bool shared = !held.expired();
    // The handler may outlive nothing it uses: it goes when its owner goes.
    auto listener = std::make_shared<Listener>([owner, held, shared, fn = std::move(fn)](Event& e) {
        auto keep = held.lock();
        // The owner was disposed before this call, for instance by an earlier handler of the same
        // event, so the event is dropped.
        if (shared && !keep) return;
        // Declared before the scope and so destroyed after it: effects queued by the handler run
        // once the handler has returned and the former owner is back.
        reactive::Batch batch;
        reactive::OwnerScope scope(owner, nullptr);
        fn(e);
    });
    ListenerId id = backend().add_listener(node, type, listener);
    reactive::on_cleanup([id, keep = std::move(keep)] { backend().remove_listener(id); });
}
}  // namespace

void bind_listener(const DomRef& el, std::string_view type, toolkit::Fn<void(Event&)> fn) {
    listen(el.id(), el, type, std::move(fn));
}

void apply(Builder& b, EventArg&& a) {
    if (a.plain)
        bind_listener(b.el, a.type, [fn = std::move(a.plain)](Event&) { fn(); });
    else
        bind_listener(b.el, a.type, std::move(a.fn));
}

EventArg on_key(std::string_view key, toolkit::Fn<void(Event&)> fn, toolkit::Fn<void()> plain) {
    return EventArg{"keydown",
                    [key = std::string(key), fn = std::move(fn), plain = std::move(plain)](Event& e) {
                        // Other keys, and this key with Ctrl, Alt or Meta held, pass through
                        // without reaching either handler.
                        if (!is_key(e, key)) return;
                        if (plain)
                            plain();
                        else
                            fn(e);
                    },
                    {}};
}

void apply(Builder& b, RefArg&& a) {
    a.ref.attach(b.el);
    // A ref must not keep a node of a view that has gone.
    reactive::on_cleanup([r = a.ref, id = b.el.id()] {
        // The ref may already point to a newer element: if it went from node 5 to node 9, the
        // cleanup of 5 sees 9 and leaves it alone.
        if (r.id() == id) r.attach(DomRef());
    });
}

void apply(Builder& b, AutofocusArg a) {
    if (!a.on) return;
    // Waits for the mount because the element is not in the document yet while its arguments are
    // applied.
    on_mount([el = b.el] { backend().focus(el.id()); });
}

void add_child(Builder& b, const Node& n) {
    // The short way for a node that can be appended by itself; anything else goes through
    // `place_nodes`, where the 0 means at the end.
    if (n.append_alone(b.el.id())) return;
    place_nodes(ParentRef{b.el, b.el.id()}, n, 0);
}

void apply(Builder& b, Node&& n) {
    add_child(b, n);
}
void apply(Builder& b, const Node& n) {
    add_child(b, n);
}
// A static text is never changed or moved on its own: it goes in with one call, and C++
// keeps no handle to it.
void apply(Builder& b, std::string_view s) {
    backend().append_text(b.el.id(), s);
}
void apply(Builder& b, const std::string& s) {
    backend().append_text(b.el.id(), s);
}
void apply(Builder& b, const char* s) {
    backend().append_text(b.el.id(), s);
}
void apply(Builder& b, std::vector<Node>&& nodes) {
    for (const auto& n : nodes) add_child(b, n);
}
void apply(Builder& b, const std::vector<Node>& nodes) {
    for (const auto& n : nodes) add_child(b, n);
}
void add_dynamic(Builder& b, toolkit::Fn<Node()> fn) {
    add_child(b, dynamic(std::move(fn)));
}

void add_text_binding(Builder& b, toolkit::Fn<std::string()> fn) {
    add_child(b, bound_text(std::move(fn)));
}

Node finish(Builder& b) {
    return Node::of(b.el);
}

}  // namespace detail

Node bound_text(toolkit::Fn<std::string()> fn) {
    // One text node is made and then rewritten in place, so its position among its siblings stays
    // fixed however often `fn` answers anew.
    DomRef t(backend().create_text(""));
    reactive::create_render_effect([t, fn = std::move(fn)] { backend().set_text(t.id(), fn()); });
    return Node::of(t);
}

void on_window(std::string type, toolkit::Fn<void(Event&)> fn) {
    detail::listen(backend().window(), DomRef(), type, std::move(fn));
}

}  // namespace toolkit::dom

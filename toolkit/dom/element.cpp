// element: applying arguments to a freshly built element.
#include "toolkit/dom/element.hpp"

namespace toolkit::dom {

void ElementRef::focus() const {
    if (id()) backend().focus(id());
}
void ElementRef::scroll_into_view() const {
    if (id()) backend().scroll_into_view(id());
}

namespace detail {

using reactive::create_render_effect;

void apply(Builder& b, AttrArg a) {
    create_render_effect([el = b.el, a = std::move(a)] {
        auto v = a.value();
        if (v)
            backend().set_attribute(el.id(), a.name, *v);
        else
            backend().remove_attribute(el.id(), a.name);
    });
}

void apply(Builder& b, ClassToggleArg a) {
    create_render_effect([el = b.el, a = std::move(a)] { backend().toggle_class(el.id(), a.name, a.on()); });
}

void apply(Builder& b, PropArg a) {
    create_render_effect(
        [el = b.el, a = std::move(a)] { backend().set_property(el.id(), a.name, a.value()); });
}

void apply(Builder& b, StyleArg a) {
    create_render_effect([el = b.el, a = std::move(a)] { backend().set_style(el.id(), a.name, a.value()); });
}

void bind_listener(const DomRef& el, std::string_view type, std::function<void(Event&)> fn) {
    reactive::Owner* owner = reactive::current_owner();
    // The handler may outlive nothing it uses: it goes when its owner goes.
    auto listener = std::make_shared<Listener>([owner, fn = std::move(fn)](Event& e) {
        reactive::Batch batch;
        reactive::OwnerScope scope(owner, nullptr);
        fn(e);
    });
    ListenerId id = backend().add_listener(el.id(), type, listener);
    reactive::on_cleanup([id, el] { backend().remove_listener(id); });
}

void apply(Builder& b, EventArg a) {
    bind_listener(b.el, a.type, std::move(a.fn));
}

void apply(Builder& b, RefArg a) {
    a.ref.attach(b.el);
}

void add_text_binding(Builder& b, std::function<std::string()> fn) {
    DomRef t(backend().create_text(""));
    create_render_effect([t, fn = std::move(fn)] { backend().set_text(t.id(), fn()); });
    b.children.push_back(Node::of(t));
}

Node finish(Builder& b) {
    for (const auto& child : b.children) insert_nodes(b.el.id(), child, 0);
    return Node::of(b.el);
}

}  // namespace detail
}  // namespace toolkit::dom

// memory_dom: an in-memory document for native view tests. It mirrors what the tests rely
// on in a browser: insertion moves a node (and a moved or removed node loses focus),
// events are captured from the window down and bubble to the ancestors, and text is stored
// as text (serialised escaped).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/dom/backend.hpp"

namespace toolkit::dom {

// EventData: what a test's event carries for its target.
// Every member has an initializer, so a test names only what it needs.
struct EventData {
    std::string value{};
    bool checked = false;
    std::string key{};
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;
};

class MemoryDom : public Backend {
public:
    MemoryDom();

    NodeId create_element(std::string_view tag) override;
    NodeId create_element_ns(std::string_view ns, std::string_view tag) override;
    NodeId create_text(std::string_view text) override;
    void append_text(NodeId parent, std::string_view text) override;
    void set_text(NodeId node, std::string_view text) override;
    void set_attribute(NodeId node, std::string_view name, std::string_view value) override;
    void remove_attribute(NodeId node, std::string_view name) override;
    void set_property(NodeId node, std::string_view name, const PropValue& value) override;
    void toggle_class(NodeId node, std::string_view name, bool on) override;
    void set_style(NodeId node, std::string_view name, std::string_view value) override;
    void insert_before(NodeId parent, NodeId child, NodeId ref) override;
    void remove(NodeId node) override;
    NodeId clone(NodeId node) override;
    NodeId parent_of(NodeId node) const override;
    NodeId next_sibling(NodeId node) const override;
    ListenerId add_listener(NodeId node, std::string_view type, std::shared_ptr<Listener> listener) override;
    ListenerId add_capture_listener(NodeId node, std::string_view type,
                                    std::shared_ptr<Listener> listener) override;
    void remove_listener(ListenerId id) override;
    void set_value_as_typed(NodeId field, std::string_view value) override;
    std::vector<FieldValue> field_values() override;
    void focus(NodeId node) override;
    void scroll_into_view(NodeId node) override { scrolled_.push_back(node); }
    Box box(NodeId node) override { return layout_ ? layout_(node) : Box{}; }
    // set_layout: how a test lays elements out (there is no layout here), asked at each read,
    // so it answers for the document as it is then.
    void set_layout(std::function<Box(NodeId)> layout) { layout_ = std::move(layout); }
    NodeId body() override { return body_; }
    NodeId window() override { return window_; }
    FocusToken remember_focus() override;
    bool return_focus(FocusToken token) override;
    void forget_focus(FocusToken token) override { remembered_.erase(token); }
    void focus_first(NodeId root) override;
    bool has_focus_within(NodeId root) override { return focused_ != 0 && contains(root, focused_); }
    bool wrap_tab(NodeId root, bool backwards) override;
    void release(NodeId node) override { nodes_[node].released = true; }

    // Inspection.
    std::string html(NodeId node) const;  // outer markup, text escaped
    std::string inner_html(NodeId node) const;
    std::string text_content(NodeId node) const;
    std::string tag(NodeId node) const;
    std::optional<std::string> attribute(NodeId node, std::string_view name) const;
    std::optional<PropValue> property(NodeId node, std::string_view name) const;
    std::vector<NodeId> children(NodeId node) const;
    // find_all: elements under `root` (itself included) with the tag, in document order.
    std::vector<NodeId> find_all(NodeId root, std::string_view tag) const;
    // find_by_text: the first element under `root` whose text content equals `text`.
    NodeId find_by_text(NodeId root, std::string_view tag, std::string_view text) const;
    NodeId focused() const { return focused_; }
    const std::vector<NodeId>& scrolled() const { return scrolled_; }
    std::size_t listener_count() const { return listeners_.size(); }
    // stale_uses: operations on nodes already released by C++ (always a fault).
    std::size_t stale_uses() const { return stale_uses_; }
    // moves: how many times an already placed node was moved by insert_before.
    std::size_t moves() const { return moves_; }

    // user_focus: the user moves the focus (a node found by the test, not a C++ handle).
    void user_focus(NodeId node) { focus_found(node); }
    // focusables: the elements under `root` that Tab visits, in document order.
    std::vector<NodeId> focusables(NodeId root) const;

    // dispatch: fires `type` at the capture listeners of the window and of `node`'s
    // ancestors (outermost first), then at `node`, then at each ancestor, then at the window,
    // until one stops it (dispatching at window() reaches only the window). Answers whether a
    // listener cancelled the default action.
    bool dispatch(NodeId node, std::string_view type, EventData data = {});
    // press: one key pressed where the focus is (the body when nothing has it), with what a
    // browser does unless the keydown is cancelled: a character goes into a text field (its
    // "input" fires), Enter on a button clicks it. Answers whether the keydown was cancelled.
    bool press(std::string_view key);
    // value: a field's `value` property as text ("" when unset).
    std::string value(NodeId node) const;

private:
    struct MemNode {
        bool text = false;
        std::string tag;  // element tag, or text content for text nodes
        std::string ns;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::map<std::string, PropValue, std::less<>> properties;
        std::map<std::string, std::string, std::less<>> styles;
        std::vector<NodeId> children;
        NodeId parent = 0;
        bool released = false;
    };
    struct ListenerEntry {
        NodeId node;
        std::string type;
        std::shared_ptr<Listener> fn;
        bool capture = false;
    };
    bool text_field(NodeId node) const;
    NodeId add(MemNode n);
    // focus_found: focuses a node the document found itself (no C++ handle is used).
    void focus_found(NodeId node) {
        if (contains(body_, node)) focused_ = node;
    }
    std::vector<NodeId> find_all_elements(NodeId root) const;
    void detach(NodeId node);
    bool contains(NodeId ancestor, NodeId node) const;
    void write(std::string& out, NodeId node) const;
    std::string* attr_slot(NodeId node, std::string_view name);

    std::vector<MemNode> nodes_;
    NodeId body_ = 0;
    NodeId window_ = 0;
    NodeId focused_ = 0;
    std::map<FocusToken, NodeId> remembered_;
    FocusToken next_token_ = 1;
    std::vector<NodeId> scrolled_;
    std::function<Box(NodeId)> layout_;
    std::map<ListenerId, ListenerEntry> listeners_;
    ListenerId next_listener_ = 1;
    std::size_t moves_ = 0;
    std::size_t stale_uses_ = 0;
    void touch(NodeId node) {
        if (nodes_[node].released) ++stale_uses_;
    }
};

}  // namespace toolkit::dom

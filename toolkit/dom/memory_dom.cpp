// memory_dom: the in-memory document.
#include "toolkit/dom/memory_dom.hpp"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace toolkit::dom {

namespace {
// The event handed to listeners by `dispatch`. Its value, checked state and keys come from the
// EventData given by the sender, not from the node, and `dispatch` reads the two public flags to
// see what the handlers asked for.
class MemEvent : public Event {
public:
    MemEvent(std::string type, EventData data, NodeId field)
        : type_(std::move(type)), data_(std::move(data)), field_(field) {}
    std::string type() const override { return type_; }
    std::string target_value() const override { return data_.value; }
    bool target_checked() const override { return data_.checked; }
    std::string key() const override { return data_.key; }
    NodeId target_field() const override { return field_; }
    std::optional<double> time_stamp_ms() const override { return std::nullopt; }
    bool ctrl_key() const override { return data_.ctrl; }
    bool shift_key() const override { return data_.shift; }
    bool alt_key() const override { return data_.alt; }
    bool meta_key() const override { return data_.meta; }
    void prevent_default() override { prevented = true; }
    void stop_propagation() override { stopped = true; }
    bool prevented = false;
    bool stopped = false;

private:
    std::string type_;
    EventData data_;
    NodeId field_;
};

// Appends `text` to `out` for use in markup. Double quotes are replaced only inside attribute
// values, where they would end the value; in plain text they stay as they are.
void escape(std::string& out, std::string_view text, bool attribute) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                if (attribute) {
                    out += "&quot;";
                    break;
                }
                [[fallthrough]];
            default:
                out += c;
        }
    }
}

// Splits on runs of whitespace, so leading, trailing or doubled spaces give no empty words.
std::vector<std::string> split_classes(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}
}  // namespace

MemoryDom::MemoryDom() {
    // Real ids therefore start at 1, and 0 can mean "none" for a parent, a reference sibling or
    // the focus.
    nodes_.emplace_back();  // slot 0: no node
    body_ = create_element("body");
    window_ = create_element("#window");  // never in the tree
}

// The id is the index in `nodes_`. Nodes are only appended here, so a new node never takes over
// the id of an earlier one.
NodeId MemoryDom::add(MemNode n) {
    nodes_.push_back(std::move(n));
    return static_cast<NodeId>(nodes_.size() - 1);
}

NodeId MemoryDom::create_element(std::string_view tag) {
    MemNode n;
    n.tag = std::string(tag);
    return add(std::move(n));
}

NodeId MemoryDom::create_element_ns(std::string_view ns, std::string_view tag) {
    MemNode n;
    n.tag = std::string(tag);
    n.ns = std::string(ns);
    return add(std::move(n));
}

void MemoryDom::append_text(NodeId parent, std::string_view text) {
    const NodeId made = create_text(text);
    // The text joins its parent before it is released, as the caller gets no id to place it with
    // later.
    insert_before(parent, made, 0);
    release(made);
}

// Copies the node and everything below it, as a node without a parent. Properties and listeners
// are not copied, which is why `static_markup` asks for markup without handlers or bound values.
// The style map goes along with the attributes, so a later `set_style` on the copy keeps the
// styles it came with.
NodeId MemoryDom::clone(NodeId node) {
    MemNode copy;
    copy.text = nodes_[node].text;
    copy.tag = nodes_[node].tag;
    copy.ns = nodes_[node].ns;
    copy.attributes = nodes_[node].attributes;
    copy.styles = nodes_[node].styles;
    // Taken as a copy because the recursive calls below add to `nodes_` while the loop runs.
    const std::vector<NodeId> children = nodes_[node].children;
    const NodeId made = add(std::move(copy));
    for (NodeId child : children) insert_before(made, clone(child), 0);
    return made;
}

NodeId MemoryDom::create_text(std::string_view text) {
    MemNode n;
    // A text node keeps its text in `tag`; the `text` flag tells which of the two meanings
    // applies, so readers check it first.
    n.text = true;
    n.tag = std::string(text);
    return add(std::move(n));
}

// Meant for text nodes: on an element it would overwrite the tag name.
void MemoryDom::set_text(NodeId node, std::string_view text) {
    touch(node);
    nodes_[node].tag = std::string(text);
}

// Gives a pointer into the attribute list, or null when the name is absent. It must not be used
// after attributes are added or removed.
std::string* MemoryDom::attr_slot(NodeId node, std::string_view name) {
    for (auto& a : nodes_[node].attributes)
        if (a.first == name) return &a.second;
    return nullptr;
}

void MemoryDom::set_attribute(NodeId node, std::string_view name, std::string_view value) {
    touch(node);
    // An existing attribute keeps its place in the list, so the written markup shows attributes in
    // the order they were first set.
    if (std::string* slot = attr_slot(node, name))
        *slot = std::string(value);
    else
        nodes_[node].attributes.emplace_back(std::string(name), std::string(value));
}

void MemoryDom::remove_attribute(NodeId node, std::string_view name) {
    auto& attrs = nodes_[node].attributes;
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(), [&](const auto& a) { return a.first == name; }),
                attrs.end());
}

void MemoryDom::set_property(NodeId node, std::string_view name, const PropValue& value) {
    touch(node);
    // Properties are kept apart from attributes, as in a browser: they do not show in the markup,
    // and `value` reads only from here.
    nodes_[node].properties[std::string(name)] = value;
}

void MemoryDom::toggle_class(NodeId node, std::string_view name, bool on) {
    // classList.toggle throws on an empty name or one holding a space; fail here the same
    // way so a view that passes several classes at once breaks its native test, not the till.
    if (name.empty() || name.find_first_of(" \t\n\f\r") != std::string_view::npos)
        throw std::invalid_argument("toggle_class takes one class name: '" + std::string(name) + "'");
    touch(node);
    std::string* slot = attr_slot(node, "class");
    auto words = slot ? split_classes(*slot) : std::vector<std::string>{};
    auto it = std::find(words.begin(), words.end(), name);
    // Turning on a class that is present, or off one that is absent, changes nothing: "a b" with
    // `b` off gives "a", and again gives "a". The list is then written back with single spaces;
    // when the last class goes, the attribute stays, empty.
    if (on && it == words.end()) words.emplace_back(name);
    if (!on && it != words.end()) words.erase(it);
    std::string joined;
    for (const auto& w : words) joined += (joined.empty() ? "" : " ") + w;
    set_attribute(node, "class", joined);
}

// The style map is the source and the attribute is rebuilt from it on each call: setting z-index
// to 40 on a bare node writes "z-index: 40;". An empty value removes that style, and when none is
// left the attribute goes too.
void MemoryDom::set_style(NodeId node, std::string_view name, std::string_view value) {
    touch(node);
    auto& styles = nodes_[node].styles;
    if (value.empty()) {
        auto it = styles.find(name);
        if (it != styles.end()) styles.erase(it);
    } else {
        styles[std::string(name)] = std::string(value);
    }
    std::string css;
    for (const auto& [k, v] : styles) css += (css.empty() ? "" : " ") + k + ": " + v + ";";
    if (css.empty())
        remove_attribute(node, "style");
    else
        set_attribute(node, "style", css);
}

// A node contains itself. The walk ends at a node without a parent, so `contains(body_, n)` is the
// test for being in the document.
bool MemoryDom::contains(NodeId ancestor, NodeId node) const {
    for (NodeId n = node; n; n = nodes_[n].parent)
        if (n == ancestor) return true;
    return false;
}

void MemoryDom::detach(NodeId node) {
    NodeId parent = nodes_[node].parent;
    if (!parent) return;
    // Applies to moves too, since `insert_before` detaches first: moving a subtree that holds the
    // focus drops the focus.
    if (focused_ && contains(node, focused_)) focused_ = 0;  // as a browser blurs it
    auto& siblings = nodes_[parent].children;
    // The search succeeds because parent and child list change together: `insert_before` sets both
    // and this method clears both.
    siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    nodes_[node].parent = 0;
}

void MemoryDom::insert_before(NodeId parent, NodeId child, NodeId ref) {
    touch(parent);
    touch(child);
    // A child that already has a parent is being moved, which is counted in `moves_`; a first
    // insertion is not.
    if (nodes_[child].parent) {
        ++moves_;
        detach(child);
    }
    auto& siblings = nodes_[parent].children;
    // Looked up after the detach, which may have shifted the siblings: with a, b, c, inserting a
    // before c first leaves b, c and then gives b, a, c. A `ref` of 0 appends.
    auto at = ref ? std::find(siblings.begin(), siblings.end(), ref) : siblings.end();
    siblings.insert(at, child);
    nodes_[child].parent = parent;
}

// Takes the node out of its parent with its subtree intact; it stays in `nodes_`, so its id can be
// inserted again.
void MemoryDom::remove(NodeId node) {
    touch(node);
    detach(node);
}

NodeId MemoryDom::parent_of(NodeId node) const {
    return nodes_[node].parent;
}

// Answers 0 both for a last child and for a node without a parent.
NodeId MemoryDom::next_sibling(NodeId node) const {
    NodeId parent = nodes_[node].parent;
    if (!parent) return 0;
    const auto& siblings = nodes_[parent].children;
    auto it = std::find(siblings.begin(), siblings.end(), node);
    return (it == siblings.end() || it + 1 == siblings.end()) ? 0 : *(it + 1);
}

ListenerId MemoryDom::add_listener(NodeId node, std::string_view type, std::shared_ptr<Listener> listener) {
    ListenerId id = next_listener_++;
    listeners_.emplace(id, ListenerEntry{node, std::string(type), std::move(listener)});
    return id;
}

ListenerId MemoryDom::add_capture_listener(NodeId node, std::string_view type,
                                           std::shared_ptr<Listener> listener) {
    ListenerId id = next_listener_++;
    // The trailing `true` marks the entry as a capture listener, which `dispatch` fires on the way
    // down instead of on the way up.
    listeners_.emplace(id, ListenerEntry{node, std::string(type), std::move(listener), true});
    return id;
}

void MemoryDom::remove_listener(ListenerId id) {
    listeners_.erase(id);
}

void MemoryDom::set_value_as_typed(NodeId field, std::string_view value) {
    // The property is set before the event goes out, so a handler finds the same text in the field
    // as in the event.
    set_property(field, "value", std::string(value));
    dispatch(field, "input", {.value = std::string(value)});
}

// Lists the text fields in document order. The walk starts at the body, so detached fields are
// left out.
std::vector<FieldValue> MemoryDom::field_values() {
    std::vector<FieldValue> out;
    for (NodeId n : find_all_elements(body_))
        if (text_field(n) && !nodes_[n].released) out.push_back({n, value(n)});
    return out;
}

bool MemoryDom::text_field(NodeId node) const {
    if (nodes_[node].text) return false;
    if (nodes_[node].tag == "textarea") return true;
    if (nodes_[node].tag != "input") return false;
    // An input without a type counts as a text field; a checkbox, radio or any type not listed
    // below does not.
    auto type = attribute(node, "type").value_or("text");
    for (const char* t : {"text", "search", "tel", "number", "email", "url", "password"})
        if (type == t) return true;
    return false;
}

std::string MemoryDom::value(NodeId node) const {
    // Reads the property, not the attribute of the same name. A missing value or one that is not a
    // string reads as empty.
    auto v = property(node, "value");
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
}

// Plays one key press on the focused node, or on the body when nothing has the focus. Answers true
// when a keydown handler prevented the default, in which case nothing is typed or clicked.
bool MemoryDom::press(std::string_view key) {
    NodeId at = focused_ ? focused_ : body_;
    EventData data{.value = value(at), .key = std::string(key)};
    if (dispatch(at, "keydown", data)) return true;
    if (key.size() == 1 && text_field(at)) {
        // One-character keys are appended to the field: "12" and the key 3 give "123". The value
        // is read again here, so a change made by the keydown handler is kept.
        std::string typed = value(at) + std::string(key);
        set_property(at, "value", typed);
        dispatch(at, "input", {.value = typed});
    } else if (key == "Enter" && nodes_[at].tag == "button") {
        dispatch(at, "click");
    }
    return false;
}

void MemoryDom::focus(NodeId node) {
    touch(node);
    // A node outside the document is ignored and the present focus stays, which is why `autofocus`
    // waits for the mount.
    if (contains(body_, node)) focused_ = node;
}

// Sends one event through window, ancestors and node, and answers whether a handler prevented its
// default action. The default action itself is left to the caller, as `press` does.
bool MemoryDom::dispatch(NodeId node, std::string_view type, EventData data) {
    MemEvent event{std::string(type), std::move(data), node != window_ && text_field(node) ? node : 0};
    auto fire = [&](NodeId n, bool capture) {
        // Collected before any is called, because a handler may add or remove listeners. The
        // shared pointers keep each one alive through the loop, even one removed meanwhile by an
        // earlier handler.
        std::vector<std::shared_ptr<Listener>> matching;
        for (const auto& [id, l] : listeners_)
            if (l.node == n && l.type == type && l.capture == capture) matching.push_back(l.fn);
        for (auto& fn : matching) (*fn)(event);
    };
    // Fixed before the first handler runs, so handlers that move or remove nodes do not change who
    // receives this event.
    std::vector<NodeId> path;  // the node and its ancestors, innermost first
    if (node != window_)
        for (NodeId n = node; n; n = nodes_[n].parent) path.push_back(n);
    // Capture runs from the window inwards, then the other listeners from the node outwards to the
    // window. For a row inside a list the order is window, body, list, row, then row, list, body,
    // window. A stop is checked between nodes, so the remaining listeners of the same node and
    // phase still run.
    fire(window_, true);
    for (auto it = path.rbegin(); it != path.rend() && !event.stopped; ++it) fire(*it, true);
    for (auto it = path.begin(); it != path.end() && !event.stopped; ++it) fire(*it, false);
    if (!event.stopped) fire(window_, false);
    return event.prevented;
}

// The elements Tab can reach, in document order; `root` itself is considered as well. The dialog
// helpers below build on this list.
std::vector<NodeId> MemoryDom::focusables(NodeId root) const {
    std::vector<NodeId> out;
    for (NodeId n : find_all_elements(root)) {
        const std::string& t = nodes_[n].tag;
        bool natural = t == "input" || t == "select" || t == "textarea" || t == "button" ||
                       (t == "a" && attribute(n, "href"));
        auto tabindex = attribute(n, "tabindex");
        // A tabindex overrides the element's nature: "-1" takes a button out, "0" brings a plain
        // div in. This also keeps a dialog panel with tabindex "-1" out of its own list.
        bool listed = tabindex ? *tabindex != "-1" : natural;
        if (listed && !attribute(n, "disabled")) out.push_back(n);
    }
    return out;
}

// Stores the focus even when there is none; `return_focus` then answers false for that token.
FocusToken MemoryDom::remember_focus() {
    FocusToken token = next_token_++;
    remembered_[token] = focused_;
    return token;
}

bool MemoryDom::return_focus(FocusToken token) {
    auto it = remembered_.find(token);
    if (it == remembered_.end()) return false;
    NodeId n = it->second;
    // A token works once, whatever the outcome. The answer is false when nothing or the body had
    // the focus, or when the element has left the document, and the closing dialog then looks for
    // another place.
    remembered_.erase(it);
    if (!n || n == body_ || !contains(body_, n)) return false;
    focus_found(n);
    return true;
}

void MemoryDom::focus_first(NodeId root) {
    auto all = focusables(root);
    auto field = std::find_if(all.begin(), all.end(), [this](NodeId n) {
        return nodes_[n].tag == "input" || nodes_[n].tag == "select" || nodes_[n].tag == "textarea";
    });
    // The first form field wins even over an earlier button: with a close button before an input,
    // the input is chosen. Without fields it is the first focusable element, and without those
    // `root` itself.
    focus_found(field != all.end() ? *field : all.empty() ? root : all.front());
}

// Keeps Tab inside `root`. True means the focus was placed here and the caller must prevent the
// default; false leaves an ordinary step between two inner elements to the normal handling.
bool MemoryDom::wrap_tab(NodeId root, bool backwards) {
    auto all = focusables(root);
    // With nothing to step to, `root` takes the focus so that Tab still does not leave it.
    if (all.empty()) {
        focus_found(root);
        return true;
    }
    bool inside = focused_ && contains(root, focused_);
    // With a, b, c inside: Tab on c goes to a, Shift+Tab on a goes to c, and b is left alone. A
    // focus that is outside or missing enters at a, or at c when going backwards.
    if (!inside || (backwards ? focused_ == all.front() : focused_ == all.back())) {
        focus_found(backwards ? all.back() : all.front());
        return true;
    }
    return false;
}

// Empty for a text node, whose `tag` field holds its text.
std::string MemoryDom::tag(NodeId node) const {
    return nodes_[node].text ? std::string() : nodes_[node].tag;
}

std::optional<std::string> MemoryDom::attribute(NodeId node, std::string_view name) const {
    for (const auto& a : nodes_[node].attributes)
        if (a.first == name) return a.second;
    return std::nullopt;
}

std::optional<PropValue> MemoryDom::property(NodeId node, std::string_view name) const {
    auto it = nodes_[node].properties.find(name);
    if (it == nodes_[node].properties.end()) return std::nullopt;
    return it->second;
}

std::vector<NodeId> MemoryDom::children(NodeId node) const {
    return nodes_[node].children;
}

std::string MemoryDom::text_content(NodeId node) const {
    if (nodes_[node].text) return nodes_[node].tag;
    std::string out;
    // The pieces are joined in document order with nothing between them, so "a" and "b" in
    // neighbouring elements read as "ab".
    for (NodeId c : nodes_[node].children) out += text_content(c);
    return out;
}

// Writes the node and its subtree recursively. Every element gets a closing tag, inputs included,
// and properties are left out, so typed text does not appear.
void MemoryDom::write(std::string& out, NodeId node) const {
    const MemNode& n = nodes_[node];
    if (n.text) {
        escape(out, n.tag, false);
        return;
    }
    out += "<" + n.tag;
    for (const auto& [k, v] : n.attributes) {
        out += " " + k + "=\"";
        escape(out, v, true);
        out += "\"";
    }
    out += ">";
    for (NodeId c : n.children) write(out, c);
    out += "</" + n.tag + ">";
}

std::string MemoryDom::html(NodeId node) const {
    std::string out;
    write(out, node);
    return out;
}

// Unlike `html`, leaves out the node's own tag and writes only what is inside it.
std::string MemoryDom::inner_html(NodeId node) const {
    std::string out;
    for (NodeId c : nodes_[node].children) write(out, c);
    return out;
}

std::vector<NodeId> MemoryDom::find_all_elements(NodeId root) const {
    std::vector<NodeId> out;
    std::vector<NodeId> stack{root};
    while (!stack.empty()) {
        NodeId n = stack.back();
        stack.pop_back();
        if (!nodes_[n].text) out.push_back(n);
        const auto& kids = nodes_[n].children;
        // Children are pushed last to first so that the first is popped next, which gives document
        // order: a root with a (holding a1) and b yields root, a, a1, b.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

std::vector<NodeId> MemoryDom::find_all(NodeId root, std::string_view tag) const {
    std::vector<NodeId> out;
    std::vector<NodeId> stack{root};
    while (!stack.empty()) {
        NodeId n = stack.back();
        stack.pop_back();
        // Tag names are compared exactly, including case, and `root` itself can match.
        if (!nodes_[n].text && nodes_[n].tag == tag) out.push_back(n);
        const auto& kids = nodes_[n].children;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// The whole text must be equal, not just contain `text`. When elements of the same tag are nested
// with equal text, the outer one comes first and is returned; 0 means no match.
NodeId MemoryDom::find_by_text(NodeId root, std::string_view tag, std::string_view text) const {
    for (NodeId n : find_all(root, tag))
        if (text_content(n) == text) return n;
    return 0;
}

}  // namespace toolkit::dom

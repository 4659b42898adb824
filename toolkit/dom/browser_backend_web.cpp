// browser_backend_web: the real document. JS keeps a table of the nodes C++ holds (index =
// NodeId); events come back through one exported dispatcher by listener id.
// The EM_JS bodies below are JavaScript, which clang-format mangles.
// clang-format off
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <unordered_map>

#include "toolkit/dom/backend.hpp"

using emscripten::EM_VAL;
using emscripten::val;

// Puts the Backend interface on the browser's document. A NodeId is an index into Module.tkNodes,
// whose slot 0 stays null so that 0 can mean no node. BrowserBackend passes ids and (pointer,
// length) texts to the EM_JS functions, which look the node up and act on it. Events travel the
// other way: the closure made in tk_dom_listen calls toolkit_dom_event with a listener id, which
// finds the Listener in a C++ table and hands it a BrowserEvent. The BrowserBackend constructor
// runs the three init functions first, because the other functions use the helpers they install on
// Module.
EM_JS(void, tk_dom_init, (), {
    if (Module.tkNodes) return;
    Module.tkNodes = [null];
    Module.tkFree = [];
    Module.tkListeners = {};
    // tkStr: the text of `len` bytes at `ptr`. Most texts a view writes (tags, names,
    // classes) are short ASCII, which is read faster here than through a TextDecoder call.
    Module.tkStr = function(ptr, len) {
        // The limit counts bytes, not characters; a text of exactly 64 bytes still takes the loop.
        if (len > 64) return UTF8ToString(ptr, len);
        var out = "";
        for (var k = ptr, end = ptr + len; k < end; ++k) {
            var c = HEAPU8[k];
            // A byte above 127 is part of a longer UTF-8 sequence, which one fromCharCode per byte
            // would garble, so the partial `out` is dropped and the whole text decoded from the
            // start.
            if (c > 127) return UTF8ToString(ptr, len);
            out += String.fromCharCode(c);
        }
        return out;
    };
    Module.tkKeep = function(node) {
        // The id released last is reused first. With nothing free, the table length is the next
        // id, so the first node kept gets 1.
        var id = Module.tkFree.length ? Module.tkFree.pop() : Module.tkNodes.length;
        Module.tkNodes[id] = node;
        // The way back from a DOM node to its id, used by the look-ups. Keeping a node again takes
        // a second slot, and __tk then names the newer one.
        node.__tk = id;
        return id;
    };
});
// Texts come as (pointer, length): no copy is made to end them with a zero.
EM_JS(int, tk_dom_create, (const char* tag, int tl), { return Module.tkKeep(document.createElement(Module.tkStr(tag, tl))); });
EM_JS(int, tk_dom_create_ns, (const char* ns, int nl, const char* tag, int tl), {
    return Module.tkKeep(document.createElementNS(Module.tkStr(ns, nl), Module.tkStr(tag, tl)));
});
EM_JS(int, tk_dom_text, (const char* text, int l), { return Module.tkKeep(document.createTextNode(Module.tkStr(text, l))); });
EM_JS(void, tk_dom_append_text, (int p, const char* text, int l), {
    Module.tkNodes[p].appendChild(document.createTextNode(Module.tkStr(text, l)));
});
// Takes a new slot on each call, so body() calls it once and caches the id; the window is handled
// the same way.
EM_JS(int, tk_dom_body, (), { return Module.tkKeep(document.body); });
EM_JS(int, tk_dom_window, (), { return Module.tkKeep(window); });
// Tokens count up from 1, which leaves 0 free to mean no token. The element stays referenced under
// its token until tk_dom_return_focus deletes it.
EM_JS(double, tk_dom_remember_focus, (), {
    Module.tkFocus = Module.tkFocus || {};
    Module.tkFocusNext = (Module.tkFocusNext || 0) + 1;
    Module.tkFocus[Module.tkFocusNext] = document.activeElement;
    return Module.tkFocusNext;
});
// A token is spent by the first call, whether or not focus moves; with `move` 0 the call only
// forgets it. The answer is 1 only if the element really ended up focused, so a removed, disabled
// or unrendered one gives 0.
EM_JS(int, tk_dom_return_focus, (double token, int move), {
    var el = Module.tkFocus && Module.tkFocus[token];
    if (Module.tkFocus) delete Module.tkFocus[token];
    if (!move || !el || el === document.body || !el.isConnected || !el.focus) return 0;
    if (el.disabled || el.getClientRects().length === 0) return 0;
    try {
        el.focus();
    } catch (e) {
        return 0;
    }
    return document.activeElement === el ? 1 : 0;
});
// The elements Tab visits inside a root, in document order.
EM_JS(void, tk_dom_focus_init, (), {
    if (Module.tkFocusables) return;
    Module.tkFocusables = function(root) {
        // [tabindex] also matches tabindex="-1", which script can focus but Tab skips; the filter
        // below takes those out.
        var sel = "a[href],button,input,select,textarea,[tabindex]";
        // querySelectorAll answers a NodeList, which has no filter of its own, so the Array method
        // is borrowed. The result is a true array.
        return Array.prototype.filter.call(root.querySelectorAll(sel), function(el) {
            // An element with no client rects is not rendered, for example under display: none,
            // and cannot take focus.
            return !el.disabled && el.getAttribute("tabindex") !== "-1" && el.getClientRects().length > 0;
        });
    };
});
// Prefers the first form field, then the first focusable element, then the root itself. A root
// holding a close button followed by an input therefore focuses the input.
EM_JS(void, tk_dom_focus_first, (int n), {
    var root = Module.tkNodes[n];
    var all = Module.tkFocusables(root);
    var fields = all.filter(function(el) { return /^(INPUT|SELECT|TEXTAREA)$/.test(el.tagName); });
    var target = fields.length ? fields[0] : all.length ? all[0] : root;
    try {
        target.focus();
    } catch (e) {
    }
});
// contains() counts the node itself, so focus on the root also answers 1.
EM_JS(int, tk_dom_has_focus_within, (int n), {
    var active = document.activeElement;
    return active && Module.tkNodes[n].contains(active) ? 1 : 0;
});
// Answers 1 when it has moved focus itself and 0 when the browser's own Tab step will do. With a,
// b and c inside the root, Tab on c goes to a, Shift+Tab on a goes to c, and b answers 0. Focus
// found outside the root is brought in at the end where the walk starts.
EM_JS(int, tk_dom_wrap_tab, (int n, int backwards), {
    var root = Module.tkNodes[n];
    var all = Module.tkFocusables(root);
    var active = document.activeElement;
    if (!all.length) {
        root.focus();
        return 1;
    }
    var inside = active && root.contains(active);
    var edge = backwards ? all[0] : all[all.length - 1];
    if (!inside || active === edge) {
        (backwards ? all[all.length - 1] : all[0]).focus();
        return 1;
    }
    return 0;
});
// `data` is the content of a text node, so `n` must come from tk_dom_text; on an element this
// would only set an unrelated property.
EM_JS(void, tk_dom_set_text, (int n, const char* text, int l), { Module.tkNodes[n].data = Module.tkStr(text, l); });
EM_JS(void, tk_dom_set_attr, (int n, const char* k, int kl, const char* v, int vl), {
    Module.tkNodes[n].setAttribute(Module.tkStr(k, kl), Module.tkStr(v, vl));
});
EM_JS(void, tk_dom_remove_attr, (int n, const char* k, int kl), { Module.tkNodes[n].removeAttribute(Module.tkStr(k, kl)); });
EM_JS(void, tk_dom_set_prop, (int n, const char* k, int kl, EM_VAL v), { Module.tkNodes[n][Module.tkStr(k, kl)] = Emval.toValue(v); });
// The second argument makes toggle set or clear the class instead of flipping it, so repeating a
// call changes nothing.
EM_JS(void, tk_dom_toggle_class, (int n, const char* k, int kl, int on), {
    Module.tkNodes[n].classList.toggle(Module.tkStr(k, kl), !!on);
});
// An empty value removes the property. setProperty takes the hyphenated CSS name, such as
// "row-gap", and custom properties too.
EM_JS(void, tk_dom_set_style, (int n, const char* k, int kl, const char* v, int vl), {
    var s = Module.tkStr(v, vl);
    if (s.length) Module.tkNodes[n].style.setProperty(Module.tkStr(k, kl), s);
    else Module.tkNodes[n].style.removeProperty(Module.tkStr(k, kl));
});
// Reference 0 becomes null, which appends at the end. A child that already has a parent is moved,
// not copied.
EM_JS(void, tk_dom_insert, (int p, int c, int r), {
    Module.tkNodes[p].insertBefore(Module.tkNodes[c], r ? Module.tkNodes[r] : null);
});
// The whole subtree is copied but only its top node gets a slot, so the descendants have no id.
// Listeners added with addEventListener are not copied.
EM_JS(int, tk_dom_clone, (int n), { return Module.tkKeep(Module.tkNodes[n].cloneNode(true)); });
// Only detaches: the slot stays taken and the node can be inserted again until tk_dom_release.
EM_JS(void, tk_dom_remove, (int n), { var x = Module.tkNodes[n]; if (x.parentNode) x.parentNode.removeChild(x); });
// Look-ups answer only nodes C++ already holds: a slot handed out here would have no
// owner to release it, and would keep a detached subtree alive.
EM_JS(int, tk_dom_parent, (int n), {
    var p = Module.tkNodes[n].parentNode;
    if (p && p.__tk && Module.tkNodes[p.__tk] === p) return p.__tk;
    return 0;
});
EM_JS(int, tk_dom_next, (int n), {
    var s = Module.tkNodes[n].nextSibling;
    if (s && s.__tk && Module.tkNodes[s.__tk] === s) return s.__tk;
    return 0;
});
// An element's "resize" comes from a ResizeObserver (elements have no such event).
EM_JS(void, tk_dom_listen, (int n, const char* type, int tl, double id, int capture), {
    var node = Module.tkNodes[n];
    var f = function(e) { Module['toolkit_dom_event'](id, e); };
    var t = Module.tkStr(type, tl);
    var observer = null;
    if (t === "resize" && node !== window && !capture && typeof ResizeObserver !== "undefined") {
        // This event is never dispatched, so it carries a type but its target is null.
        observer = new ResizeObserver(function() { f(new Event("resize")); });
        observer.observe(node);
    } else {
        // The capture flag is stored with the entry because removeEventListener finds a listener
        // by type, function and capture flag together.
        node.addEventListener(t, f, !!capture);
    }
    Module.tkListeners[id] = [node, t, f, observer, !!capture];
});
EM_JS(void, tk_dom_unlisten, (double id), {
    var l = Module.tkListeners[id];
    if (!l) return;
    if (l[3]) l[3].disconnect();
    else l[0].removeEventListener(l[1], l[2], l[4]);
    delete Module.tkListeners[id];
});
// Text fields only: a checkbox or a button also has a `value`, which no one types.
EM_JS(void, tk_dom_fields_init, (), {
    if (Module.tkTextField) return;
    Module.tkTextField = function(t) {
        // An id counts only while its slot still holds this very node, so nodes that C++ does not
        // hold answer 0.
        if (!t || !t.__tk || Module.tkNodes[t.__tk] !== t) return 0;
        // For an input, `type` reads back in lower case and as "text" when missing or unknown, so
        // a plain input counts as a text field.
        var text = t.tagName === "TEXTAREA" ||
                   (t.tagName === "INPUT" && /^(text|search|tel|number|email|url|password)$/.test(t.type));
        return text ? t.__tk : 0;
    };
});
EM_JS(int, tk_dom_text_field, (EM_VAL e), { return Module.tkTextField(Emval.toValue(e).target); });
EM_JS(EM_VAL, tk_dom_field_values, (), {
    var out = [];
    document.querySelectorAll("input, textarea").forEach(function(el) {
        var id = Module.tkTextField(el);
        if (id) out.push([id, el.value]);
    });
    return Emval.toHandle(out);
});
// The text must end with a zero here, since UTF8ToString gets no length. Setting `value` from
// script fires no event, so an "input" event is sent by hand; dispatchEvent runs the listeners
// before it returns, which may call back into C++.
EM_JS(void, tk_dom_set_value_as_typed, (int n, const char* v), {
    var el = Module.tkNodes[n];
    if (!el || !el.isConnected) return;
    el.value = UTF8ToString(v);
    el.dispatchEvent(new Event("input", {bubbles: true}));
});
// Fills six doubles at `out`, a byte address that is divided by 8 to index HEAPF64. A computed
// column list of "100px 200px 100px" counts as 3 and "none" as 0; a row gap of "normal" parses to
// NaN and becomes 0.
EM_JS(void, tk_dom_box, (int n, double* out), {
    var el = Module.tkNodes[n];
    var r = el.getBoundingClientRect();
    var cs = getComputedStyle(el);
    var tracks = cs.gridTemplateColumns;
    var columns = tracks && tracks !== "none" ? tracks.split(" ").filter(function(t) { return t.length; }).length : 0;
    var at = out >> 3;
    HEAPF64[at] = r.width;
    HEAPF64[at + 1] = r.height;
    HEAPF64[at + 2] = el.scrollTop;
    HEAPF64[at + 3] = el.clientHeight;
    HEAPF64[at + 4] = columns;
    HEAPF64[at + 5] = parseFloat(cs.rowGap) || 0;
});
EM_JS(void, tk_dom_focus, (int n), { try { Module.tkNodes[n].focus(); } catch (e) {} });
EM_JS(void, tk_dom_scroll, (int n), { try { Module.tkNodes[n].scrollIntoView({block: "nearest"}); } catch (e) {} });
// The next tkKeep may give this id to another node, so `n` must not be used afterwards. The node
// stays in the document if it is there, and its listeners stay until tk_dom_unlisten.
EM_JS(void, tk_dom_release, (int n), {
    var x = Module.tkNodes[n];
    // Cleared, not deleted: deleting a property turns every node object into a slow one.
    if (x && x.__tk === n) x.__tk = 0;
    Module.tkNodes[n] = null;
    Module.tkFree.push(n);
});

namespace toolkit::dom {

namespace {

class BrowserEvent : public Event {
public:
    explicit BrowserEvent(val e) : e_(std::move(e)) {}
    std::string type() const override { return e_["type"].as<std::string>(); }
    std::string target_value() const override {
        val v = e_["target"]["value"];
        // Targets without a value give undefined, and some elements have a numeric one; both
        // answer an empty string.
        return v.typeOf().as<std::string>() == "string" ? v.as<std::string>() : std::string();
    }
    bool target_checked() const override { return e_["target"]["checked"].as<bool>(); }
    std::string key() const override {
        val k = e_["key"];
        return k.typeOf().as<std::string>() == "string" ? k.as<std::string>() : std::string();
    }
    NodeId target_field() const override { return static_cast<NodeId>(tk_dom_text_field(e_.as_handle())); }
    std::optional<double> time_stamp_ms() const override {
        val t = e_["timeStamp"];
        if (t.typeOf().as<std::string>() != "number") return std::nullopt;
        return t.as<double>();
    }
    bool ctrl_key() const override { return flag("ctrlKey"); }
    bool shift_key() const override { return flag("shiftKey"); }
    bool alt_key() const override { return flag("altKey"); }
    bool meta_key() const override { return flag("metaKey"); }
    void prevent_default() override { e_.call<void>("preventDefault"); }
    void stop_propagation() override { e_.call<void>("stopPropagation"); }

private:
    bool flag(const char* name) const { return e_[name].as<bool>(); }
    val e_;
};

std::unordered_map<double, std::shared_ptr<Listener>>& listeners() {
    static std::unordered_map<double, std::shared_ptr<Listener>> table;
    return table;
}

void toolkit_dom_event(double id, val e) {
    auto it = listeners().find(id);
    // An event whose listener has already been erased is dropped.
    if (it == listeners().end()) return;
    auto fn = it->second;  // the handler may remove itself
    BrowserEvent event(std::move(e));
    (*fn)(event);
}

class BrowserBackend : public Backend {
public:
    BrowserBackend() {
        tk_dom_init();
        tk_dom_focus_init();
        tk_dom_fields_init();
    }
    NodeId create_element(std::string_view tag) override { return id(tk_dom_create(tag.data(), size(tag))); }
    NodeId create_element_ns(std::string_view ns, std::string_view tag) override {
        return id(tk_dom_create_ns(ns.data(), size(ns), tag.data(), size(tag)));
    }
    NodeId create_text(std::string_view text) override { return id(tk_dom_text(text.data(), size(text))); }
    void append_text(NodeId p, std::string_view text) override { tk_dom_append_text(i(p), text.data(), size(text)); }
    void set_text(NodeId n, std::string_view text) override { tk_dom_set_text(i(n), text.data(), size(text)); }
    void set_attribute(NodeId n, std::string_view k, std::string_view v) override {
        tk_dom_set_attr(i(n), k.data(), size(k), v.data(), size(v));
    }
    void remove_attribute(NodeId n, std::string_view k) override { tk_dom_remove_attr(i(n), k.data(), size(k)); }
    void set_property(NodeId n, std::string_view k, const PropValue& v) override {
        // Wraps whichever alternative `v` holds. The named local keeps the value alive while
        // JavaScript reads the handle, which as_handle only lends.
        val js = std::visit([](const auto& x) { return val(x); }, v);
        tk_dom_set_prop(i(n), k.data(), size(k), js.as_handle());
    }
    void toggle_class(NodeId n, std::string_view k, bool on) override {
        tk_dom_toggle_class(i(n), k.data(), size(k), on);
    }
    void set_style(NodeId n, std::string_view k, std::string_view v) override {
        tk_dom_set_style(i(n), k.data(), size(k), v.data(), size(v));
    }
    void insert_before(NodeId p, NodeId c, NodeId r) override { tk_dom_insert(i(p), i(c), i(r)); }
    void remove(NodeId n) override { tk_dom_remove(i(n)); }
    NodeId clone(NodeId n) override { return id(tk_dom_clone(i(n))); }
    NodeId parent_of(NodeId n) const override { return id(tk_dom_parent(i(n))); }
    NodeId next_sibling(NodeId n) const override { return id(tk_dom_next(i(n))); }
    ListenerId add_listener(NodeId n, std::string_view type, std::shared_ptr<Listener> l) override {
        // Ids only count up, so a late event cannot reach a newer listener of this backend through
        // a reused id.
        ListenerId lid = next_++;
        // Entered before the browser starts listening, so the first event already finds its
        // listener. The key is a double because the id crosses to JavaScript as a number.
        listeners().emplace(static_cast<double>(lid), std::move(l));
        tk_dom_listen(i(n), type.data(), size(type), static_cast<double>(lid), 0);
        return lid;
    }
    ListenerId add_capture_listener(NodeId n, std::string_view type, std::shared_ptr<Listener> l) override {
        ListenerId lid = next_++;
        listeners().emplace(static_cast<double>(lid), std::move(l));
        // With capture on, even "resize" goes through addEventListener rather than a
        // ResizeObserver.
        tk_dom_listen(i(n), type.data(), size(type), static_cast<double>(lid), 1);
        return lid;
    }
    void set_value_as_typed(NodeId n, std::string_view v) override { tk_dom_set_value_as_typed(i(n), s(v).c_str()); }
    std::vector<FieldValue> field_values() override {
        // Adopts the reference made by Emval.toHandle, so the array is let go when `all` is
        // destroyed.
        val all = val::take_ownership(tk_dom_field_values());
        std::vector<FieldValue> out;
        const unsigned count = all["length"].as<unsigned>();
        for (unsigned k = 0; k < count; ++k)
            out.push_back({static_cast<NodeId>(all[k][0].as<int>()), all[k][1].as<std::string>()});
        return out;
    }
    void remove_listener(ListenerId lid) override {
        listeners().erase(static_cast<double>(lid));
        tk_dom_unlisten(static_cast<double>(lid));
    }
    void focus(NodeId n) override { tk_dom_focus(i(n)); }
    void scroll_into_view(NodeId n) override { tk_dom_scroll(i(n)); }
    NodeId body() override {
        if (!body_) body_ = id(tk_dom_body());
        return body_;
    }
    NodeId window() override {
        if (!window_) window_ = id(tk_dom_window());
        return window_;
    }
    FocusToken remember_focus() override { return static_cast<FocusToken>(tk_dom_remember_focus()); }
    bool return_focus(FocusToken token) override {
        return token && tk_dom_return_focus(static_cast<double>(token), 1) != 0;
    }
    void forget_focus(FocusToken token) override {
        if (token) tk_dom_return_focus(static_cast<double>(token), 0);
    }
    void focus_first(NodeId n) override { tk_dom_focus_first(i(n)); }
    bool has_focus_within(NodeId n) override { return tk_dom_has_focus_within(i(n)) != 0; }
    Box box(NodeId n) override {
        double v[6] = {0, 0, 0, 0, 0, 0};
        // Id 0 is the null slot, so it skips the call and answers an all-zero box.
        if (n) tk_dom_box(i(n), v);
        return Box{v[0], v[1], v[2], v[3], static_cast<int>(v[4]), v[5]};
    }
    bool wrap_tab(NodeId n, bool backwards) override { return tk_dom_wrap_tab(i(n), backwards ? 1 : 0) != 0; }
    void release(NodeId n) override {
        // The cached body and window ids must stay valid for later calls, and releasing 0 would
        // put the null slot on the free list.
        if (n && n != body_ && n != window_) tk_dom_release(i(n));
    }

private:
    static std::string s(std::string_view v) { return std::string(v); }
    static int size(std::string_view v) { return static_cast<int>(v.size()); }
    static int i(NodeId n) { return static_cast<int>(n); }
    static NodeId id(int n) { return static_cast<NodeId>(n); }
    NodeId body_ = 0;
    NodeId window_ = 0;
    ListenerId next_ = 1;
};

}  // namespace

std::shared_ptr<Backend> make_default_backend() { return std::make_shared<BrowserBackend>(); }

}  // namespace toolkit::dom

EMSCRIPTEN_BINDINGS(toolkit_dom) {
    // The closure in tk_dom_listen looks this up on Module by the same string, so the two names
    // must change together.
    emscripten::function("toolkit_dom_event", &toolkit::dom::toolkit_dom_event);
}
// clang-format on

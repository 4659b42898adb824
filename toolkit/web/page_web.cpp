// page_web: the browser page. Every access that the browser may refuse (storage, a global
// with a throwing getter, location) runs inside a JS try/catch and answers a plain record,
// so no JS exception ever reaches C++.
// The EM_JS bodies below are JavaScript, which clang-format mangles.
// clang-format off
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "toolkit/web/page.hpp"
#include "toolkit/fn.hpp"

using emscripten::EM_VAL;
using emscripten::val;

// Answers {ok:false} when reading fails, else {ok:true, v:value}.
EM_JS(EM_VAL, toolkit_page_global_js, (const char* name), {
    try {
        // typeof is used because naming an undeclared window directly would throw.
        if (typeof window === 'undefined') return Emval.toHandle({ok: false});
        // The record separates a global that is undefined (ok is true, v is undefined) from one
        // that could not be read.
        return Emval.toHandle({ok: true, v: window[UTF8ToString(name)]});
    } catch (e) {
        return Emval.toHandle({ok: false});
    }
});
EM_JS(int, toolkit_page_has_window_js, (), { return typeof window !== 'undefined' ? 1 : 0; });
EM_JS(EM_VAL, toolkit_storage_get_js, (int session, const char* key), {
    try {
        // Reading the storage property can itself throw when the browser blocks storage, so it
        // sits inside the try.
        var s = session ? window.sessionStorage : window.localStorage;
        if (!s) return Emval.toHandle(null);
        // getItem answers null for a missing key, the same value the failure paths give; text_of
        // turns both into none.
        return Emval.toHandle(s.getItem(UTF8ToString(key)));
    } catch (e) {
        return Emval.toHandle(null);
    }
});
EM_JS(int, toolkit_storage_set_js, (int session, const char* key, const char* value), {
    try {
        var s = session ? window.sessionStorage : window.localStorage;
        if (!s) return 0;
        // setItem throws when the quota is exceeded, which the catch reports as 0.
        s.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(int, toolkit_storage_remove_js, (int session, const char* key), {
    try {
        var s = session ? window.sessionStorage : window.localStorage;
        if (!s) return 0;
        s.removeItem(UTF8ToString(key));
        return 1;
    } catch (e) {
        return 0;
    }
});
// Checks only that the storage object can be reached. A later write may still fail, so callers
// must look at the result of storage_set.
EM_JS(int, toolkit_storage_available_js, (int session), {
    try {
        var s = session ? window.sessionStorage : window.localStorage;
        return s ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// Passing 0 asks for the origin; any other value asks for the pathname.
EM_JS(EM_VAL, toolkit_location_js, (int what), {
    try {
        var l = window.location;
        return Emval.toHandle(what === 0 ? l.origin : l.pathname);
    } catch (e) {
        return Emval.toHandle(null);
    }
});
EM_JS(void, toolkit_location_assign_js, (const char* url), {
    try { window.location.assign(UTF8ToString(url)); } catch (e) { console.error(e); }
});
EM_JS(void, toolkit_history_js, (int replace, const char* path), {
    try {
        var p = UTF8ToString(path);
        // Neither call loads a page or fires popstate, so whoever calls them must update its own
        // idea of the path.
        if (replace) window.history.replaceState(null, "", p); else window.history.pushState(null, "", p);
    } catch (e) { console.error(e); }
});
// The exported function is looked up on Module at each event, under the name registered in the
// bindings at the end. Each call adds another listener, so on_popstate calls this only once.
EM_JS(void, toolkit_popstate_listen_js, (), {
    window.addEventListener('popstate', function() { Module['toolkit_page_popstate'](); });
});
EM_JS(void, toolkit_print_js, (), { try { window.print(); } catch (e) { console.error(e); } });
// An exception counts as a refusal, the same as the user cancelling.
EM_JS(int, toolkit_confirm_js, (const char* message), {
    try { return window.confirm(UTF8ToString(message)) ? 1 : 0; } catch (e) { return 0; }
});
// crypto.randomUUID exists only in secure contexts; elsewhere the call throws and the id is built
// from 16 random bytes. Byte 6 gets the version 4 nibble (0xab becomes 0x4b) and byte 8 the
// variant bits (0xff becomes 0xbf). Adding 0x100 before slicing keeps leading zeros: 5 gives
// "105", then "05". The 32 digits are then cut 8-4-4-4-12.
EM_JS(EM_VAL, toolkit_uuid_js, (), {
    try { return Emval.toHandle(crypto.randomUUID()); } catch (e) { }
    var b = new Uint8Array(16);
    crypto.getRandomValues(b);
    b[6] = (b[6] & 0x0f) | 0x40;
    b[8] = (b[8] & 0x3f) | 0x80;
    var h = Array.from(b, function(x) { return (x + 0x100).toString(16).slice(1); }).join("");
    return Emval.toHandle(h.slice(0, 8) + '-' + h.slice(8, 12) + '-' + h.slice(12, 16) + '-' + h.slice(16, 20) + '-' + h.slice(20));
});
EM_JS(void, toolkit_console_js, (int error, const char* text), {
    var t = UTF8ToString(text);
    if (error) console.error(t); else console.log(t);
});

namespace toolkit::web {

namespace {

JsValue to_js_value(const val& v) {
    std::string type = v.typeOf().as<std::string>();
    if (type == "undefined") return JsValue::undefined();
    // typeof null is "object" in JavaScript, so null must be caught before the final fallback.
    // Functions and the remaining types end there too.
    if (v.isNull()) return JsValue::null();
    if (type == "boolean") return JsValue::of(v.as<bool>());
    if (type == "number") return JsValue::of(v.as<double>());
    if (type == "string") return JsValue::of(v.as<std::string>());
    return JsValue::object();
}

// Takes over the handle made by Emval.toHandle, so it is released when v goes out of scope; pass
// each handle only once. Anything but a string, null included, reads as none, while an empty
// string stays a value.
std::optional<std::string> text_of(EM_VAL handle) {
    val v = val::take_ownership(handle);
    if (v.typeOf().as<std::string>() != "string") return std::nullopt;
    return v.as<std::string>();
}

// Shared by the whole program rather than held in BrowserPage, because the JS listener calls a
// free function that has no page object.
toolkit::Fn<void()>& popstate_handler() {
    static toolkit::Fn<void()> handler;
    return handler;
}

void toolkit_page_popstate() {
    if (auto& h = popstate_handler()) h();
}

class BrowserPage : public Page {
public:
    bool has_window() const override { return toolkit_page_has_window_js() != 0; }
    std::optional<JsValue> global(std::string_view name) const override {
        // A string_view need not end in a null character, so a std::string copy is made for
        // UTF8ToString. The temporary lives until the full expression ends, after the JS side has
        // read it. The other methods pass text the same way.
        val r = val::take_ownership(toolkit_page_global_js(std::string(name).c_str()));
        if (!r["ok"].as<bool>()) return std::nullopt;
        return to_js_value(r["v"]);
    }
    std::optional<JsValue> inner_width() const override { return global("innerWidth"); }
    std::optional<std::string> storage_get(StorageKind kind, std::string_view key) const override {
        // The comparison converts to 1 for session storage and 0 for local, which is the flag the
        // JS side tests.
        return text_of(toolkit_storage_get_js(kind == StorageKind::Session, std::string(key).c_str()));
    }
    bool storage_set(StorageKind kind, std::string_view key, std::string_view value) override {
        return toolkit_storage_set_js(kind == StorageKind::Session, std::string(key).c_str(),
                                      std::string(value).c_str()) != 0;
    }
    bool storage_remove(StorageKind kind, std::string_view key) override {
        return toolkit_storage_remove_js(kind == StorageKind::Session, std::string(key).c_str()) != 0;
    }
    bool storage_available(StorageKind kind) const override {
        return toolkit_storage_available_js(kind == StorageKind::Session) != 0;
    }
    std::optional<std::string> location_origin() const override { return text_of(toolkit_location_js(0)); }
    // Falls back to the root path, so callers always get a path even when location can't be read.
    std::string location_pathname() const override { return text_of(toolkit_location_js(1)).value_or("/"); }
    void location_assign(std::string_view url) override { toolkit_location_assign_js(std::string(url).c_str()); }
    void history_push(std::string_view path) override { toolkit_history_js(0, std::string(path).c_str()); }
    void history_replace(std::string_view path) override { toolkit_history_js(1, std::string(path).c_str()); }
    void on_popstate(toolkit::Fn<void()> handler) override {
        // Must be read before the assignment, which fills the slot. Later calls swap the handler
        // behind the one listener; adding a second listener would run the handler twice per event.
        bool first = !popstate_handler();
        popstate_handler() = std::move(handler);
        if (first) toolkit_popstate_listen_js();
    }
    void print() override { toolkit_print_js(); }
    bool confirm(std::string_view message) override { return toolkit_confirm_js(std::string(message).c_str()) != 0; }
    std::string random_uuid() override { return text_of(toolkit_uuid_js()).value_or(""); }
    void console_log(std::string_view text) override { toolkit_console_js(0, std::string(text).c_str()); }
    void console_error(std::string_view text) override { toolkit_console_js(1, std::string(text).c_str()); }
};

}  // namespace

std::shared_ptr<Page> make_default_page() { return std::make_shared<BrowserPage>(); }

}  // namespace toolkit::web

// Puts the function on Module under the exact name the popstate listener looks up; the two strings
// must change together.
EMSCRIPTEN_BINDINGS(toolkit_page) {
    emscripten::function("toolkit_page_popstate", &toolkit::web::toolkit_page_popstate);
}
// clang-format on

// commands_web: the page's bridge, window.__DESKHOST__.core.invoke. Every step that the
// page may refuse runs inside a JS try/catch and is answered as a description of the
// value involved, so no JS exception reaches C++ and the error texts are built in one
// place (commands.cpp).
// The EM_JS bodies below are JavaScript, which clang-format mangles.
// clang-format off
#include <emscripten.h>
#include <emscripten/val.h>

#include "infrastructure/deskhost/commands.hpp"
#include "toolkit/async/promise.hpp"

using emscripten::EM_VAL;
using emscripten::val;

// A JSON text describing a value: {"k":"undefined"}, {"k":"json","v":...},
// {"k":"error","name","message","stack"} or {"k":"other","d":...}.
EM_JS(EM_VAL, qm_describe_js, (EM_VAL handle), {
    var v = Emval.toValue(handle);
    var d;
    try {
        if (v === undefined) d = {k: 'undefined'};
        else if (v instanceof Error) d = {k: 'error', name: String(v.name), message: String(v.message), stack: String(v.stack || "")};
        else if (typeof v === 'function' || typeof v === 'symbol' || typeof v === 'bigint') d = {k: 'other', d: String(v)};
        else d = {k: 'json', v: JSON.parse(JSON.stringify(v))};
    } catch (e) {
        d = {k: 'other', d: String(v)};
    }
    return Emval.toHandle(JSON.stringify(d));
});

EM_JS(int, qm_deskhost_present_js, (), {
    try {
        if (typeof window === 'undefined') return 0;
        var h = window['__DESKHOST__'];
        return (h === undefined || h === null) ? 0 : 1;
    } catch (e) {
        return 0;
    }
});

// {ok:true} or {ok:false, v:failure value}.
EM_JS(EM_VAL, qm_lookup_invoke_js, (), {
    try {
        if (typeof window === 'undefined') return Emval.toHandle({ok: false, v: 'no window'});
        var h = window['__DESKHOST__'];
        if (h === undefined || h === null) return Emval.toHandle({ok: false, v: '__DESKHOST__ no disponible'});
        var core = h['core'];
        if (core === undefined || core === null) return Emval.toHandle({ok: false, v: '__DESKHOST__.core no disponible'});
        var f = core['invoke'];
        if (typeof f !== 'function') return Emval.toHandle({ok: false, v: f});
        return Emval.toHandle({ok: true});
    } catch (e) {
        return Emval.toHandle({ok: false, v: e});
    }
});

// {step:'args', v:text} | {step:'threw', v} | {step:'notpromise', v} | {step:'sent', p}.
// The text, read at its length, goes to the bridge as it is where the bridge takes JSON text,
// so a catalogue's arguments never become objects and text again; a bridge that has only
// `invoke` gets them as objects.
EM_JS(EM_VAL, qm_call_invoke_js, (const char* command, const char* args_json, size_t args_length), {
    var text = new TextDecoder().decode(HEAPU8.subarray(args_json, args_json + args_length));
    var r;
    try {
        var core = window['__DESKHOST__']['core'];
        if (typeof core['invokeJson'] === 'function') {
            r = core['invokeJson'].call(null, UTF8ToString(command), text);
        } else {
            var args;
            try {
                args = JSON.parse(text);
            } catch (e) {
                return Emval.toHandle({step: 'args', v: String(e)});
            }
            r = core['invoke'].call(null, UTF8ToString(command), args);
        }
    } catch (e) {
        return Emval.toHandle({step: 'threw', v: e});
    }
    if (!(r instanceof Promise)) return Emval.toHandle({step: 'notpromise', v: r});
    return Emval.toHandle({step: 'sent', p: r});
});

namespace quillmark_ui::infrastructure::deskhost::commands {

namespace {

ScriptValue describe(const val& v) {
    std::string json = val::take_ownership(qm_describe_js(v.as_handle())).as<std::string>();
    auto parsed = common::json::parse(json);
    if (!parsed) return ScriptValue::other("?");
    const auto* kind = parsed->find("k");
    std::string k = kind ? kind->as_text() : "";
    auto field = [&](const char* name) {
        const auto* f = parsed->find(name);
        return f ? f->as_text() : std::string();
    };
    if (k == "undefined") return ScriptValue::undefined();
    if (k == "error") return ScriptValue::error(field("name"), field("message"), field("stack"));
    if (k == "json") {
        const auto* v2 = parsed->find("v");
        return ScriptValue::of(v2 ? *v2 : common::json::Value());
    }
    return ScriptValue::other(field("d"));
}

class PageHost final : public InvokeHost {
public:
    bool has_deskhost() const override { return qm_deskhost_present_js() != 0; }

    std::optional<ScriptValue> lookup_failure() const override {
        val found = val::take_ownership(qm_lookup_invoke_js());
        if (found["ok"].as<bool>()) return std::nullopt;
        return describe(found["v"]);
    }

    Task<CallOutcome> call(std::string command, std::string args_json) override {
        val started =
            val::take_ownership(qm_call_invoke_js(command.c_str(), args_json.data(), args_json.size()));
        std::string step = started["step"].as<std::string>();
        if (step == "args")
            co_return CallOutcome{CallOutcome::Kind::ArgumentsUnconvertible, {}, started["v"].as<std::string>()};
        if (step == "threw") co_return CallOutcome{CallOutcome::Kind::Threw, describe(started["v"]), {}};
        if (step == "notpromise") co_return CallOutcome{CallOutcome::Kind::NotPromise, describe(started["v"]), {}};
        auto settled = co_await toolkit::async::await_promise(started["p"]);
        if (!settled) co_return CallOutcome::rejected(describe(settled.error()));
        co_return CallOutcome::resolved(describe(*settled));
    }
};

}  // namespace

HostPtr page_host() {
    static HostPtr host = std::make_shared<PageHost>();
    return host;
}

}  // namespace quillmark_ui::infrastructure::deskhost::commands
// clang-format on

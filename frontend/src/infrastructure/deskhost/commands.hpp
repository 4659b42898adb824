// commands: the one place that sends named commands to the native back end over
// `window.__DESKHOST__.core.invoke`.
//
// The page's bridge is reached through an InvokeHost (the browser's in the page, a fake in
// tests), so every rule of sending (the browser-only refusal, the lookup, the call, the
// promise, decoding the answer) lives here and is tested natively. Nothing is cached: the
// bridge's presence and its invoke function are looked up again for every command, and a
// command is sent only when the caller awaits it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "common/json/json.hpp"
#include "core/error.hpp"
#include "core/record.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::infrastructure::deskhost::commands {

using core::PosError;
using core::Result;

// ScriptValue: what the bridge needs to know of a script value: JSON data, undefined, an
// error object, or something else (a function, a symbol...) known only by its description.
struct ScriptValue {
    enum class Kind { Undefined, Json, Error, Other };
    Kind kind = Kind::Undefined;
    common::json::Value json;  // Json
    std::string name;          // Error: its name; Other: its description
    std::string message;       // Error
    std::string stack;         // Error

    static ScriptValue undefined() { return {}; }
    static ScriptValue of(common::json::Value v) {
        ScriptValue s;
        s.kind = Kind::Json;
        s.json = std::move(v);
        return s;
    }
    static ScriptValue text(std::string t) { return of(common::json::Value::string(std::move(t))); }
    static ScriptValue error(std::string name, std::string message, std::string stack) {
        ScriptValue s;
        s.kind = Kind::Error;
        s.name = std::move(name);
        s.message = std::move(message);
        s.stack = std::move(stack);
        return s;
    }
    static ScriptValue other(std::string description) {
        ScriptValue s;
        s.kind = Kind::Other;
        s.name = std::move(description);
        return s;
    }
};

// debug_form: the value as the error texts show it, e.g. JsValue("boom").
std::string debug_form(const ScriptValue& value);

// CallOutcome: how one call of the bridge's invoke function ended.
struct CallOutcome {
    enum class Kind {
        ArgumentsUnconvertible,  // the argument object could not be made (text: why)
        Threw,                   // invoke threw synchronously (value: what it threw)
        NotPromise,              // invoke answered something that is not a promise (value)
        Rejected,                // the promise was rejected (value: the reason)
        Resolved,                // the promise resolved (value: the answer)
    };
    Kind kind = Kind::Resolved;
    ScriptValue value;
    std::string text;

    static CallOutcome resolved(ScriptValue v) { return {Kind::Resolved, std::move(v), {}}; }
    static CallOutcome rejected(ScriptValue v) { return {Kind::Rejected, std::move(v), {}}; }
};

// InvokeHost: the page's side of the bridge.
class InvokeHost {
public:
    virtual ~InvokeHost() = default;
    // has_deskhost: window exists and window.__DESKHOST__ is neither undefined nor null.
    virtual bool has_deskhost() const = 0;
    // lookup_failure: none when __DESKHOST__.core.invoke is a function, else the failure
    // value ("no window", the thrown value, "__DESKHOST__ no disponible", ...).
    virtual std::optional<ScriptValue> lookup_failure() const = 0;
    // call: invoke(command, JSON.parse(args_json)) with this = null, awaited.
    virtual Task<CallOutcome> call(std::string command, std::string args_json) = 0;
};
using HostPtr = std::shared_ptr<InvokeHost>;

// page_host: the page's own bridge (in a native build: a page without a window).
HostPtr page_host();

// is_deskhost: evaluated afresh at every call.
bool is_deskhost(const InvokeHost& host);
inline bool is_deskhost() {
    return is_deskhost(*page_host());
}

// LookupResult: the bridge's invoke function is there, or the page's failure value.
using LookupResult = common::result::Result<void, ScriptValue>;
// lookup_invoke: the bridge's invoke function is there, or the failure value; looked up
// again for every command.
LookupResult lookup_invoke(const InvokeHost& host);

// EmptyArgs: the argument object of a command without arguments.
struct EmptyArgs {
    static constexpr auto fields() { return std::tuple{}; }
};

struct CheckUpdateArgs {
    std::string bff_url;
    std::string api_key;
    std::string platform;
    static constexpr auto fields() {
        using namespace core::record;
        return std::tuple{required("bffUrl", &CheckUpdateArgs::bff_url),
                          required("apiKey", &CheckUpdateArgs::api_key),
                          required("platform", &CheckUpdateArgs::platform)};
    }
};

struct DownloadUpdateArgs {
    std::string bff_url;
    std::string api_key;
    std::string version_id;
    std::string file_name;
    // none: the offer has no digest; sent as null and the installer is not checked.
    std::optional<std::string> expected_sha256;
    static constexpr auto fields() {
        using namespace core::record;
        return std::tuple{required("bffUrl", &DownloadUpdateArgs::bff_url),
                          required("apiKey", &DownloadUpdateArgs::api_key),
                          required("versionId", &DownloadUpdateArgs::version_id),
                          required("fileName", &DownloadUpdateArgs::file_name),
                          optional("expectedSha256", &DownloadUpdateArgs::expected_sha256)};
    }
};

struct InstallUpdateArgs {
    std::string file_path;
    static constexpr auto fields() {
        using namespace core::record;
        return std::tuple{required("filePath", &InstallUpdateArgs::file_path)};
    }
};

// send_raw: steps 1 to 6 of sending: the resolved answer, or the sender's PosError.
Task<Result<ScriptValue>> send_raw(HostPtr host, std::string command, std::string args_json);

// decode_answer: the resolved answer read as R (undefined counts as null).
template <class R>
Result<R> decode_answer(const ScriptValue& answer) {
    if (answer.kind == ScriptValue::Kind::Undefined)
        return decode_answer<R>(ScriptValue::of(common::json::Value::null()));
    if (answer.kind != ScriptValue::Kind::Json)
        return tl::unexpected(
            PosError::invalid_response("invalid type: " + debug_form(answer) + ", expected a JSON value"));
    auto read = core::record::read_value<R>(answer.json);
    if (!read) return tl::unexpected(PosError::invalid_response(std::move(read).error()));
    return std::move(*read);
}

// ipc_value_as_unit: the answer of a command that answers nothing.
Result<void> ipc_value_as_unit(const ScriptValue& answer, std::string_view command);

namespace detail {
template <class R>
Task<Result<R>> invoke_json(HostPtr host, std::string command, std::string args_json) {
    QM_CO_AWAIT_TRY(answer, send_raw(std::move(host), std::move(command), std::move(args_json)));
    co_return decode_answer<R>(answer);
}
Task<Result<void>> invoke_unit_json(HostPtr host, std::string command, std::string args_json);
}  // namespace detail

// invoke: send a command with its argument record, decode the answer as R.
template <class R, class Args>
Task<Result<R>> invoke(HostPtr host, std::string command, const Args& args) {
    return detail::invoke_json<R>(std::move(host), std::move(command), core::record::to_json(args));
}

// invoke_unit: the same for a command that answers nothing.
template <class Args>
Task<Result<void>> invoke_unit(HostPtr host, std::string command, const Args& args) {
    return detail::invoke_unit_json(std::move(host), std::move(command), core::record::to_json(args));
}

template <class R>
Task<Result<R>> invoke_no_args(HostPtr host, std::string command) {
    return detail::invoke_json<R>(std::move(host), std::move(command), "{}");
}

inline Task<Result<void>> invoke_unit_no_args(HostPtr host, std::string command) {
    return detail::invoke_unit_json(std::move(host), std::move(command), "{}");
}

}  // namespace quillmark_ui::infrastructure::deskhost::commands

// commands: sending a named command and reading its answer (see commands.hpp).
#include "infrastructure/deskhost/commands.hpp"

#include <fmt/format.h>

namespace quillmark_ui::infrastructure::deskhost::commands {

namespace {

// Sends a named command to the page's bridge and turns each way it can fail into a PosError.
// send_raw checks that the bridge exists, looks up invoke, makes the call and awaits it; only a
// resolved promise yields a value, which invoke_unit_json hands to ipc_value_as_unit. debug_form
// renders script values for the error texts, with write_debug doing the JSON part.
void write_debug(std::string& out, const common::json::Value& v) {
    using common::json::Kind;
    switch (v.kind()) {
        case Kind::String:
            common::json::write_string(out, v.as_text());
            break;
        // Items recurse so that nested values keep the debug form: an array of the text a and an
        // empty object becomes ["a", Object({})].
        case Kind::Array: {
            out += '[';
            bool first = true;
            for (const auto& item : v.items()) {
                if (!first) out += ", ";
                first = false;
                write_debug(out, item);
            }
            out += ']';
            break;
        }
        case Kind::Object:
            out += "Object(";
            common::json::write_to(out, v);
            out += ')';
            break;
        default:
            common::json::write_to(out, v);
            break;
    }
}

}  // namespace

std::string debug_form(const ScriptValue& value) {
    std::string inner;
    switch (value.kind) {
        case ScriptValue::Kind::Undefined:
            inner = "undefined";
            break;
        case ScriptValue::Kind::Json:
            write_debug(inner, value.json);
            break;
        case ScriptValue::Kind::Error:
            // A TypeError with the message x reads "TypeError: x", with its stack starting on the
            // next line.
            inner = value.name + ": " + value.message + "\n" + value.stack;
            break;
        case ScriptValue::Kind::Other:
            inner = value.name;
            break;
    }
    return "JsValue(" + inner + ")";
}

bool is_deskhost(const InvokeHost& host) {
    return host.has_deskhost();
}

LookupResult lookup_invoke(const InvokeHost& host) {
    // Success carries no function, only the fact that one was found; the host reaches invoke
    // itself in call.
    if (auto failure = host.lookup_failure()) return tl::unexpected(std::move(*failure));
    return {};
}

Task<Result<ScriptValue>> send_raw(HostPtr host, std::string command, std::string args_json) {
    // Tested before the lookup, so that a plain browser gets this message and not a lookup
    // failure.
    if (!host->has_deskhost())
        co_return tl::unexpected(PosError::message(
            fmt::format("Comando Deskhost '{}' no disponible en modo navegador puro.", command)));
    if (auto found = lookup_invoke(*host); !found)
        co_return tl::unexpected(
            PosError::message(fmt::format("invoke no encontrado: {}", debug_form(found.error()))));
    // command is copied, not moved, because the error texts below still quote it; args_json is not
    // needed again.
    auto calling = host->call(command, std::move(args_json));
    CallOutcome outcome = co_await std::move(calling);
    switch (outcome.kind) {
        case CallOutcome::Kind::ArgumentsUnconvertible:
            // This case reports the outcome's text; the other failures describe its value.
            co_return tl::unexpected(PosError::invalid_response(std::move(outcome.text)));
        case CallOutcome::Kind::Threw:
            co_return tl::unexpected(PosError::message(
                fmt::format("invoke('{}') sync error: {}", command, debug_form(outcome.value))));
        case CallOutcome::Kind::NotPromise:
            co_return tl::unexpected(PosError::message(
                fmt::format("invoke('{}') no devolvió Promise: {}", command, debug_form(outcome.value))));
        case CallOutcome::Kind::Rejected:
            co_return tl::unexpected(PosError::message(
                fmt::format("invoke('{}') failed: {}", command, debug_form(outcome.value))));
        case CallOutcome::Kind::Resolved:
            break;
    }
    co_return std::move(outcome.value);
}

Result<void> ipc_value_as_unit(const ScriptValue& answer, std::string_view command) {
    // Four answers count as nothing: undefined, null, an empty object and true. Others are
    // refused, including false, 0, an empty text and an empty array, so a command that does return
    // data is noticed.
    bool accepted = answer.kind == ScriptValue::Kind::Undefined;
    if (answer.kind == ScriptValue::Kind::Json) {
        const auto& v = answer.json;
        accepted = v.is_null() || (v.is_object() && v.members().empty()) || (v.is_bool() && v.as_bool());
    }
    if (accepted) return {};
    return tl::unexpected(PosError::invalid_response(fmt::format(
        "Comando '{}': respuesta IPC no reconocida para void (use invoke<T> si esperas datos).", command)));
}

namespace detail {
Task<Result<void>> invoke_unit_json(HostPtr host, std::string command, std::string args_json) {
    // command is copied because ipc_value_as_unit names it in its error.
    QM_CO_AWAIT_TRY(answer, send_raw(std::move(host), command, std::move(args_json)));
    co_return ipc_value_as_unit(answer, command);
}
}  // namespace detail

#ifndef __EMSCRIPTEN__
namespace {
// A native build has no page: the bridge is never there.
class NoWindowHost final : public InvokeHost {
public:
    bool has_deskhost() const override { return false; }
    // send_raw already stops at has_deskhost, so this answer and the one from call reach only code
    // that uses the host directly.
    std::optional<ScriptValue> lookup_failure() const override { return ScriptValue::text("no window"); }
    Task<CallOutcome> call(std::string, std::string) override {
        co_return CallOutcome{CallOutcome::Kind::Threw, ScriptValue::text("no window"), {}};
    }
};
}  // namespace

HostPtr page_host() {
    // Made on the first call and shared by later callers.
    static HostPtr host = std::make_shared<NoWindowHost>();
    return host;
}
#endif

}  // namespace quillmark_ui::infrastructure::deskhost::commands

// FakeDeskhost: a page bridge whose commands answer from handlers set by the test, and
// which records every call with its argument object as the back end would receive it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/json/json.hpp"
#include "infrastructure/deskhost/commands.hpp"

namespace fakes {

using quillmark_ui::infrastructure::Task;
using quillmark_ui::infrastructure::deskhost::commands::CallOutcome;
using quillmark_ui::infrastructure::deskhost::commands::InvokeHost;
using quillmark_ui::infrastructure::deskhost::commands::ScriptValue;

struct RecordedCall {
    std::string command;
    std::string args_json;
};

class FakeDeskhost final : public InvokeHost {
public:
    using Handler = std::function<CallOutcome(const common::json::Value& args)>;

    bool present = true;
    std::optional<ScriptValue> failure;
    std::map<std::string, Handler> handlers;
    std::vector<RecordedCall> calls;

    bool has_deskhost() const override { return present; }
    std::optional<ScriptValue> lookup_failure() const override { return failure; }
    Task<CallOutcome> call(std::string command, std::string args_json) override {
        calls.push_back({command, args_json});
        auto parsed = common::json::parse(args_json);
        auto it = handlers.find(command);
        if (it == handlers.end())
            co_return CallOutcome::rejected(ScriptValue::text("Command " + command + " not found"));
        co_return it->second(parsed ? *parsed : common::json::Value());
    }

    // answer: the command resolves with this JSON text.
    void answer(const std::string& command, const std::string& json) {
        auto v = common::json::parse(json);
        handlers[command] = [value = *v](const common::json::Value&) {
            return CallOutcome::resolved(ScriptValue::of(value));
        };
    }
    void reject(const std::string& command, const std::string& text) {
        handlers[command] = [text](const common::json::Value&) {
            return CallOutcome::rejected(ScriptValue::text(text));
        };
    }
    const RecordedCall& last() const { return calls.back(); }
};

}  // namespace fakes

// update::decision: parse both versions, compare by precedence, build the offer when due.
#include "update/decision.hpp"

#include <fmt/format.h>

#include "commands/text.hpp"
#include "common/result/result.hpp"
#include "lib/log.hpp"
#include "update/semver.hpp"

namespace quillmark_lib::update {
namespace {

// Decides from the server's JSON answer whether the running program is out of date. needs_update
// reads the versions through parse_trimmed, compares them by precedence and builds the offer from
// the same answer when an update is due. A version that does not parse ends the decision with a
// failure text quoting the untrimmed input, whereas being up to date is a success without an
// offer.
UpdateResult<Version> parse_trimmed(std::string_view text) {
    auto v = parse_version(commands::trim_unicode(text));
    if (!v) return tl::make_unexpected(fmt::format("Versión inválida '{}': {}", text, v.error()));
    return v;
}

}  // namespace

UpdateResult<std::optional<UpdateInfo>> needs_update(std::string_view current,
                                                     const common::json::Value& answer) {
    const common::json::Value* version = answer_member(answer, "version");
    if (!version || !version->is_string())
        return tl::make_unexpected(std::string("Respuesta sin campo version"));
    const Version remote = QM_TRY(parse_trimmed(version->as_text()));

    std::optional<Version> minimum;
    const common::json::Value* min_text = answer_member(answer, "minRequiredVersion");
    // A minimum that is absent, not a string or blank means no lower bound; one that is present
    // but malformed fails the whole decision.
    if (min_text && min_text->is_string() && !blank_text(min_text->as_text())) {
        minimum = QM_TRY(parse_trimmed(min_text->as_text()));
    }
    const Version running = QM_TRY(parse_trimmed(current));

    const common::json::Value* force = answer_member(answer, "forceUpdate");
    // Only a JSON true counts; the string "true" or the number 1 reads as false. The flag reaches
    // the log texts, not the condition below.
    const bool force_update = force && force->is_bool() && force->as_bool();
    const bool newer = compare_precedence(remote, running) > 0;
    // Independent of newer: running 1.4.0 with remote 1.4.0 and minimum 1.5.0 gives newer false
    // and below_min true, so the offer is still made.
    const bool below_min = minimum && compare_precedence(running, *minimum) < 0;

    const std::string current_text = running.to_string(), remote_text = remote.to_string();
    if (newer || below_min) {
        log::info(log::update_target,
                  "needs_update: requiere actualización current={} remote={} below_remote={} below_min={} "
                  "force_update={}",
                  current_text, remote_text, newer, below_min, force_update);
        return UpdateInfo::from_answer(answer);
    }
    if (force_update)
        log::info(log::update_target, "needs_update: forceUpdate ignorado (current={} >= remote={})",
                  current_text, remote_text);
    else
        log::info(log::update_target, "needs_update: al día (current={}, remote={})", current_text,
                  remote_text);
    return std::nullopt;
}

}  // namespace quillmark_lib::update

// update::check: the tries of the version check and their failure texts.
#include "update/check.hpp"

#include <fmt/format.h>

#include "common/json/json.hpp"
#include "common/result/result.hpp"
#include "lib/log.hpp"
#include "lib/version.hpp"
#include "update/decision.hpp"
#include "update/http_client.hpp"
#include "update/status_text.hpp"
#include "update/url.hpp"

namespace quillmark_lib::update {
namespace {

namespace json = common::json;

// Asks the update service for its current version and hands the parsed JSON answer to
// needs_update, which decides whether an offer goes back to the caller. check_update builds the
// request once, then lets run_attempts repeat transfer and parsing, so an unreachable server, a
// non-2xx status and unreadable JSON each cost one try. The decision is taken after the loop, so a
// bad version field fails at once. log_text renders answer members for the log, an absent one as
// null and a string without JSON quotes.
std::string log_text(const json::Value* v) {
    if (!v) return "null";
    if (v->is_string()) return v->as_text();
    return json::write(*v);
}

}  // namespace

// The length test comes first, so the loop can index platform without a bounds check. Only ASCII
// capitals are folded: "Android" gives "apk", while "android " with a trailing space has eight
// characters and gives "exe".
std::string_view app_type_for(std::string_view platform) {
    constexpr std::string_view android = "android";
    if (platform.size() != android.size()) return "exe";
    for (std::size_t i = 0; i < android.size(); ++i) {
        char c = platform[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != android[i]) return "exe";
    }
    return "apk";
}

std::string current_version_url(std::string_view bff_url, std::string_view platform) {
    return fmt::format("{}/api/appversion/current?platform={}&appType={}", trim_trailing_slashes(bff_url),
                       percent_encode(platform), percent_encode(app_type_for(platform)));
}

UpdateResult<std::optional<UpdateInfo>> check_update(const UpdaterEnv& env, std::string_view bff_url,
                                                     std::string_view api_key, std::string_view platform) {
    const HttpGet request{current_version_url(bff_url, platform), std::string(api_key), check_time_limit};
    log::info(log::update_target, "check_update: current={} platform={} appType={}", app_version, platform,
              app_type_for(platform));
    // The time limit counts per get, so each try has its own 30 s. If all three run into it, the
    // pauses of 2 s and 4 s bring the call to about 96 s.
    HttpClient client;
    const auto answer = QM_TRY(run_attempts<json::Value>(env.pause, [&](int) -> AttemptResult<json::Value> {
        // Lives inside the try, so the bytes of a body that broke off never mix with the next
        // answer.
        std::string body;
        auto status = client.get(request, [&body](std::string_view piece) {
            body.append(piece);
            return true;
        });
        if (!status) {
            const std::string_view prefix = status.error().during_body ? "Respuesta inválida del servidor: "
                                                                       : "No se pudo contactar el servidor: ";
            return tl::make_unexpected(retry_with(fmt::format("{}{}", prefix, status.error().message)));
        }
        // Taken before the range test, which would also catch 404, to give it a text of its own;
        // it is retried like the others.
        if (*status == 404)
            return tl::make_unexpected(retry_with("No hay versión activa configurada en el servidor."));
        if (*status < 200 || *status > 299)
            return tl::make_unexpected(
                retry_with("El servidor respondió con estado " + status_text(*status)));
        auto parsed = json::parse(body);
        if (!parsed)
            return tl::make_unexpected(
                retry_with("Respuesta inválida del servidor: " + parsed.error().message));
        return std::move(*parsed);
    }));
    log::info(log::update_target, "check_update: servidor reporta version={} forceUpdate={} minRequired={}",
              log_text(answer_member(answer, "version")), log_text(answer_member(answer, "forceUpdate")),
              log_text(answer_member(answer, "minRequiredVersion")));
    return needs_update(app_version, answer);
}

}  // namespace quillmark_lib::update

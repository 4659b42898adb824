// update::check: check_update, the version check against the update service.
//
// GET {base}/api/appversion/current?platform=..&appType=.. with X-Api-Key, up to three tries;
// the first readable 2xx answer goes to the decision, whose failure is not retried.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "update/update_result.hpp"

#include "update/update_info.hpp"
#include "update/updater_env.hpp"

namespace quillmark_lib::update {

inline constexpr std::chrono::seconds check_time_limit{30};

// app_type_for: "apk" for the platform "android" in any ASCII case, else "exe".
[[nodiscard]] std::string_view app_type_for(std::string_view platform);

// current_version_url: the check's URL for this base and platform.
[[nodiscard]] std::string current_version_url(std::string_view bff_url, std::string_view platform);

// check_update: the offer when an update is due, none when not, or the failure text.
[[nodiscard]] UpdateResult<std::optional<UpdateInfo>> check_update(const UpdaterEnv& env,
                                                                   std::string_view bff_url,
                                                                   std::string_view api_key,
                                                                   std::string_view platform);

}  // namespace quillmark_lib::update

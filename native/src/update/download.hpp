// update::download: download_update, the installer's download into a private directory.
//
// GET {base}/api/appversion/{versionId}/download with X-Api-Key, up to three tries. The body is
// written to the file as it arrives and hashed on the way; an expected digest is checked against
// the file as read back from disk. A failed call leaves no file behind, except when that read
// back fails. A stored file is recorded with its digest for install_update.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "update/update_result.hpp"

#include "update/updater_env.hpp"

namespace quillmark_lib::update {

inline constexpr std::chrono::seconds download_time_limit{300};

// download_url: the download's URL; the version id is one percent-encoded path segment.
[[nodiscard]] std::string download_url(std::string_view bff_url, std::string_view version_id);

// expected_digest: the expected digest trimmed and in lower case, or none when that is empty.
[[nodiscard]] std::optional<std::string> expected_digest(const std::optional<std::string>& given);

// download_update: the stored installer's full path, or the failure text.
[[nodiscard]] UpdateResult<std::string> download_update(UpdaterEnv& env, std::string_view bff_url,
                                                        std::string_view api_key, std::string_view version_id,
                                                        std::string_view file_name,
                                                        const std::optional<std::string>& expected_sha256);

}  // namespace quillmark_lib::update

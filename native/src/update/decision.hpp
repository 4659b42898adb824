// update::decision: whether the running program has to be replaced by the offered version.
//
// Due when the offer is newer than the running version or the running version is below the
// offer's minimum; the server's forceUpdate alone never makes an update due.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "update/update_result.hpp"

#include "common/json/json.hpp"
#include "update/update_info.hpp"

namespace quillmark_lib::update {

// needs_update: the offer when due, none when not, or the failure text of a bad answer.
[[nodiscard]] UpdateResult<std::optional<UpdateInfo>> needs_update(std::string_view current,
                                                                   const common::json::Value& answer);

}  // namespace quillmark_lib::update

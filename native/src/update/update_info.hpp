// update::update_info: the update offer answered by check_update and read by the update gate.
//
// Built from the update service's answer, whose keys are read leniently: a key of the wrong
// type counts as absent, so only `version` (checked by the decision) can fail the check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json.hpp"

namespace quillmark_lib::update {

struct UpdateInfo {
    std::string id;
    std::string version;  // as the server wrote it, blanks included
    std::string file_name;
    std::int64_t file_size = 0;
    std::optional<std::string> sha256;
    std::optional<std::string> release_notes;
    std::optional<std::string> min_required_version;
    bool force_update = false;
    std::optional<std::int32_t> local_data_version;

    // from_answer: the offer made of the service's answer (a non-object has no keys).
    [[nodiscard]] static UpdateInfo from_answer(const common::json::Value& answer);
    // to_json: compact, keys in field order, absent values as null.
    [[nodiscard]] std::string to_json() const;
    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

// answer_member: the member's last occurrence in an object answer, or nullptr.
[[nodiscard]] const common::json::Value* answer_member(const common::json::Value& answer,
                                                       std::string_view key);

// blank_text: a text made of white space only (or empty).
[[nodiscard]] bool blank_text(std::string_view text);

}  // namespace quillmark_lib::update

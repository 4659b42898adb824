// update::status_text: an HTTP status as the failure texts show it ("503 Service Unavailable").
#pragma once

#include <string>

namespace quillmark_lib::update {

// status_text: the number, a blank and the standard reason phrase, or "<unknown status code>".
[[nodiscard]] std::string status_text(long status);

}  // namespace quillmark_lib::update

// query: the two ways a value is written into a URL. `percent_encode` turns every byte but
// the unreserved ASCII ones (letters, digits, - . _ ~) into %XX; `uri_component` is the
// page's encodeURIComponent, which also keeps ! * ' ( ). Both use uppercase hex digits and
// work on the UTF-8 bytes, so a multi-byte character becomes one %XX per byte.
#pragma once

#include <string>
#include <string_view>

#include "core/datetime.hpp"

namespace quillmark_ui::infrastructure::api::query {

std::string percent_encode(std::string_view text);
std::string uri_component(std::string_view text);
// date_text: "%Y-%m-%d".
std::string date_text(const core::datetime::CivilDate& day);

}  // namespace quillmark_ui::infrastructure::api::query

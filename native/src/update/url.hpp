// update::url: the update service's URLs and the rule of where the updater may connect.
//
// Only https is spoken, and plain http only to the loopback address (a local stand-in of
// the service): an installer fetched in the clear could be swapped on the way.
#pragma once

#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "update/update_result.hpp"

namespace quillmark_lib::update {

// trim_trailing_slashes: the base URL without any "/" at its end.
[[nodiscard]] std::string_view trim_trailing_slashes(std::string_view base);

// percent_encode: every byte but ASCII letters, digits, "-", ".", "_" and "~" as "%XX".
[[nodiscard]] std::string percent_encode(std::string_view text);

// encode_path_segment: percent_encode, with "." and ".." encoded too, so the text stays one
// segment of the path whatever it holds.
[[nodiscard]] std::string encode_path_segment(std::string_view text);

// Origin: scheme, host and port of a URL (the port filled in from the scheme when absent).
struct Origin {
    std::string scheme, host, port;
    friend bool operator==(const Origin&, const Origin&) = default;
};

// allowed_origin: the URL's origin when the updater may connect to it, else the reason.
[[nodiscard]] UpdateResult<Origin> allowed_origin(const std::string& url);

}  // namespace quillmark_lib::update

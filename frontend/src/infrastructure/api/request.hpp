// request: the shape every endpoint module builds before anything is sent, so that the
// request for given inputs is a pure value that tests compare.
#pragma once

#include <string>
#include <string_view>

namespace quillmark_ui::infrastructure::api {

// JsonRequest: where a JSON body goes and the body itself (keys in the endpoint's order).
struct JsonRequest {
    std::string url;
    std::string body;
};

// join_url: the base URL without trailing "/" followed by the path.
inline std::string join_url(std::string_view base, std::string_view path) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    return std::string(base) + std::string(path);
}

}  // namespace quillmark_ui::infrastructure::api

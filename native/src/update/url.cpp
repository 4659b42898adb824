// update::url: encoding by bytes, and the origin read with libcurl's own URL parser so that
// the rule judges the URL exactly as the transfer will use it.
#include "update/url.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>

#include <fmt/format.h>

namespace quillmark_lib::update {
namespace {

// Builds safe pieces of URLs and decides whether a URL may be contacted. The encoding functions
// work byte by byte on this character set, while allowed_origin has libcurl split the URL, takes
// scheme, host and port through part, and applies the https-or-loopback rule to them.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

struct UrlFree {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct TextFree {
    void operator()(char* p) const { curl_free(p); }
};

UpdateResult<std::string> part(CURLU* u, CURLUPart which, unsigned flags) {
    char* raw = nullptr;
    if (CURLUcode rc = curl_url_get(u, which, &raw, flags); rc != CURLUE_OK)
        return tl::make_unexpected(std::string(curl_url_strerror(rc)));
    // libcurl allocated raw; owning it before the copy frees it even if building the string
    // throws.
    std::unique_ptr<char, TextFree> owned(raw);
    return std::string(raw);
}

bool is_loopback(const std::string& host) {
    // libcurl keeps the brackets around an IPv6 host, so they are part of the comparison.
    if (host == "localhost" || host == "[::1]") return true;
    in_addr v4{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace

std::string_view trim_trailing_slashes(std::string_view base) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    return base;
}

std::string percent_encode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Formatting needs the byte as 0 to 255: "é" in UTF-8 becomes "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c))
            out += ch;
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

std::string encode_path_segment(std::string_view text) {
    // Dots are unreserved, so percent_encode would leave these two texts unchanged.
    if (text == "." || text == "..") return text.size() == 1 ? "%2E" : "%2E%2E";
    return percent_encode(text);
}

UpdateResult<Origin> allowed_origin(const std::string& url) {
    std::unique_ptr<CURLU, UrlFree> u(curl_url());
    if (!u) return tl::make_unexpected(std::string("out of memory"));
    // With flags 0 no scheme is guessed, so "host/path" is refused here.
    if (CURLUcode rc = curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK)
        return tl::make_unexpected(fmt::format("invalid URL: {}", curl_url_strerror(rc)));
    auto scheme = part(u.get(), CURLUPART_SCHEME, 0);
    auto host = part(u.get(), CURLUPART_HOST, 0);
    auto port = part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return tl::make_unexpected(fmt::format("invalid URL: {}", url));
    Origin origin{*scheme, *host, *port};
    if (origin.scheme == "https" || (origin.scheme == "http" && is_loopback(origin.host))) return origin;
    return tl::make_unexpected(fmt::format(
        "URL not allowed: only https is used (plain http only to the loopback address): {}", url));
}

}  // namespace quillmark_lib::update

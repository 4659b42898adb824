// update::http_client: redirects are followed here, hop by hop, rather than by libcurl, which
// would repeat custom headers to whatever host a redirect names.
#include "update/http_client.hpp"

#include <curl/curl.h>

#include <memory>
#include <optional>

#include "update/url.hpp"

namespace quillmark_lib::update {
namespace {

// Performs a GET through libcurl and passes the body of a 2xx answer to the caller's sink.
// HttpClient::get runs one transfer per hop and follows redirects itself, checking every new URL
// with allowed_origin before requesting it. The callbacks on_header and on_body share a Hop with
// the loop, which reads its flags after a failed transfer to tell a refused piece, a missing
// answer and a broken body apart. All hops draw on one deadline and one curl handle.
struct HeaderListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Hop {
    CURL* curl = nullptr;
    const BodySink* sink = nullptr;
    bool headers_done = false;  // the current answer's header block has ended
    bool stopped = false;       // the sink refused a piece
};

// Each answer's header block begins with an "HTTP/" line and ends with a blank one. An interim 100
// sets the flag at its blank line and the next status line clears it, so a connection lost between
// the two still counts as no response.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* hop = static_cast<Hop*>(user);
    const std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0)
        hop->headers_done = false;  // an interim answer may come first
    else if (line == "\r\n" || line == "\n")
        hop->headers_done = true;
    return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* hop = static_cast<Hop*>(user);
    long status = 0;
    curl_easy_getinfo(hop->curl, CURLINFO_RESPONSE_CODE, &status);
    // Claiming the full size for a dropped body lets the transfer end normally, so its status can
    // still be returned.
    if (status < 200 || status > 299) return size * count;  // redirect and error bodies are dropped
    if (!(*hop->sink)(std::string_view(data, size * count))) {
        hop->stopped = true;
        // Any count other than the size offered makes libcurl abort the transfer; stopped marks
        // that the sink caused it.
        return 0;
    }
    return size * count;
}

bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpFailure no_response(std::string message) {
    return HttpFailure{false, std::move(message)};
}

void init_curl_once() {
    // A function-local static is initialized once even when several threads make their first
    // client together.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

}  // namespace

HttpClient::HttpClient() {
    init_curl_once();
    curl_ = curl_easy_init();
}

HttpClient::~HttpClient() {
    if (curl_) curl_easy_cleanup(curl_);
}

GetResult HttpClient::get(const HttpGet& request, const BodySink& body) {
    using clock = std::chrono::steady_clock;
    if (!curl_) return tl::make_unexpected(no_response("could not create the HTTP client"));
    // The explicit length 3 keeps the NUL in the set. A line break in the value would end the
    // header and begin another, and a NUL would cut it short at c_str().
    if (request.api_key.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return tl::make_unexpected(
            no_response("the X-Api-Key header value cannot be sent: it holds a line break"));
    // c_str() would end at the NUL, so libcurl would request a shorter URL than the one checked.
    if (request.url.find('\0') != std::string::npos)
        return tl::make_unexpected(no_response("invalid URL: it holds a NUL byte"));
    auto first = allowed_origin(request.url);
    if (!first) return tl::make_unexpected(no_response(first.error()));

    const auto deadline = clock::now() + request.time_limit;
    std::string url = request.url;
    Origin origin = *first;
    for (int redirects = 0;; ++redirects) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        // Each hop gets what the earlier ones left: with a 30 s limit and 12 s spent, the next has
        // 18000 ms. Zero must not reach CURLOPT_TIMEOUT_MS, where it means no limit.
        if (left.count() <= 0) return tl::make_unexpected(no_response("operation timed out"));

        // Also clears the previous hop's header list; otherwise the key would go along to a
        // foreign host.
        curl_easy_reset(curl_);  // keeps the connection and name caches
        char error[CURL_ERROR_SIZE] = {};
        Hop hop{curl_, &body};
        // libcurl does not copy the list, so it has to live until the transfer is over.
        std::unique_ptr<curl_slist, HeaderListFree> headers;
        // Compared with the first origin, not the previous hop's, so a redirect chain that returns
        // to it carries the key again.
        if (origin == *first) {
            // "Name;" is libcurl's way to send a header with an empty value.
            const std::string line =
                request.api_key.empty() ? std::string("X-Api-Key;") : "X-Api-Key: " + request.api_key;
            headers.reset(curl_slist_append(nullptr, line.c_str()));
            if (!headers) return tl::make_unexpected(no_response("out of memory"));
        }
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, on_header);
        curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &hop);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, on_body);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &hop);
        if (headers) curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers.get());

        const CURLcode rc = curl_easy_perform(curl_);
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        const std::string message = error[0] ? std::string(error) : std::string(curl_easy_strerror(rc));
        if (rc != CURLE_OK) {
            if (hop.stopped) return tl::make_unexpected(HttpFailure{true, {}});
            // The order matters: without a finished header block the status is not a complete
            // answer. After one, a broken 2xx body is a failure, while a 500 whose body broke off
            // is returned as 500.
            if (!hop.headers_done) return tl::make_unexpected(no_response(message));
            if (status >= 200 && status <= 299) return tl::make_unexpected(HttpFailure{true, message});
            // An error answer that broke off is still that answer.
        }
        char* location = nullptr;
        // A redirect status without a target to follow is handed back as the final status.
        if (!is_redirect(status) || curl_easy_getinfo(curl_, CURLINFO_REDIRECT_URL, &location) != CURLE_OK ||
            !location)
            return status;
        // Tested before following: ten redirects are followed, and an eleventh redirect answer
        // fails, so at most eleven requests go out.
        if (redirects == max_redirects) return tl::make_unexpected(no_response("too many redirects"));
        // The string belongs to the curl handle, so it is copied before the handle is used again.
        url = location;
        auto next = allowed_origin(url);
        if (!next) return tl::make_unexpected(no_response("redirect refused: " + next.error()));
        origin = *next;
    }
}

}  // namespace quillmark_lib::update

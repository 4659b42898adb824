// http_client: the six requests through which the front end talks to the shop's server.
//
// Every request carries the browser's credentials (the session cookie) and, in token
// mode with a stored token, the access-token header; both are read afresh per request.
// The transport (the browser's fetch in the page, a fake in tests) only moves bytes; the
// status rules and the time limit live here. Only `post_json_raw` has a time limit, and
// its expiry abandons the answer without cancelling the request.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "core/error.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::infrastructure::api::http_client {

using core::PosError;
using core::Result;

// FormData: a browser form-data object (files included), opaque to the native side.
struct FormData {
    std::shared_ptr<void> browser_object;
};

// HttpRequest: what the transport sends.
struct HttpRequest {
    std::string method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order added
    std::optional<std::string> body;                           // JSON text
    std::optional<FormData> form;                              // multipart body instead
    bool credentials_include = true;

    // header: the first header of that name (ASCII case ignored), or none.
    std::optional<std::string> header(std::string_view name) const;
};

// TransportAnswer: status, headers (names lower-cased, a later one replaces an earlier
// one) and the body text, or the text of why the body could not be read.
struct TransportAnswer {
    std::uint16_t status = 0;
    std::map<std::string, std::string> headers;
    core::TextResult<std::string> body = std::string();
};

// Transport: sends one request; fails with the browser's text when nothing came back.
class Transport {
public:
    virtual ~Transport() = default;
    virtual Task<core::TextResult<TransportAnswer>> send(HttpRequest request) = 0;
};

// Timer: a wait on the page's timers.
class Timer {
public:
    virtual ~Timer() = default;
    virtual Task<void> sleep(std::uint32_t milliseconds) = 0;
};

// ApiEnv: what every request of the server API reads: the transport and timers, the
// server base URL (`config::bff_base_url`), the token mode and the stored token, and the
// clock in milliseconds since 1970. `report_reach`, when set, hears after every request
// whether the shop answered (any status) or nothing came back (no connection, the limit).
struct ApiEnv {
    std::shared_ptr<Transport> transport;
    std::shared_ptr<Timer> timer;
    toolkit::Fn<std::string()> base_url;
    toolkit::Fn<bool()> send_access_token;
    toolkit::Fn<std::optional<std::string>()> access_token;
    toolkit::Fn<std::int64_t()> now_unix_ms;
    toolkit::Fn<void(bool)> report_reach;
};

// HttpResponse: the answer of the raw variants.
struct HttpResponse {
    std::uint16_t status = 0;
    std::string body;
    std::map<std::string, std::string> headers;

    std::optional<std::string> header(std::string_view name) const;
};

inline constexpr std::uint32_t raw_post_timeout_ms = 60000;
inline constexpr std::string_view access_token_header = "X-Pos-Access-Token";

// with_pos_auth: adds the access-token header when token mode is on and a token is stored.
HttpRequest with_pos_auth(const ApiEnv& env, HttpRequest request);
// timeout_text: the network text of a time limit reached.
std::string timeout_text(std::uint32_t milliseconds);
// with_timeout: the operation's answer, or the time-limit error when the timer fires first.
Task<Result<HttpResponse>> with_timeout(std::shared_ptr<Timer> timer, std::uint32_t milliseconds,
                                        Task<Result<HttpResponse>> operation);

// map_text_answer: the status rules of the two variants with full mapping.
Result<std::string> map_text_answer(const TransportAnswer& answer);
// to_response: a raw variant's answer (an unreadable body counts as empty).
HttpResponse to_response(TransportAnswer answer);

Task<Result<std::string>> get_text_credentials(const ApiEnv& env, std::string url);
Task<Result<HttpResponse>> get_conditional(const ApiEnv& env, std::string url,
                                           std::optional<std::string> etag, bool no_cache);
Task<Result<std::string>> post_json_credentials(const ApiEnv& env, std::string url, std::string body);
Task<Result<HttpResponse>> post_form_credentials(const ApiEnv& env, std::string url, FormData form);
Task<Result<HttpResponse>> post_json_raw(const ApiEnv& env, std::string url, std::string body);
Task<Result<HttpResponse>> put_json_raw(const ApiEnv& env, std::string url, std::string body);

// fetch_transport and page_timer: the browser's (web build only).
std::shared_ptr<Transport> fetch_transport();
std::shared_ptr<Timer> page_timer();

}  // namespace quillmark_ui::infrastructure::api::http_client

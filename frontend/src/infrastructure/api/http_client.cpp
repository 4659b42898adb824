// http_client: request building, status rules and the time limit (see http_client.hpp).
#include "infrastructure/api/http_client.hpp"
#include "core/ascii.hpp"

#include <fmt/format.h>

namespace quillmark_ui::infrastructure::api::http_client {

namespace {

// Builds requests for the shop's server, sends them through a Transport and turns the answers into
// results. Each public call assembles its request with start, which adds the access token, before
// a coroutine takes over; send_mapped or send_raw then awaits the transport, and reported tells
// the environment whether the shop answered. The text calls turn every status outside 200 to 299
// into an error, while the raw calls hand the status back for the caller to judge, apart from the
// 401 rule in get_conditional. The coroutines own what they use, so the ApiEnv reference is needed
// only until the call returns.
bool iequals(std::string_view a, std::string_view b) {
    return core::ascii::iequals(a, b);
}

// Runs when the request is made, not when its task is awaited, so the token sent is the one stored
// at that moment.
HttpRequest start(const ApiEnv& env, std::string method, std::string url) {
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request = with_pos_auth(env, std::move(request));
    request.credentials_include = true;
    return request;
}

HttpRequest json_request(const ApiEnv& env, std::string method, std::string url, std::string body) {
    HttpRequest request = start(env, std::move(method), std::move(url));
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = std::move(body);
    return request;
}

// Any status counts as success here; only a transport failure becomes an error. The pointer is
// taken by value so that the coroutine keeps the transport alive across the await.
Task<Result<HttpResponse>> send_raw(std::shared_ptr<Transport> transport, HttpRequest request) {
    auto sending = transport->send(std::move(request));
    auto answer = co_await std::move(sending);
    if (!answer) co_return tl::unexpected(PosError::network(std::move(answer).error()));
    co_return to_response(std::move(*answer));
}

Task<Result<std::string>> send_mapped(std::shared_ptr<Transport> transport, HttpRequest request) {
    auto sending = transport->send(std::move(request));
    auto answer = co_await std::move(sending);
    if (!answer) co_return tl::unexpected(PosError::network(std::move(answer).error()));
    co_return map_text_answer(*answer);
}

// Has no success path: once the sleep ends it yields a network error, typed like the operation it
// races in with_timeout.
Task<Result<HttpResponse>> time_limit(std::shared_ptr<Timer> timer, std::uint32_t milliseconds) {
    auto waiting = timer->sleep(milliseconds);
    co_await std::move(waiting);
    co_return tl::unexpected(PosError::network(timeout_text(milliseconds)));
}

// reported: the request's answer, after telling `report` whether the shop answered. A body
// that broke off counts as no answer, as the network error it is.
template <class T>
Task<Result<T>> reported(toolkit::Fn<void(bool)> report, Task<Result<T>> request) {
    auto result = co_await std::move(request);
    // A 401 or a 500 still counts as reached; only the Network kind reports false.
    if (report) report(result || result.error().kind() != PosError::Kind::Network);
    co_return result;
}

}  // namespace

std::optional<std::string> HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (iequals(key, name)) return value;
    return std::nullopt;
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    // Lower-casing the asked name is enough because the transport stores its keys lower-cased:
    // "ETag" is looked up as "etag".
    auto it = headers.find(core::ascii::lower(name));
    if (it == headers.end()) return std::nullopt;
    return it->second;
}

HttpRequest with_pos_auth(const ApiEnv& env, HttpRequest request) {
    // The callbacks may be unset, so each is tested before it is called. With token mode off the
    // stored token is not read at all.
    if (!env.send_access_token || !env.send_access_token()) return request;
    if (!env.access_token) return request;
    if (auto token = env.access_token())
        request.headers.emplace_back(std::string(access_token_header), *token);
    return request;
}

// Whole seconds, rounded down: 60000 gives 60 and 1500 gives 1.
std::string timeout_text(std::uint32_t milliseconds) {
    return fmt::format("La solicitud tardó más de {} s. Revisa tu conexión e inténtalo de nuevo.",
                       milliseconds / 1000);
}

Task<Result<HttpResponse>> with_timeout(std::shared_ptr<Timer> timer, std::uint32_t milliseconds,
                                        Task<Result<HttpResponse>> operation) {
    return task::first_of(std::move(operation), time_limit(std::move(timer), milliseconds));
}

Result<std::string> map_text_answer(const TransportAnswer& answer) {
    // Must come before the general http case at the end, which would otherwise take 401 as an
    // ordinary status.
    if (answer.status == 401) return tl::unexpected(PosError::unauthorized());
    if (answer.status >= 200 && answer.status <= 299) {
        // With a success status the text is the whole result, so failing to read it is a network
        // error. On an error status the status still counts, and an unreadable body just becomes
        // empty text.
        if (!answer.body) return tl::unexpected(PosError::network(answer.body.error()));
        return *answer.body;
    }
    return tl::unexpected(PosError::http(answer.status, answer.body ? *answer.body : std::string()));
}

HttpResponse to_response(TransportAnswer answer) {
    HttpResponse response;
    response.status = answer.status;
    response.headers = std::move(answer.headers);
    if (answer.body) response.body = std::move(*answer.body);
    return response;
}

Task<Result<std::string>> get_text_credentials(const ApiEnv& env, std::string url) {
    return reported(env.report_reach, send_mapped(env.transport, start(env, "GET", std::move(url))));
}

Task<Result<HttpResponse>> get_conditional(const ApiEnv& env, std::string url,
                                           std::optional<std::string> etag, bool no_cache) {
    HttpRequest request = start(env, "GET", std::move(url));
    if (etag) request.headers.emplace_back("If-None-Match", *etag);
    if (no_cache) {
        request.headers.emplace_back("Cache-Control", "no-cache");
        request.headers.emplace_back("Pragma", "no-cache");
    }
    auto transport = env.transport;
    // The lambda captures nothing and gets the transport and request as parameters, which live in
    // the coroutine frame; captures would die with the temporary lambda.
    return reported(env.report_reach,
                    [](std::shared_ptr<Transport> t, HttpRequest r) -> Task<Result<HttpResponse>> {
                        auto sending = send_raw(std::move(t), std::move(r));
                        auto response = co_await std::move(sending);
                        if (!response) co_return response;
                        if (response->status == 401) co_return tl::unexpected(PosError::unauthorized());
                        // A 304 tells the caller to use the copy it already holds, so the body is
                        // always empty then.
                        if (response->status == 304) response->body.clear();
                        co_return response;
                    }(std::move(transport), std::move(request)));
}

Task<Result<std::string>> post_json_credentials(const ApiEnv& env, std::string url, std::string body) {
    return reported(env.report_reach,
                    send_mapped(env.transport, json_request(env, "POST", std::move(url), std::move(body))));
}

Task<Result<HttpResponse>> post_form_credentials(const ApiEnv& env, std::string url, FormData form) {
    HttpRequest request = start(env, "POST", std::move(url));
    // No Content-Type is set here: the browser writes the multipart one itself, with the boundary
    // it chose.
    request.form = std::move(form);
    return reported(env.report_reach, send_raw(env.transport, std::move(request)));
}

Task<Result<HttpResponse>> post_json_raw(const ApiEnv& env, std::string url, std::string body) {
    // The time limit sits inside reported, so an expired wait is a network error and is reported
    // as the shop not answering.
    return reported(
        env.report_reach,
        with_timeout(env.timer, raw_post_timeout_ms,
                     send_raw(env.transport, json_request(env, "POST", std::move(url), std::move(body)))));
}

// Error statuses, 401 included, come back as ordinary responses, so the caller must check the
// status.
Task<Result<HttpResponse>> put_json_raw(const ApiEnv& env, std::string url, std::string body) {
    return reported(env.report_reach,
                    send_raw(env.transport, json_request(env, "PUT", std::move(url), std::move(body))));
}

}  // namespace quillmark_ui::infrastructure::api::http_client

// answer: the shared reading rules of the back-office requests: the server address check,
// decoding a 2xx body into a record, and the lists that an empty body leaves empty.
// Invariant: a body that does not decode is always the invalid-response error with the
// decoder's own text; a client failure passes through untouched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/record.hpp"
#include "core/text.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::answer {

using core::PosError;
using core::Result;

// need_base: the URL of `path` on the server, or the plain-message error `missing` when
// the server address is not configured (then nothing is sent).
inline Result<std::string> need_base(std::string_view base_url, std::string_view path,
                                     std::string_view missing) {
    if (base_url.empty()) return tl::unexpected(PosError::message(std::string(missing)));
    return join_url(base_url, path);
}

// cut_bytes: at most `max_bytes` bytes of UTF-8 text, never ending inside a character.
inline std::string_view cut_bytes(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    std::size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// decode: the body (as received) read as T.
template <class T>
Result<T> decode(std::string_view body) {
    auto value = core::record::from_json<T>(body);
    if (!value) return tl::unexpected(PosError::invalid_response(std::move(value).error()));
    return std::move(*value);
}

// decode_answer: a client answer read as T, client failures passed on.
template <class T>
Result<T> decode_answer(const Result<std::string>& answer) {
    QM_TRY_VOID(answer);
    return decode<T>(*answer);
}

// decode_list_or_empty: an answer read as a list; a blank body is the empty list.
template <class T>
Result<std::vector<T>> decode_list_or_empty(const Result<std::string>& answer) {
    QM_TRY_VOID(answer);
    if (core::text::trim(*answer).empty()) return std::vector<T>{};
    return decode<std::vector<T>>(*answer);
}

// Reader: how one endpoint reads the client's answer.
template <class T>
using Reader = Result<T> (*)(const Result<std::string>&);

// get_then / post_then: send the built request (nothing when building failed) through the
// status-mapping client and read its answer.
template <class T>
Task<Result<T>> get_then(http_client::ApiEnv env, Result<std::string> url, Reader<T> read) {
    QM_CO_TRY_VOID(url);
    co_return read(co_await http_client::get_text_credentials(env, std::move(*url)));
}

template <class T>
Task<Result<T>> post_then(http_client::ApiEnv env, Result<JsonRequest> request, Reader<T> read) {
    QM_CO_TRY_VOID(request);
    co_return read(
        co_await http_client::post_json_credentials(env, std::move(request->url), std::move(request->body)));
}

}  // namespace quillmark_ui::infrastructure::api::answer

// update::http_client: the updater's GET over libcurl, one handle per command call so that
// its attempts share connections.
//
// Invariants: every URL of the exchange, redirects included, passes allowed_origin; the
// X-Api-Key header goes only to the origin of the requested URL, never to the host a
// redirect points at; neither the key nor the exchange is logged. Only a 2xx answer's body
// reaches the caller, piece by piece as it arrives, so nothing has to fit in memory.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "common/result/result.hpp"

typedef void CURL;

namespace quillmark_lib::update {

struct HttpGet {
    std::string url;
    std::string api_key;                   // sent unchanged as X-Api-Key
    std::chrono::milliseconds time_limit;  // for the whole exchange, body included
};

struct HttpFailure {
    bool during_body = false;  // a 2xx answer had arrived and its body could not be read
    std::string message;       // the client's own wording; empty when the sink stopped it
};

// GetResult: the final status of a request, or why no answer came.
using GetResult = common::result::Result<long, HttpFailure>;

// BodySink: takes the next piece of a 2xx body; answering false stops the transfer.
using BodySink = std::function<bool(std::string_view)>;

inline constexpr int max_redirects = 10;

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // get: the final status once the answer (and, for 2xx, its whole body) has arrived.
    [[nodiscard]] GetResult get(const HttpGet& request, const BodySink& body);

private:
    CURL* curl_;
};

}  // namespace quillmark_lib::update

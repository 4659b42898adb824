// http_client_web: the browser's fetch as the transport, and the page's timers. The
// whole exchange (send, headers, body text) runs in one JS async function that never
// throws into C++: a failure to send rejects with the browser's text, an unreadable body
// is reported beside the status.
// The EM_JS bodies below are JavaScript, which clang-format mangles.
// clang-format off
#include <emscripten.h>
#include <emscripten/val.h>

#include <chrono>

#include "infrastructure/api/http_client.hpp"
#include "toolkit/async/promise.hpp"
#include "toolkit/async/timers.hpp"

using emscripten::EM_VAL;
using emscripten::val;

EM_JS(EM_VAL, qm_fetch_js, (EM_VAL request_handle), {
    var q = Emval.toValue(request_handle);
    return Emval.toHandle((async function() {
        var init = {method: q.method, credentials: q.credentials, headers: new Headers()};
        try {
            for (var i = 0; i < q.headers.length; i++) init.headers.append(q.headers[i][0], q.headers[i][1]);
            if (q.form !== undefined) init.body = q.form;
            else if (q.body !== undefined) init.body = q.body;
        } catch (e) {
            throw String(e && e.message ? e.message : e);
        }
        var response;
        try {
            response = await fetch(q.url, init);
        } catch (e) {
            throw String(e && e.message ? e.message : e);
        }
        var headers = [];
        response.headers.forEach(function(value, name) { headers.push([name.toLowerCase(), value]); });
        var out = {status: response.status, headers: headers};
        try {
            out.body = await response.text();
        } catch (e) {
            out.bodyError = String(e && e.message ? e.message : e);
        }
        return out;
    })());
});

// The body is written straight into the string that keeps it: a catalogue's megabytes are
// in the module once, not twice as a conversion through a temporary buffer would have them.
EM_JS(std::size_t, qm_utf8_length_js, (EM_VAL text), {
    return lengthBytesUTF8(Emval.toValue(text));
});
EM_JS(void, qm_utf8_write_js, (EM_VAL text, char* out, std::size_t room), {
    stringToUTF8(Emval.toValue(text), out, room);
});

namespace quillmark_ui::infrastructure::api::http_client {

namespace {

class FetchTransport final : public Transport {
public:
    Task<core::TextResult<TransportAnswer>> send(HttpRequest request) override {
        val q = val::object();
        q.set("method", request.method);
        q.set("url", request.url);
        q.set("credentials", request.credentials_include ? std::string("include") : std::string("same-origin"));
        val headers = val::array();
        for (const auto& [name, value] : request.headers) {
            val pair = val::array();
            pair.call<void>("push", name);
            pair.call<void>("push", value);
            headers.call<void>("push", pair);
        }
        q.set("headers", headers);
        if (request.form && request.form->browser_object)
            q.set("form", *static_cast<val*>(request.form->browser_object.get()));
        else if (request.body)
            q.set("body", *request.body);
        val promise = val::take_ownership(qm_fetch_js(q.as_handle()));
        auto settled = co_await toolkit::async::await_promise(promise);
        if (!settled) {
            val reason = settled.error();
            co_return tl::unexpected(reason.isString() ? reason.as<std::string>() : std::string("fetch failed"));
        }
        const val& r = *settled;
        TransportAnswer answer;
        answer.status = static_cast<std::uint16_t>(r["status"].as<int>());
        val list = r["headers"];
        const int count = list["length"].as<int>();
        for (int i = 0; i < count; ++i)
            answer.headers[list[i][0].as<std::string>()] = list[i][1].as<std::string>();
        if (val text = r["body"]; text.isString()) {
            std::string body(qm_utf8_length_js(text.as_handle()), '\0');
            qm_utf8_write_js(text.as_handle(), body.data(), body.size() + 1);  // and its terminator
            answer.body = std::move(body);
        } else {
            answer.body = tl::unexpected(r["bodyError"].isString() ? r["bodyError"].as<std::string>() : std::string());
        }
        co_return answer;
    }
};

class PageTimer final : public Timer {
public:
    Task<void> sleep(std::uint32_t milliseconds) override {
        co_await toolkit::async::sleep(std::chrono::milliseconds(milliseconds));
    }
};

}  // namespace

std::shared_ptr<Transport> fetch_transport() {
    static auto transport = std::make_shared<FetchTransport>();
    return transport;
}

std::shared_ptr<Timer> page_timer() {
    static auto timer = std::make_shared<PageTimer>();
    return timer;
}

}  // namespace quillmark_ui::infrastructure::api::http_client
// clang-format on

// promise_web: the id table between JS promise callbacks and waiting tasks.
// The EM_JS bodies below are JavaScript, which clang-format mangles.
// clang-format off
#include "toolkit/async/promise.hpp"

#include <emscripten.h>
#include <emscripten/bind.h>

#include <unordered_map>

// Suspending stores the awaiter under a fresh id and gives JavaScript only that number; the
// outcome comes back with the id, and the table leads it to the coroutine to resume. An awaiter
// destroyed first takes its entry out, so a late callback finds nothing and returns.
EM_JS(void, toolkit_promise_then_js, (emscripten::EM_VAL handle, double id), {
    var p = Emval.toValue(handle);
    Promise.resolve(p).then(
        function(v) { Module['toolkit_promise_settle'](id, true, v); },
        function(e) { Module['toolkit_promise_settle'](id, false, e); });
});

namespace toolkit::async {

namespace {
std::unordered_map<double, PromiseAwaiter*>& waiting() {
    static std::unordered_map<double, PromiseAwaiter*> table;
    return table;
}
// A double crosses to JavaScript as a plain number and counts exactly up to 2^53.
double g_next_id = 1;

void toolkit_promise_settle(double id, bool ok, emscripten::val value) {
    auto it = waiting().find(id);
    if (it == waiting().end()) return;
    PromiseAwaiter* awaiter = it->second;
    // Erased before settling: the resumed coroutine may await another promise, and that insertion
    // could invalidate `it`.
    waiting().erase(it);
    awaiter->settle(ok, std::move(value));
}
}  // namespace

PromiseAwaiter::~PromiseAwaiter() {
    if (pending_) waiting().erase(id_);
}

void PromiseAwaiter::await_suspend(coro::coroutine_handle<> h) {
    waiter_ = h;
    id_ = g_next_id++;
    pending_ = true;
    waiting().emplace(id_, this);
    toolkit_promise_then_js(promise_.as_handle(), id_);
}

void PromiseAwaiter::settle(bool ok, emscripten::val value) {
    pending_ = false;
    ok_ = ok;
    value_.emplace(std::move(value));
    // Must stay last: the resumed coroutine may destroy this awaiter.
    waiter_.resume();
}

PromiseResult PromiseAwaiter::await_resume() {
    // A rejection comes out as an error value, not an exception.
    if (ok_) return PromiseResult(std::move(*value_));
    return tl::unexpected(std::move(*value_));
}

}  // namespace toolkit::async

EMSCRIPTEN_BINDINGS(toolkit_promise) {
    emscripten::function("toolkit_promise_settle", &toolkit::async::toolkit_promise_settle);
}
// clang-format on

// promise: awaiting a JS Promise from a task (WebAssembly only). The awaiter hands JS a
// callback id; the exported dispatcher finds the waiting task by that id and resumes it.
// Invariant: a promise that settles after its awaiter was destroyed finds no id and is
// ignored.
#pragma once

#ifdef __EMSCRIPTEN__
#include <emscripten/val.h>

#include <optional>

#include <tl/expected.hpp>

#include "common/result/result.hpp"
#include "toolkit/async/coro.hpp"

namespace toolkit::async {

// PromiseResult: the fulfilled value, or the rejection reason.
using PromiseResult = common::result::Result<emscripten::val, emscripten::val>;

class PromiseAwaiter {
public:
    explicit PromiseAwaiter(emscripten::val promise) : promise_(std::move(promise)) {}
    PromiseAwaiter(const PromiseAwaiter&) = delete;
    PromiseAwaiter& operator=(const PromiseAwaiter&) = delete;
    ~PromiseAwaiter();
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h);
    PromiseResult await_resume();

    // settle: called by the dispatcher.
    void settle(bool ok, emscripten::val value);

private:
    emscripten::val promise_;
    coro::coroutine_handle<> waiter_;
    double id_ = 0;
    bool pending_ = false;
    bool ok_ = false;
    std::optional<emscripten::val> value_;
};

// await_promise: `auto r = co_await await_promise(p);` (any thenable or plain value).
inline PromiseAwaiter await_promise(emscripten::val promise) {
    return PromiseAwaiter(std::move(promise));
}

}  // namespace toolkit::async
#endif

// A WebAssembly smoke program for the toolkit's browser backends, run under Node: the
// loop posts and times, a JS promise is awaited (resolved and rejected), and the page
// reads as having no window. Prints one line per check; "smoke ok" at the end.
#include <emscripten/val.h>

#include <cstdio>

#include "toolkit/async/async.hpp"
#include "toolkit/async/promise.hpp"
#include "toolkit/web/page.hpp"

using namespace toolkit::async;
using emscripten::val;

namespace {
Task<> run() {
    std::puts("started later");
    co_await sleep(std::chrono::milliseconds(5));
    std::puts("slept");
    auto ok = co_await await_promise(val::global("Promise").call<val>("resolve", val(42)));
    std::printf("resolved %d\n", ok ? ok->as<int>() : -1);
    auto bad = co_await await_promise(val::global("Promise").call<val>("reject", val(std::string("no"))));
    std::printf("rejected %s\n", bad ? "?" : bad.error().as<std::string>().c_str());
    auto limited = co_await with_time_limit(
        []() -> Task<int> {
            co_await sleep(std::chrono::milliseconds(50));
            co_return 1;
        }(),
        std::chrono::milliseconds(5));
    std::printf("time limit %s\n", limited ? "missed" : "hit");
    std::printf("window %s\n", toolkit::web::page().has_window() ? "yes" : "no");
    std::puts("smoke ok");
}
}  // namespace

int main() {
    spawn_local(run);
    std::puts("main returned");
    return 0;
}

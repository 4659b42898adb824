// coro: the one place that knows where the coroutine library lives. g++ 12 (libstdc++)
// has <coroutine>; clang 14's libc++ has only <experimental/coroutine>.
#pragma once

#if defined(_LIBCPP_VERSION) && __has_include(<experimental/coroutine>) && !defined(__cpp_lib_coroutine)
#include <experimental/coroutine>
// clang 14 warns at every coroutine that the experimental traits go away in LLVM 15; this
// header exists so that the move to <coroutine> happens here, so the warning is noise.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace toolkit::async::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace toolkit::async::coro
#else
#include <coroutine>
namespace toolkit::async::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace toolkit::async::coro
#endif

// coro: the one place that knows where the coroutine library lives. g++ 12 (libstdc++)
// has <coroutine>; clang 14's libc++ has only <experimental/coroutine>.
#pragma once

#if defined(_LIBCPP_VERSION) && __has_include(<experimental/coroutine>) && !defined(__cpp_lib_coroutine)
#include <experimental/coroutine>
namespace toolkit::async::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
using std::experimental::noop_coroutine;
}  // namespace toolkit::async::coro
#else
#include <coroutine>
namespace toolkit::async::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
using std::noop_coroutine;
}  // namespace toolkit::async::coro
#endif

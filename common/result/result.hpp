// result: the value-or-error type of both halves, and its one propagation macro family.
// Result<T, E> is a tl::expected that cannot be dropped: [[nodiscard]] sits on the type,
// so every function answering one is covered without marking each. A fallible step is one
// line: QM_TRY(expr) yields the value or returns the error from the enclosing function,
// QM_CO_TRY does the same from a coroutine; the _VOID forms are for steps whose value
// (if any) is not wanted. The error converts to the enclosing function's error type.
// An awaited step is QM_CO_AWAIT_TRY(name, task): a statement (g++ 12 stops with "internal
// compiler error: in gimplify_var_or_parm_decl" on a co_await inside a statement
// expression; clang 14 takes it) that names the task, awaits it, returns its error and
// otherwise declares `name` with the value; QM_CO_AWAIT_TRY_VOID(task) keeps no value.
// The try forms bind what they are given: a result held by name is checked in place (its
// error copied out), a temporary is moved from, so a guard on a parameter copies no value.
#pragma once

#include <type_traits>
#include <utility>

#include <tl/expected.hpp>

namespace common::result {

template <class T, class E>
class [[nodiscard]] Result : public tl::expected<T, E> {
public:
    using Base = tl::expected<T, E>;
    using Base::Base;
    Result() = default;
    // From a plain tl::expected (what map, and_then and older code answer).
    Result(Base base) : Base(std::move(base)) {}  // NOLINT(google-explicit-constructor)

    // Exact, so tl::expected's value comparison (which would take a whole Result as the
    // value) is never picked: equal when both hold equal values or equal errors.
    friend bool operator==(const Result& a, const Result& b) {
        if (a.has_value() != b.has_value()) return false;
        if (!a.has_value()) return a.error() == b.error();
        if constexpr (std::is_void_v<T>) {
            return true;
        } else {
            return *a == *b;
        }
    }
};

}  // namespace common::result

#define QM_TRY(...)                                                                                  \
    ({                                                                                               \
        auto&& qm_try_result_ = (__VA_ARGS__);                                                       \
        if (!qm_try_result_)                                                                         \
            return ::tl::unexpected(std::forward<decltype(qm_try_result_)>(qm_try_result_).error()); \
        std::forward<decltype(qm_try_result_)>(qm_try_result_).value();                              \
    })

#define QM_CO_TRY(...)                                                                                  \
    ({                                                                                                  \
        auto&& qm_try_result_ = (__VA_ARGS__);                                                          \
        if (!qm_try_result_)                                                                            \
            co_return ::tl::unexpected(std::forward<decltype(qm_try_result_)>(qm_try_result_).error()); \
        std::forward<decltype(qm_try_result_)>(qm_try_result_).value();                                 \
    })

#define QM_TRY_VOID(...)                                                                             \
    do {                                                                                             \
        auto&& qm_try_result_ = (__VA_ARGS__);                                                       \
        if (!qm_try_result_)                                                                         \
            return ::tl::unexpected(std::forward<decltype(qm_try_result_)>(qm_try_result_).error()); \
    } while (false)

#define QM_CO_TRY_VOID(...)                                                                             \
    do {                                                                                                \
        auto&& qm_try_result_ = (__VA_ARGS__);                                                          \
        if (!qm_try_result_)                                                                            \
            co_return ::tl::unexpected(std::forward<decltype(qm_try_result_)>(qm_try_result_).error()); \
    } while (false)

#define QM_CO_AWAIT_TRY(name, ...)                                                      \
    auto name##_task_ = (__VA_ARGS__);                                                  \
    auto name##_result_ = co_await std::move(name##_task_);                             \
    if (!name##_result_) co_return ::tl::unexpected(std::move(name##_result_).error()); \
    auto name = std::move(name##_result_).value()

#define QM_CO_AWAIT_TRY_VOID_AT(line, ...)                            \
    auto qm_task_##line##_ = (__VA_ARGS__);                           \
    auto qm_result_##line##_ = co_await std::move(qm_task_##line##_); \
    if (!qm_result_##line##_) co_return ::tl::unexpected(std::move(qm_result_##line##_).error())
#define QM_CO_AWAIT_TRY_VOID_LINE(line, ...) QM_CO_AWAIT_TRY_VOID_AT(line, __VA_ARGS__)
#define QM_CO_AWAIT_TRY_VOID(...) QM_CO_AWAIT_TRY_VOID_LINE(__LINE__, __VA_ARGS__)

// try: one-token error propagation for tl::expected, so error paths stay as short as the
// happy path. QM_TRY(expr) yields the value or returns the error from the enclosing
// function; QM_CO_TRY does the same from a coroutine.
#pragma once

#include <utility>

#include <tl/expected.hpp>

#define QM_TRY(...)                                                                      \
    ({                                                                                   \
        auto qm_try_result_ = (__VA_ARGS__);                                             \
        if (!qm_try_result_) return ::tl::unexpected(std::move(qm_try_result_).error()); \
        std::move(qm_try_result_).value();                                               \
    })

#define QM_CO_TRY(...)                                                                      \
    ({                                                                                      \
        auto qm_try_result_ = (__VA_ARGS__);                                                \
        if (!qm_try_result_) co_return ::tl::unexpected(std::move(qm_try_result_).error()); \
        std::move(qm_try_result_).value();                                                  \
    })

// update::attempts: the three tries of an update request and the pauses between them.
//
// After a failed try n (below the last) the pause is n x 2 s. A failure marked final ends the
// tries at once; otherwise the last try's failure is the answer.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include <tl/expected.hpp>

#include "common/result/result.hpp"

#include "update/update_result.hpp"

namespace quillmark_lib::update {

// Pause: waits the given time; the commands sleep, tests record.
using Pause = std::function<void(std::chrono::seconds)>;

inline constexpr int max_attempts = 3;

struct AttemptFailure {
    std::string message;
    bool final = false;  // no further try
};

template <typename T>
using AttemptResult = common::result::Result<T, AttemptFailure>;

inline AttemptFailure retry_with(std::string message) {
    return {std::move(message), false};
}
inline AttemptFailure stop_with(std::string message) {
    return {std::move(message), true};
}

// run_attempts: try(n) for n = 1, 2, 3 until one succeeds or fails finally.
template <typename T, typename Try>
UpdateResult<T> run_attempts(const Pause& pause, Try&& attempt) {
    for (int n = 1;; ++n) {
        AttemptResult<T> result = attempt(n);
        if (result) return std::move(*result);
        if (result.error().final || n == max_attempts)
            return tl::make_unexpected(std::move(result.error().message));
        pause(std::chrono::seconds(2 * n));
    }
}

}  // namespace quillmark_lib::update

// run_now: run a task whose fakes answer at once and hand back its result.
#pragma once

#include <cstdlib>

#include <gtest/gtest.h>

#include "infrastructure/task.hpp"

namespace fakes {

template <class T>
T run_now(quillmark_ui::infrastructure::Task<T> task) {
    auto done = quillmark_ui::infrastructure::task::start(std::move(task));
    if (!done.is_set()) {
        ADD_FAILURE() << "the task is still waiting";
        std::abort();
    }
    return done.await_resume();
}

}  // namespace fakes

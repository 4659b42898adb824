// task: the spawn machinery.
#include "toolkit/async/task.hpp"

namespace toolkit::async::detail {

// A spawned driver stays suspended until a posted job first resumes it. Dropping it destroys the
// frame at once if it has not started, otherwise from a later job. Both jobs check the shared
// state first, since the frame may be gone by then.
[[gnu::noinline]] void resume_out_of_line(coro::coroutine_handle<> h) {
    h.resume();
}

void FinalAwaiter::await_suspend(coro::coroutine_handle<>) noexcept {
    promise->leave();
    // While `starting` is set, the awaiter is still inside its await_suspend and goes on by itself
    // once it sees done(); resuming it here too would run it twice.
    if (promise->continuation && !promise->starting) resume_out_of_line(promise->continuation);
}

Driver drive_erased(toolkit::Fn<Task<void>()> fn) {
    auto task = fn();
    co_await std::move(task);
}

std::shared_ptr<SpawnState> spawn_state(Driver driver) {
    auto state = std::make_shared<SpawnState>();
    state->driver = driver.h;
    // Lets the driver's final_suspend clear the handle before the frame frees itself.
    driver.h.promise().state = state;
    event_loop().post([state] {
        if (state->started || state->finished || !state->driver) return;
        state->started = true;
        state->driver.resume();
    });
    return state;
}

void drop_spawned(const std::shared_ptr<SpawnState>& state) {
    if (!state->started && !state->finished && state->driver) {
        auto frame = std::exchange(state->driver, {});
        state->finished = true;
        frame.destroy();
        return;
    }
    // Destroy from a job of its own: by then the task is suspended, not running.
    event_loop().post([state] {
        if (state->finished || !state->driver) return;
        auto frame = std::exchange(state->driver, {});
        state->finished = true;
        frame.destroy();
    });
}

}  // namespace toolkit::async::detail

// quillmark_lib::runtime: the task runtime that runs command tasks off the main thread.
//
// One worker per logical processor for command tasks, and a separate pool for blocking
// work (file and network I/O of the updater). Created on first use and never destroyed, so
// a task still running at exit is abandoned rather than waited for.
#pragma once

#include <cstddef>
#include <functional>

namespace quillmark_lib::runtime {

inline constexpr std::size_t max_blocking_threads = 512;

// spawn: runs the task on a worker thread; never waits for it.
void spawn(std::function<void()> task);
// spawn_blocking: runs the task on the blocking pool.
void spawn_blocking(std::function<void()> task);
std::size_t worker_count();

}  // namespace quillmark_lib::runtime

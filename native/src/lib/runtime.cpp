// quillmark_lib::runtime: two asio thread pools, leaked on purpose (see the header).
#include "lib/runtime.hpp"

#include <algorithm>
#include <thread>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

namespace quillmark_lib::runtime {
namespace {

// Queues tasks on two lazily made thread pools, one sized to the processors and one larger for
// tasks that block.
std::size_t logical_processors() {
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

asio::thread_pool& workers() {
    // C++ initialises a local static once, even when several threads make the first call together.
    static auto* pool = new asio::thread_pool(logical_processors());
    return *pool;
}

asio::thread_pool& blocking() {
    // With 8 processors this gives min(512, 32) = 32 threads; the cap takes over above 128.
    static auto* pool = new asio::thread_pool(std::min(max_blocking_threads, 4 * logical_processors()));
    return *pool;
}

}  // namespace

void spawn(std::function<void()> task) {
    asio::post(workers(), std::move(task));
}
void spawn_blocking(std::function<void()> task) {
    asio::post(blocking(), std::move(task));
}
std::size_t worker_count() {
    return logical_processors();
}

}  // namespace quillmark_lib::runtime

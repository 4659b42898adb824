// sync_service: moves the sales of the local outbox to the shop's server. A background loop
// (one per page) runs a pass, waits 30 s from the end of that pass, and runs the next; a pass
// locks up to 5 pending sales and posts them one after the other. When the shop answers
// again after a request went unanswered, or the browser comes back online, the wait ends at
// once. The views use the same module for the immediate upload after an offline checkout,
// retries, discards, the queue of a shift and the counters of the status indicator.
//
// Invariant: a sale is only posted after the store's lock moved it pending -> syncing, and
// every sale a pass locked leaves syncing again (synced, failed, back to pending) unless a
// store write fails; a 401 releases the lock of the sales of its batch not yet posted.
// Uploading stays paused (`auth_status` Expired) until the next sign-in.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "application/app_env.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::sync_service {

using app_env::AppEnv;
using core::Result;
using core::Uuid;
using infrastructure::Task;
using infrastructure::storage::sale_store::OfflineSale;

inline constexpr std::uint32_t batch_size = 5;
inline constexpr std::chrono::milliseconds pass_interval{30000};
inline constexpr std::size_t rejected_body_max = 500;
inline constexpr std::size_t retry_message_max = 200;
inline constexpr std::size_t exhausted_error_max = 400;

// SyncService: stateless; every operation works on the environment's sale store, the
// session's expired flag and its upload counts.
struct SyncService {
    // start: the first call of the page spawns the loop (a status refresh, then a pass at
    // once and every 30 s after the end of the previous one); later calls do nothing.
    static void start(AppEnv env);
    // wake: ends the loop's pause now (the shop answers again, or the browser is back
    // online); during a pass, the next one follows without a pause. Nothing before start.
    static void wake();
    // tick: one pass; nothing while uploads are paused.
    static Task<void> tick(AppEnv env);
    // process_one: posts one locked sale and records the outcome; never fails.
    static Task<void> process_one(AppEnv env, OfflineSale sale);
    // bump_or_fail: counts a failed attempt, or fails the sale at its tenth.
    static Task<void> bump_or_fail(AppEnv env, OfflineSale sale, std::string error);
    static Task<void> refresh_status(AppEnv env);
    // refresh_status_inner: fails exhausted sales, then recounts; a failing count leaves
    // the status as it was.
    static Task<void> refresh_status_inner(AppEnv env);
    // try_flush_one: uploads the oldest pending sale (not necessarily the one just queued).
    static Task<Result<void>> try_flush_one(AppEnv env);
    static Task<Result<void>> retry_one(AppEnv env, Uuid local_id);
    // retry_all: requeues the shift's failed sales, then uploads one batch of the oldest
    // pending sales of any shift.
    static Task<Result<void>> retry_all(AppEnv env, Uuid shift_id);
    static Task<Result<void>> discard_failed(AppEnv env, Uuid local_id);
    // list_queue_for_shift: the shift's sales not yet synced, newest first.
    static Task<Result<std::vector<OfflineSale>>> list_queue_for_shift(AppEnv env, Uuid shift_id);
    // truncate: at most `max` characters, else the first `max` followed by "…".
    static std::string truncate(std::string_view text, std::size_t max);
    // log_warn: a warning line on the console (stderr is the console's warning channel).
    static void log_warn(std::string_view text);
};

}  // namespace quillmark_ui::application::sync_service

// sync_service: the upload loop and the queue operations of the views.
#include "application/sync_service.hpp"
#include "core/order.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "core/text.hpp"
#include "infrastructure/api/sales_api.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/dom/element.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"

namespace quillmark_ui::application::sync_service {

namespace sales_api = infrastructure::api::sales_api;
using infrastructure::storage::sale_store::max_attempts;
using infrastructure::storage::sale_store::OfflineSaleStatus;
using state::session_state::AuthStatus;
using state::session_state::SyncStatus;

namespace {

// Read untracked, so a caller running inside an effect does not start to depend on the sign-in
// state.
bool uploads_paused(const AppEnv& env) {
    return env.ctx.session.auth_status().get_untracked() == AuthStatus::Expired;
}

// Fits a store count into the status field: -1 gives 0, and 5000000000 gives 4294967295 instead of
// wrapping round.
std::uint32_t clamp_count(std::int64_t n) {
    if (n <= 0) return 0;
    return static_cast<std::uint32_t>(std::min<std::int64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

// upload_batch: posts the locked sales in order; once a 401 pauses uploads, the sales not
// yet posted go back to pending at once rather than staying syncing until the next start.
Task<void> upload_batch(AppEnv env, std::vector<OfflineSale> batch) {
    for (std::size_t i = 0; i < batch.size(); ++i) {
        auto posting = SyncService::process_one(env, batch[i]);
        co_await std::move(posting);
        // Checked after each post because process_one is what marks the session expired. If the
        // second of five sales gets a 401, process_one releases that one and the loop below
        // releases the third to fifth.
        if (!uploads_paused(env)) continue;
        for (std::size_t rest = i + 1; rest < batch.size(); ++rest) {
            auto release = env.sale_store->release_lock(batch[rest].local_id);
            (void)co_await std::move(release);
        }
        break;
    }
}

// Pacer: the loop's pause between passes, which a wake ends early. A wake while a pass runs
// makes the loop run the next pass without pausing, so a shop that came back mid-pass is
// not left waiting 30 s.
struct Pacer {
    // Holds a value only while the loop is pausing; wake uses that to choose between ending the
    // pause and setting woken.
    std::optional<infrastructure::task::Completion<bool>> pausing;
    toolkit::async::TimerId timer = 0;
    bool woken = false;
};

Pacer& pacer() {
    static Pacer p;
    return p;
}

Task<void> pause_between_passes() {
    auto& p = pacer();
    // Reading the flag also clears it, so several wakes during one pass skip a single pause.
    if (std::exchange(p.woken, false)) co_return;
    infrastructure::task::Completion<bool> next;
    // Copies of a Completion refer to the same wait, so setting the one in the timer or the one
    // stored here resumes the await below.
    p.pausing = next;
    p.timer = toolkit::async::event_loop().set_timer(pass_interval, [next] { next.set(true); });
    (void)co_await next;
    // After a wake the timer is still running and has to be stopped. Clearing pausing then makes a
    // wake during the next pass set woken instead.
    toolkit::async::event_loop().cancel_timer(p.timer);
    p.pausing.reset();
}

Task<void> run_loop(AppEnv env) {
    // Counts before the first pass, so the status shows the queue left from earlier without
    // waiting for uploads.
    auto first = SyncService::refresh_status_inner(env);
    co_await std::move(first);
    // Each pass is awaited to its end before the pause begins, so two passes of this loop do not
    // overlap.
    for (;;) {
        auto pass = SyncService::tick(env);
        co_await std::move(pass);
        auto pause = pause_between_passes();
        co_await std::move(pause);
    }
}

bool& page_loop_started() {
    static bool started = false;
    return started;
}

// watch_for_the_shop: wakes the loop when the shop answers again after a request went
// unanswered, and on the browser's online event. Lives as long as the page.
void watch_for_the_shop(const AppEnv& env) {
    // The static makes the root once and keeps the effect alive. was_reachable starts true, so a
    // shop reachable from the start causes no wake; the sequence true, false, true wakes once, at
    // the last step.
    static toolkit::reactive::Root root = toolkit::reactive::create_root([session = env.ctx.session] {
        toolkit::reactive::create_effect([session, was_reachable = std::make_shared<bool>(true)] {
            const bool reachable = session.shop_reachable().get();
            if (reachable && !*was_reachable) SyncService::wake();
            *was_reachable = reachable;
        });
        toolkit::dom::on_window("online", [](toolkit::dom::Event&) { SyncService::wake(); });
    });
}

}  // namespace

void SyncService::start(AppEnv env) {
    if (page_loop_started()) return;
    // Set before anything else starts, since wake ignores calls while it is false and a second
    // start must return early.
    page_loop_started() = true;
    watch_for_the_shop(env);
    toolkit::async::spawn_local([env = std::move(env)] { return run_loop(env); });
}

void SyncService::wake() {
    auto& p = pacer();
    if (!page_loop_started()) return;
    if (!p.pausing) {
        p.woken = true;
        return;
    }
    // From the loop's own job: a wake can come from inside an effect or a request's end.
    toolkit::async::event_loop().post([next = *p.pausing] { next.set(true); });
}

Task<void> SyncService::tick(AppEnv env) {
    if (uploads_paused(env)) co_return;
    auto locking = env.sale_store->lock_pending(batch_size);
    auto locked = co_await std::move(locking);
    // A failed lock ends this pass only; the loop pauses and tries again.
    if (!locked) {
        log_warn(fmt::format("lock_pending failed: {}", locked.error().display()));
        co_return;
    }
    if (!locked->empty()) {
        auto uploading = upload_batch(env, std::move(*locked));
        co_await std::move(uploading);
    }
    auto refresh = refresh_status_inner(env);
    co_await std::move(refresh);
}

// Expects a sale already locked as syncing, and moves it on by the outcome: synced, released on a
// 401, failed on a rejection, or handed to bump_or_fail. A post that returns an error instead of
// an outcome also counts as an attempt.
Task<void> SyncService::process_one(AppEnv env, OfflineSale sale) {
    auto& store = *env.sale_store;
    auto posting = sales_api::submit_sale(env.api, sale);
    auto result = co_await std::move(posting);
    if (!result) {
        auto bump = bump_or_fail(env, std::move(sale), result.error().display());
        co_await std::move(bump);
        co_return;
    }
    if (auto* synced = std::get_if<sales_api::outcome::Synced>(&*result)) {
        auto mark =
            store.mark_synced(sale.local_id, synced->invoice_id, synced->invoice_number, synced->seller_name);
        (void)co_await std::move(mark);
    } else if (std::holds_alternative<sales_api::outcome::Unauthorized>(*result)) {
        // Marks the session expired so that upload_batch stops after this sale. No attempt is
        // counted, as the sale itself was not refused.
        env.ctx.session.mark_auth_expired();
        auto release = store.release_lock(sale.local_id);
        (void)co_await std::move(release);
    } else if (auto* rejected = std::get_if<sales_api::outcome::Rejected>(&*result)) {
        // A rejection fails the sale at once, whatever attempts it has left; retry_one or
        // retry_all can requeue it.
        auto mark = store.mark_failed(
            sale.local_id,
            fmt::format("HTTP {}: {}", rejected->status, truncate(rejected->body, rejected_body_max)));
        (void)co_await std::move(mark);
    } else {
        const auto& retry = std::get<sales_api::outcome::Retryable>(*result);
        // Status 0 stands for no HTTP answer and gives the "Red:" text; a 503 with the message
        // "busy" gives "HTTP 503: busy".
        std::string error =
            retry.status == 0
                ? fmt::format("Red: {}", truncate(retry.message, retry_message_max))
                : fmt::format("HTTP {}: {}", retry.status, truncate(retry.message, retry_message_max));
        auto bump = bump_or_fail(env, std::move(sale), std::move(error));
        co_await std::move(bump);
    }
}

Task<void> SyncService::bump_or_fail(AppEnv env, OfflineSale sale, std::string error) {
    // Counts the attempt just made. With a limit of ten, a sale locked with 8 attempts is bumped
    // to 9, and one locked with 9 is failed.
    const std::int64_t next = sale.attempts + 1;
    if (next >= max_attempts) {
        // The stored count is not raised: the sale leaves with the attempts it was locked with.
        auto mark = env.sale_store->mark_failed(
            sale.local_id,
            fmt::format("Máximo de intentos ({}): {}", max_attempts, truncate(error, exhausted_error_max)));
        (void)co_await std::move(mark);
        co_return;
    }
    auto bump = env.sale_store->bump_attempts(sale.local_id, std::move(error));
    (void)co_await std::move(bump);
}

Task<void> SyncService::refresh_status(AppEnv env) {
    auto inner = refresh_status_inner(std::move(env));
    co_await std::move(inner);
}

Task<void> SyncService::refresh_status_inner(AppEnv env) {
    // Runs before the count, so sales out of attempts are already reported as failed.
    auto exhaust = env.sale_store->fail_exhausted();
    (void)co_await std::move(exhaust);
    auto counting = env.sale_store->count_status();
    auto counts = co_await std::move(counting);
    if (!counts) co_return;
    // Sales being uploaded still show as pending: 3 pending and 2 syncing are reported as 5.
    env.ctx.session.report_sync_counts(
        SyncStatus{clamp_count(counts->pending + counts->syncing), clamp_count(counts->failed)});
}

Task<Result<void>> SyncService::try_flush_one(AppEnv env) {
    // Paused uploads are a success for the caller; the sale stays queued.
    if (uploads_paused(env)) co_return Result<void>{};
    QM_CO_AWAIT_TRY(locked, env.sale_store->lock_pending(1));
    if (locked.empty()) co_return Result<void>{};
    auto posting = process_one(env, std::move(locked.front()));
    // The outcome goes to the store, not to the caller, so success here does not mean the sale was
    // uploaded.
    co_await std::move(posting);
    auto refresh = refresh_status_inner(env);
    co_await std::move(refresh);
    co_return Result<void>{};
}

Task<Result<void>> SyncService::retry_one(AppEnv env, Uuid local_id) {
    if (uploads_paused(env)) co_return Result<void>{};
    auto requeue = env.sale_store->requeue_failed(local_id);
    (void)co_await std::move(requeue);
    QM_CO_AWAIT_TRY(locked, env.sale_store->lock_one(local_id));
    // When nothing could be locked the post is skipped, but the counters are still refreshed.
    if (locked) {
        auto posting = process_one(env, std::move(*locked));
        co_await std::move(posting);
    }
    auto refresh = refresh_status_inner(env);
    co_await std::move(refresh);
    co_return Result<void>{};
}

Task<Result<void>> SyncService::retry_all(AppEnv env, Uuid shift_id) {
    if (uploads_paused(env)) co_return Result<void>{};
    // Listing first fails the exhausted sales, so the loop below requeues those of this shift as
    // well.
    QM_CO_AWAIT_TRY(queue, list_queue_for_shift(env, shift_id));
    for (const auto& sale : queue) {
        if (sale.status != OfflineSaleStatus::Failed) continue;
        auto requeue = env.sale_store->requeue_failed(sale.local_id);
        (void)co_await std::move(requeue);
    }
    // One batch only: with 8 sales pending, 5 are posted now and 3 wait for later passes.
    QM_CO_AWAIT_TRY(locked, env.sale_store->lock_pending(batch_size));
    auto uploading = upload_batch(env, std::move(locked));
    co_await std::move(uploading);
    auto refresh = refresh_status_inner(env);
    co_await std::move(refresh);
    co_return Result<void>{};
}

Task<Result<void>> SyncService::discard_failed(AppEnv env, Uuid local_id) {
    // A failed delete returns its error here, before any recount.
    QM_CO_AWAIT_TRY_VOID(env.sale_store->delete_sale(local_id));
    auto refresh = refresh_status_inner(env);
    co_await std::move(refresh);
    co_return Result<void>{};
}

Task<Result<std::vector<OfflineSale>>> SyncService::list_queue_for_shift(AppEnv env, Uuid shift_id) {
    auto exhaust = env.sale_store->fail_exhausted();
    (void)co_await std::move(exhaust);
    QM_CO_AWAIT_TRY(sales, env.sale_store->list_by_shift(shift_id));
    std::erase_if(sales, [](const OfflineSale& s) { return s.status == OfflineSaleStatus::Synced; });
    // Being stable, the sort keeps sales with equal created_at in the order the store gave them.
    core::order::stable_sort(
        sales, [](const OfflineSale& a, const OfflineSale& b) { return a.created_at > b.created_at; });
    co_return std::move(sales);
}

std::string SyncService::truncate(std::string_view text, std::size_t max) {
    // Counts characters, not bytes, so no accented letter is cut in half. The mark comes on top of
    // the limit: "abcdefg" with max 5 becomes "abcde…", six characters.
    if (core::text::char_count(text) <= max) return std::string(text);
    return fmt::format("{}…", core::text::take_chars(text, max));
}

void SyncService::log_warn(std::string_view text) {
    // A string_view need not end in a null, so the length is passed as the precision.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace quillmark_ui::application::sync_service

// FakeShiftOpening: what the shift opening page finds, as a test scripts it: the counts in
// order (the last one repeating), the session (signed into `ctx` when it is one; answered
// after `session_after`), the shift to resume with its balance, and every opening, tab
// load, list, retry and discard kept.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "application/shift_opening.hpp"
#include "later.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/timers.hpp"

namespace fakes {

// Walks the shift opening page through its checks: sale counts, session, shift to resume, cash
// balance and tabs, then opening a shift or handling failed sales. Scripted answers come from the
// fields, and actions append their argument before answering, so a failed opening or discard is
// recorded too. Nothing is linked behind the scenes: discarding a sale leaves `failed` and
// `counts` as they were, and the test scripts the follow-up state itself.
class FakeShiftOpening final : public quillmark_ui::application::shift_opening::ShiftOpening {
public:
    using Shift = quillmark_ui::application::shift_opening::Shift;
    using QueuedSale = quillmark_ui::application::shift_opening::QueuedSale;
    using SaleCounts = quillmark_ui::application::shift_opening::SaleCounts;
    using Cashier = quillmark_ui::domain::auth::PosCashierIdentity;
    using Outcome = quillmark_ui::application::shift_service::ShiftMountOutcome;
    using Balance = quillmark_ui::application::shift_cash_balance::ShiftCashBalance;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::shift_opening::Answer<T>;

    // Must keep at least one element, since sale_counts() takes its last index from size() - 1.
    // Elements are Results, so a single step of the sequence can be an error.
    std::vector<Result<SaleCounts>> counts{SaleCounts{}};  // in order; the last one repeats
    std::size_t count_calls = 0;
    Result<std::optional<Cashier>> session = std::optional<Cashier>(Cashier{});
    std::chrono::milliseconds session_after{0};
    Result<Outcome> outcome = Outcome(quillmark_ui::application::shift_service::NoShiftToResume{});
    Result<Balance> balance = Balance{};
    Result<void> open_result{};
    Result<std::vector<QueuedSale>> failed = std::vector<QueuedSale>{};
    Result<void> discard_result{};
    std::vector<quillmark_ui::core::Decimal> opened;
    std::vector<quillmark_ui::core::Uuid> tabs_loaded, retried, discarded;
    std::vector<std::uint32_t> list_limits;
    std::optional<quillmark_ui::state::app_state::PosContext> ctx;  // where a resolved session goes

    Answer<SaleCounts> sale_counts() override {
        // `count_calls` is both the cursor and the number of calls made. With two entries, three
        // calls use indices 0, 1 and 1. On an empty vector size() - 1 wraps to the largest value,
        // and at() then throws std::out_of_range.
        auto i = std::min(count_calls++, counts.size() - 1);
        return toolkit::async::ready(counts.at(i));
    }
    Answer<std::vector<QueuedSale>> failed_sales(std::uint32_t limit) override {
        // The limit is recorded but not applied: `failed` comes back whole even when it is longer.
        list_limits.push_back(limit);
        return toolkit::async::ready(failed);
    }
    Answer<std::optional<Cashier>> resolve_session() override {
        if (session_after.count() > 0) return later(session_after, session);
        // For an immediate answer, sign-in needs a successful result, a cashier in it and a
        // context to sign into; the order of the tests keeps each dereference valid. It happens
        // before the task is returned, so the caller resumes with the context already signed in.
        if (session && *session && ctx) ctx->session.sign_in(**session);
        return toolkit::async::ready(session);
    }
    Answer<Outcome> evaluate_shift() override { return toolkit::async::ready(outcome); }
    Answer<Balance> cash_balance(Shift) override { return toolkit::async::ready(balance); }
    Answer<void> load_tabs(quillmark_ui::core::Uuid shift_id) override {
        tabs_loaded.push_back(shift_id);
        return toolkit::async::ready(Result<void>{});
    }
    Answer<void> open_shift(quillmark_ui::core::Decimal cash) override {
        opened.push_back(cash);
        return toolkit::async::ready(open_result);
    }
    Answer<void> retry(quillmark_ui::core::Uuid local_id) override {
        retried.push_back(local_id);
        return toolkit::async::ready(Result<void>{});
    }
    Answer<void> discard_failed(quillmark_ui::core::Uuid local_id) override {
        discarded.push_back(local_id);
        return toolkit::async::ready(discard_result);
    }
};

}  // namespace fakes

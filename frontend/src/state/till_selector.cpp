/*
 * Derives the till's readable values from the session's and the tabs' reactive cells. The shift
 * flags are memos over the shift state, while the active tab, cart and totals are the tabs state's
 * own memos passed on. The chips are rebuilt from the whole tab list, each with its own count and
 * total.
 */
#include "state/till_selector.hpp"

namespace quillmark_ui::state::till_selector {

using toolkit::reactive::create_memo;

namespace {

TabChip chip_of(const ParkedSale& tab) {
    auto totals = tab.cart.totals();
    // When the totals fail, the chip is still made, with no total; the other fields do not depend
    // on them.
    return TabChip{
        .id = tab.id,
        .label = tab.label,
        .item_count = tab_item_count(tab.cart),
        .total = totals ? std::optional<core::Decimal>(totals->total) : std::nullopt,
        .has_lines = !tab.cart.lines.empty(),
    };
}

}  // namespace

long long tab_item_count(const tabs_state::PosCart& cart) {
    long long count = 0;
    for (const auto& line : cart.lines) {
        auto whole = line.quantity.to_i64();
        long long sum = 0;
        // The sum is taken over only if the addition fits, so a line that would overflow is
        // skipped and the count so far stands.
        if (whole && !__builtin_add_overflow(count, *whole, &sum)) count = sum;
    }
    // Negative quantities can outweigh the rest: lines of 1 and -3 sum to -2, which is returned as
    // 0.
    return count < 0 ? 0 : count;
}

TillSelector make_till_selector(const session_state::SessionState& session,
                                const tabs_state::TabsState& tabs) {
    const auto& active = tabs.active();
    TillSelector s{
        .shift_open = create_memo(
            [state = session.shift_state()] { return state.get() == domain::shift::ShiftState::Open; }),
        .shift_missing = create_memo([resolved = session.shift_resolved(), state = session.shift_state()] {
            return resolved.get() && state.get() == domain::shift::ShiftState::NoOpenShift;
        }),
        .tab = active.tab,
        .cart = active.cart,
        .totals = active.totals,
        // Reads the tabs in place: only the chips are copied, never a tab.
        .chips = create_memo([all = tabs.all()] {
            return all.with([](const std::vector<ParkedSale>& list) {
                std::vector<TabChip> chips;
                chips.reserve(list.size());
                for (const auto& t : list) chips.push_back(chip_of(t));
                return chips;
            });
        }),
    };
    return s;
}

}  // namespace quillmark_ui::state::till_selector

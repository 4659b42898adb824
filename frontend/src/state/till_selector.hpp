// till_selector: what the sale screen and its guards read of the till in one shape: whether
// the shift is open (and whether start-up has settled that), the active tab, its cart and
// totals, and the tabs bar's chips. Views ask here instead of reaching into the stores.
// Invariant: read-only, made once from the stores' cells; each value notifies its readers
// only when it changes, so a cart edit wakes neither the shift readers nor the other chips.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "state/session_state.hpp"
#include "state/tabs_state.hpp"
#include "toolkit/reactive/memo.hpp"

namespace quillmark_ui::state::till_selector {

using tabs_state::ParkedSale;
using tabs_state::Uuid;
using toolkit::reactive::Memo;

// TabChip: what the tabs bar shows of one tab.
struct TabChip {
    Uuid id;
    std::string label;
    long long item_count = 0;
    // total: none when the cart's sum overflows.
    std::optional<core::Decimal> total;
    bool has_lines = false;
    friend bool operator==(const TabChip&, const TabChip&) = default;
};

struct TillSelector {
    // shift_open: the session's shift is open.
    Memo<bool> shift_open;
    // shift_missing: start-up has settled the shift and none is open.
    Memo<bool> shift_missing;
    // The active tab's reads (the tabs state's own selectors, shared).
    Memo<std::optional<ParkedSale>> tab;
    Memo<tabs_state::PosCart> cart;
    Memo<core::Result<tabs_state::CartTotals>> totals;
    // chips: one per open tab, in list order.
    Memo<std::vector<TabChip>> chips;
};

// tab_item_count: the quantities of the cart's lines truncated to whole numbers, summed;
// a quantity that is not a whole number in range counts 0; never below 0.
long long tab_item_count(const tabs_state::PosCart& cart);

// make_till_selector: the selectors over these stores, owned by the current owner.
TillSelector make_till_selector(const session_state::SessionState& session,
                                const tabs_state::TabsState& tabs);

}  // namespace quillmark_ui::state::till_selector

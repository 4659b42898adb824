// app_state: PosContext, what the component tree is given of the program's state: the
// session, the cart tabs, the catalogue and the receipt on screen, each a store of its own
// with narrow mutators, and the till selector views read the sale screen through. Copies
// share everything (the stores and selectors are handles).
// Invariant: a cell changes only through its store's mutators.
#pragma once

#include <memory>

#include "infrastructure/storage/parked_sale.hpp"
#include "state/catalog_state.hpp"
#include "state/receipt_state.hpp"
#include "state/session_state.hpp"
#include "state/tabs_state.hpp"
#include "state/till_selector.hpp"

namespace quillmark_ui::state::app_state {

using infrastructure::storage::parked_sale::ParkedSale;
using tabs_state::Clock;

struct PosContext {
    session_state::SessionState session;
    tabs_state::TabsState tabs;
    catalog_state::CatalogState catalog;
    receipt_state::ReceiptState receipt;
    till_selector::TillSelector till;
};

// make_pos_context: the stores at their initial values; the tabs stamp their changes with
// `clock` and write to `parked_store`, and their selectors and the till selector belong to
// the current owner (so the context is made once, under App).
PosContext make_pos_context(std::shared_ptr<infrastructure::storage::parked_store::ParkedStore> parked_store,
                            Clock clock);

// provide_pos_context: a context over the default parked store and the UTC clock, provided
// to the component tree below (views tested on the context alone).
PosContext provide_pos_context();

// expect_pos_context: the provided context; asking outside the tree stops the interface.
PosContext expect_pos_context();

// provide_clock: the clock views stamp and compare with, for the tree below.
void provide_clock(Clock clock);
// expect_clock: the provided clock; asking outside the tree stops the interface.
Clock expect_clock();

}  // namespace quillmark_ui::state::app_state

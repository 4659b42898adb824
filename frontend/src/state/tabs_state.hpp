// tabs_state: the open cart tabs of the shift on screen, the active one, the one a sale, an
// order or a layaway is being made from, and the customer draft that follows the active
// tab. Copies share everything.
//
// A change to a tab stores itself: the mutator queues the tab's write (as the cell holds it
// once the change and the reactions to it are done) on the parked-cart store's ordered
// lane, the one the tabs service's own writes use. Writes land in the order the changes
// were made, so a slow save never brings back a tab sold or closed after it. Only the
// `_unsaved` forms and the changes of the tab list and of the active tab write nothing.
//
// Invariants: each change updates the tabs cell exactly once, so readers see whole tabs
// only; a tab's `payment_method` is the kind of its first draft (none without drafts)
// after every draft operation but `add_draft`, which takes the new kind.
// Views read the active tab through the `active` selectors: derived values that notify
// only when what they hold changes, so an edit of one tab's field does not re-run every
// reader of the tab list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/customer.hpp"
#include "domain/payment.hpp"
#include "domain/product.hpp"
#include "infrastructure/storage/parked_sale.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::infrastructure::storage::parked_store {
class ParkedStore;
}

namespace quillmark_ui::state::tabs_state {

using core::DateTime;
using core::Decimal;
using core::Result;
using core::Uuid;
using domain::cart::CartTotals;
using domain::cart::DiscountKind;
using domain::cart::GiftIvaPayer;
using domain::cart::PosCart;
using domain::customer::CustomerDraft;
using domain::payment::PaymentDraft;
using domain::product::CatalogProduct;
using infrastructure::Task;
using infrastructure::storage::parked_sale::ParkedSale;
using infrastructure::storage::parked_store::ParkedStore;
using toolkit::reactive::Memo;
using toolkit::reactive::ReadSignal;

// Clock: the current UTC time (the browser's clock; a fixed one in tests).
using Clock = toolkit::Fn<DateTime()>;

// ActiveTabSelectors: the active tab and what views read of it. Each notifies its readers
// only when its own value changes.
struct ActiveTabSelectors {
    Memo<std::optional<ParkedSale>> tab;     // none without an active tab
    Memo<PosCart> cart;                      // the empty cart without an active tab
    Memo<std::vector<PaymentDraft>> drafts;  // empty without an active tab
    Memo<Result<CartTotals>> totals;         // of `cart`; an overflow is its error
};

class TabsState {
public:
    // TabsState(): an empty handle, to be assigned a made one.
    TabsState() = default;
    // TabsState: no tabs and none active; changes are stamped with `clock`, and the tabs'
    // writes go to `store`. The selectors belong to the current owner (made once under App).
    TabsState(std::shared_ptr<ParkedStore> store, Clock clock);

    ReadSignal<std::vector<ParkedSale>> all() const;
    ReadSignal<std::optional<Uuid>> active_id() const;
    // checkout_tab_id: the tab a sale, an order or a layaway is being made from (HoldTabs).
    ReadSignal<std::optional<Uuid>> checkout_tab_id() const;
    // customer_draft: the active tab's customer, or the one chosen without a tab.
    ReadSignal<CustomerDraft> customer_draft() const;
    const ActiveTabSelectors& active() const;

    // Reading (copies). The tracked reads subscribe to the selectors, the untracked ones
    // read the cells.
    std::optional<ParkedSale> active_tab() const;
    std::optional<ParkedSale> active_tab_untracked() const;
    std::optional<ParkedSale> find_untracked(const Uuid& tab_id) const;
    PosCart active_cart() const;
    CustomerDraft current_customer() const;
    bool has_selected_customer_untracked() const;
    bool has_active_override() const;

    // Changing the active tab, stored; each answers the changed tab, or none.
    std::optional<ParkedSale> mutate_active(const toolkit::Fn<void(ParkedSale&)>& change) const;
    std::optional<ParkedSale> update_active_cart(const toolkit::Fn<void(PosCart&)>& change) const;
    std::optional<ParkedSale> update_draft(const Uuid& draft_id,
                                           const toolkit::Fn<void(PaymentDraft&)>& change) const;
    std::optional<ParkedSale> add_draft(PaymentDraft draft) const;
    std::optional<ParkedSale> remove_draft(const Uuid& draft_id) const;
    std::optional<ParkedSale> replace_drafts(std::vector<PaymentDraft> drafts) const;
    std::optional<ParkedSale> set_checkout_deferred(bool value) const;
    std::optional<ParkedSale> set_payment_modal_open(bool value) const;
    std::optional<ParkedSale> set_supervisor_override(const Uuid& user_id, const DateTime& expires_at) const;
    std::optional<ParkedSale> set_active_invoice_term(std::optional<Uuid> term_id,
                                                      std::optional<std::string> term_text) const;
    std::optional<ParkedSale> set_active_cost_center(std::optional<Uuid> cost_center_id) const;
    std::optional<ParkedSale> set_line_discount(const Uuid& line_id, const Decimal& value,
                                                DiscountKind kind) const;
    std::optional<ParkedSale> set_line_gift_iva_payer(const Uuid& line_id, GiftIvaPayer payer) const;
    // set_active_customer: also the customer draft, when a tab is active.
    std::optional<ParkedSale> set_active_customer(std::optional<CustomerDraft> customer) const;
    // choose_customer: the cashier's choice: set_active_customer, and the draft (the empty one
    // for none) even without an active tab.
    std::optional<ParkedSale> choose_customer(std::optional<CustomerDraft> customer) const;
    // rename_tab: any open tab, by its id.
    std::optional<ParkedSale> rename_tab(const Uuid& tab_id, std::string label) const;

    // update_active_cart_unsaved: update_active_cart, not stored: for a default the screen
    // applies again whenever the tab is shown.
    std::optional<ParkedSale> update_active_cart_unsaved(const toolkit::Fn<void(PosCart&)>& change) const;
    // sync_catalog_unsaved: every tab's lines take the products' new data; nothing is
    // stamped or stored (each load of the catalogue does it again).
    void sync_catalog_unsaved(const std::vector<CatalogProduct>& products) const;
    // mark_checkout: records on the tab, and stores, the local id of the sale being charged
    // from it (none clears it); answers that write. The write is queued when called.
    Task<Result<void>> mark_checkout(const Uuid& tab_id, std::optional<Uuid> local_id) const;

    // The tab list and the active tab, not stored: the tabs service changes the list around
    // its own store calls, and a switch of tabs is not a change to a tab.
    // show_loaded: these tabs, the first one active.
    void show_loaded(std::vector<ParkedSale> tabs) const;
    // add_stored: a tab already stored, made active.
    void add_stored(ParkedSale tab) const;
    // remove_deleted: a tab gone from the store; whether another becomes active is the
    // caller's choice.
    void remove_deleted(const Uuid& tab_id) const;
    // activate: the tab shown (the id is not checked), its customer as the draft.
    void activate(std::optional<Uuid> tab_id) const;
    // clear: no tabs and none active (a cashier who leaves); the draft stays.
    void clear() const;

private:
    friend class HoldTabs;
    struct State;
    std::optional<ParkedSale> change_active(const toolkit::Fn<void(ParkedSale&)>& change, bool stored) const;
    // store: queues the write of the tab as the cell holds it now.
    void store(const Uuid& tab_id) const;
    std::shared_ptr<State> s_;
};

// HoldTabs: while it lives, a sale, an order or a layaway is being made from the tab, and
// the tabs bar neither switches, opens nor closes tabs.
class HoldTabs {
public:
    HoldTabs(TabsState tabs, Uuid tab_id);
    HoldTabs(const HoldTabs&) = delete;
    HoldTabs& operator=(const HoldTabs&) = delete;
    ~HoldTabs();

private:
    TabsState tabs_;
};

}  // namespace quillmark_ui::state::tabs_state

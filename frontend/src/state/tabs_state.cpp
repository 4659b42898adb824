/*
 * Keeps the open tabs as one list in a reactive cell, with the active tab known only by its id,
 * and derives what views read from those two cells. An edit finds its tab by id inside a single
 * update of the list, stamps it in most cases, and then queues a write of the whole tab to the
 * parked store. Changes of the list itself and of the active id touch memory only. The customer
 * draft is a separate cell that has to be set alongside the active id, which is why switching goes
 * through `activate`.
 */
#include "state/tabs_state.hpp"

#include <utility>

#include "core/text.hpp"
#include "core/try.hpp"
#include "infrastructure/storage/parked_writes.hpp"

namespace quillmark_ui::state::tabs_state {

namespace parked_writes = infrastructure::storage::parked_writes;
using toolkit::reactive::Signal;

// The one block behind every copy of a handle, so a change made through one copy is seen through
// the others.
struct TabsState::State {
    Signal<std::vector<ParkedSale>> tabs{std::vector<ParkedSale>{}};
    Signal<std::optional<Uuid>> active_id{std::nullopt};
    Signal<std::optional<Uuid>> checkout_tab_id{std::nullopt};
    Signal<CustomerDraft> customer_draft{CustomerDraft{}};
    ActiveTabSelectors active;
    std::shared_ptr<ParkedStore> store;
    Clock clock;
};

namespace {

// Answers a copy, so the caller may keep it after the list changes. An id that is no longer in the
// list gives none, just as a missing id does.
std::optional<ParkedSale> find_tab(const std::vector<ParkedSale>& tabs, const std::optional<Uuid>& id) {
    if (!id) return std::nullopt;
    for (const auto& t : tabs)
        if (t.id == *id) return t;
    return std::nullopt;
}

// With drafts of kinds A and B the method is A; removing the first makes it B, and removing the
// second leaves none.
void sync_method_with_first_draft(ParkedSale& tab) {
    if (tab.payment_drafts.empty())
        tab.payment_method.reset();
    else
        tab.payment_method = tab.payment_drafts.front().method_kind;
}

// The memos form a chain: the tab comes from the list and the id, the cart and drafts from the
// tab, the totals from the cart. Each captures the one before it, so the order of creation
// matters. Renaming a tab changes `tab` but not `cart`, so readers of the totals are not notified.
ActiveTabSelectors make_selectors(const Signal<std::vector<ParkedSale>>& tabs,
                                  const Signal<std::optional<Uuid>>& active_id) {
    using toolkit::reactive::create_memo;
    ActiveTabSelectors s;
    s.tab = create_memo([tabs, active_id] {
        // Both cells are read with tracking, so a switch of tabs and an edit of the list each
        // recompute the tab.
        auto id = active_id.get();
        return tabs.with([&](const std::vector<ParkedSale>& all) { return find_tab(all, id); });
    });
    s.cart = create_memo([tab = s.tab] {
        return tab.with([](const std::optional<ParkedSale>& t) { return t ? t->cart : PosCart{}; });
    });
    s.drafts = create_memo([tab = s.tab] {
        return tab.with([](const std::optional<ParkedSale>& t) {
            return t ? t->payment_drafts : std::vector<PaymentDraft>{};
        });
    });
    s.totals = create_memo([cart = s.cart]() -> Result<CartTotals> {
        return cart.with([](const PosCart& c) -> Result<CartTotals> { return QM_TRY(c.totals()); });
    });
    return s;
}

// A finished success as a Task, for mark_checkout, which is no coroutine itself and so cannot
// co_return one.
Task<Result<void>> succeed() {
    co_return Result<void>{};
}

}  // namespace

// The selectors come last because they capture the two cells of the new State. A default-made
// handle has no State at all and must be assigned before any other member is called.
TabsState::TabsState(std::shared_ptr<ParkedStore> store, Clock clock) : s_(std::make_shared<State>()) {
    s_->store = std::move(store);
    s_->clock = std::move(clock);
    s_->active = make_selectors(s_->tabs, s_->active_id);
}

ReadSignal<std::vector<ParkedSale>> TabsState::all() const {
    return ReadSignal(s_->tabs);
}

ReadSignal<std::optional<Uuid>> TabsState::active_id() const {
    return ReadSignal(s_->active_id);
}

ReadSignal<std::optional<Uuid>> TabsState::checkout_tab_id() const {
    return ReadSignal(s_->checkout_tab_id);
}

ReadSignal<CustomerDraft> TabsState::customer_draft() const {
    return ReadSignal(s_->customer_draft);
}

// The reference points into the shared State and stays valid only while some copy of the handle
// lives.
const ActiveTabSelectors& TabsState::active() const {
    return s_->active;
}

// --- reading -------------------------------------------------------------------------

std::optional<ParkedSale> TabsState::active_tab() const {
    return s_->active.tab.get();
}

// Looks the tab up in the cells instead of reading the memo, so the caller is not subscribed.
std::optional<ParkedSale> TabsState::active_tab_untracked() const {
    auto id = s_->active_id.get_untracked();
    return s_->tabs.with_untracked([&](const std::vector<ParkedSale>& all) { return find_tab(all, id); });
}

std::optional<ParkedSale> TabsState::find_untracked(const Uuid& tab_id) const {
    return s_->tabs.with_untracked([&](const std::vector<ParkedSale>& all) { return find_tab(all, tab_id); });
}

PosCart TabsState::active_cart() const {
    return s_->active.cart.get();
}

// Takes the tab's full customer first, then a label that is not blank as a draft holding only that
// label, then the empty draft. The separate customer draft counts only without an active tab, and
// it is read untracked, so a change to it alone does not re-run the reader.
CustomerDraft TabsState::current_customer() const {
    auto tab = active_tab();
    if (!tab) return s_->customer_draft.get_untracked();
    if (tab->customer) return *tab->customer;
    if (tab->customer_label && !core::text::is_blank(*tab->customer_label)) {
        CustomerDraft draft;
        draft.label = *tab->customer_label;
        return draft;
    }
    return CustomerDraft{};
}

// Without an active tab the answer is false even if a draft customer was chosen. A customer whose
// label is blank does not settle it: the tab's own label is still tried.
bool TabsState::has_selected_customer_untracked() const {
    auto tab = active_tab_untracked();
    if (!tab) return false;
    if (tab->customer && !core::text::is_blank(tab->customer->label)) return true;
    return tab->customer_label && !core::text::is_blank(*tab->customer_label);
}

bool TabsState::has_active_override() const {
    auto tab = active_tab();
    if (!tab || !tab->override_user_id || !tab->override_expires_at) return false;
    // Strictly later: an override that expires at this very instant no longer counts. An override
    // with a user but no expiry was already turned away above.
    return *tab->override_expires_at > s_->clock();
}

// --- changing ------------------------------------------------------------------------

std::optional<ParkedSale> TabsState::change_active(const toolkit::Fn<void(ParkedSale&)>& change,
                                                   bool stored) const {
    // Untracked, so a mutator called from a reaction does not subscribe that reaction to the
    // active id.
    auto id = s_->active_id.get_untracked();
    if (!id) return std::nullopt;
    std::optional<ParkedSale> changed;
    s_->tabs.update([&](std::vector<ParkedSale>& all) {
        for (auto& tab : all) {
            if (tab.id != *id) continue;
            change(tab);
            tab.updated_at = s_->clock();
            // Copied after the stamp, so the answered tab carries its new `updated_at`. It stays
            // empty when the active id matches no tab, and then nothing is stored.
            changed = tab;
            return;
        }
    });
    // Has to follow the update, because the write reads the cell again. If a reaction edited the
    // tab meanwhile, the stored tab is newer than the copy answered here.
    if (changed && stored) store(*id);
    return changed;
}

std::optional<ParkedSale> TabsState::mutate_active(const toolkit::Fn<void(ParkedSale&)>& change) const {
    return change_active(change, true);
}

std::optional<ParkedSale> TabsState::update_active_cart(const toolkit::Fn<void(PosCart&)>& change) const {
    return mutate_active([&](ParkedSale& tab) { change(tab.cart); });
}

// An unknown draft id changes no draft, yet the tab is still stamped, stored and answered; a
// result is no proof that the draft was found.
std::optional<ParkedSale> TabsState::update_draft(const Uuid& draft_id,
                                                  const toolkit::Fn<void(PaymentDraft&)>& change) const {
    return mutate_active([&](ParkedSale& tab) {
        for (auto& d : tab.payment_drafts) {
            if (d.id == draft_id) {
                change(d);
                break;
            }
        }
        // The change may have given the first draft another kind, so the method is derived again.
        sync_method_with_first_draft(tab);
    });
}

std::optional<ParkedSale> TabsState::add_draft(PaymentDraft draft) const {
    return mutate_active([&](ParkedSale& tab) {
        tab.checkout_deferred = false;
        // Takes the new draft's kind even when it is not the first. After a draft of kind A,
        // adding B makes the method B, and the next update_draft or remove_draft puts it back to
        // the first draft's kind.
        tab.payment_method = draft.method_kind;
        tab.payment_drafts.push_back(draft);
    });
}

std::optional<ParkedSale> TabsState::remove_draft(const Uuid& draft_id) const {
    return mutate_active([&](ParkedSale& tab) {
        std::erase_if(tab.payment_drafts, [&](const PaymentDraft& d) { return d.id == draft_id; });
        sync_method_with_first_draft(tab);
    });
}

std::optional<ParkedSale> TabsState::replace_drafts(std::vector<PaymentDraft> drafts) const {
    return mutate_active([&](ParkedSale& tab) {
        // An empty list leaves the deferred flag as it was, while the method is cleared below.
        if (!drafts.empty()) tab.checkout_deferred = false;
        tab.payment_drafts = drafts;
        sync_method_with_first_draft(tab);
    });
}

std::optional<ParkedSale> TabsState::set_checkout_deferred(bool value) const {
    return mutate_active([&](ParkedSale& tab) { tab.checkout_deferred = value; });
}

std::optional<ParkedSale> TabsState::set_payment_modal_open(bool value) const {
    return mutate_active([&](ParkedSale& tab) { tab.payment_modal_open = value; });
}

std::optional<ParkedSale> TabsState::set_supervisor_override(const Uuid& user_id,
                                                             const DateTime& expires_at) const {
    return mutate_active([&](ParkedSale& tab) {
        tab.override_user_id = user_id;
        tab.override_expires_at = expires_at;
    });
}

std::optional<ParkedSale> TabsState::set_active_invoice_term(std::optional<Uuid> term_id,
                                                             std::optional<std::string> term_text) const {
    // Both fields are overwritten together, so passing none for either one clears it.
    return update_active_cart([&](PosCart& cart) {
        cart.selected_invoice_term_id = term_id;
        cart.selected_invoice_term_text = term_text;
    });
}

std::optional<ParkedSale> TabsState::set_active_cost_center(std::optional<Uuid> cost_center_id) const {
    return update_active_cart([&](PosCart& cart) { cart.selected_cost_center_id = cost_center_id; });
}

std::optional<ParkedSale> TabsState::set_line_discount(const Uuid& line_id, const Decimal& value,
                                                       DiscountKind kind) const {
    return update_active_cart([&](PosCart& cart) { cart.set_discount(line_id, value, kind); });
}

std::optional<ParkedSale> TabsState::set_line_gift_iva_payer(const Uuid& line_id, GiftIvaPayer payer) const {
    return update_active_cart([&](PosCart& cart) { cart.set_gift_iva_payer(line_id, payer); });
}

std::optional<ParkedSale> TabsState::set_active_customer(std::optional<CustomerDraft> customer) const {
    auto id = s_->active_id.get_untracked();
    if (!id) return std::nullopt;
    std::optional<ParkedSale> changed;
    s_->tabs.update([&](std::vector<ParkedSale>& all) {
        for (auto& tab : all) {
            if (tab.id != *id) continue;
            std::optional<Uuid> old_id = tab.customer ? tab.customer->id : std::nullopt;
            std::optional<Uuid> new_id = customer ? customer->id : std::nullopt;
            // Drafts belong to the customer they were entered for, so another id drops them, with
            // the method and the deferred flag. Editing the label under the same id keeps them.
            // Two customers without an id compare as equal, so changing between those keeps them
            // as well.
            if (old_id != new_id) {
                tab.payment_drafts.clear();
                tab.payment_method.reset();
                tab.checkout_deferred = false;
            }
            // Copied rather than moved, because the customer is needed again for the label and for
            // the draft cell after the update.
            tab.customer = customer;
            tab.customer_label = customer ? std::optional<std::string>(customer->label) : std::nullopt;
            tab.updated_at = s_->clock();
            changed = tab;
            return;
        }
    });
    // Set before the write is queued, and also when the active id matched no tab in the list.
    s_->customer_draft.set(customer ? *customer : CustomerDraft{});
    if (changed) store(*id);
    return changed;
}

std::optional<ParkedSale> TabsState::choose_customer(std::optional<CustomerDraft> customer) const {
    auto changed = set_active_customer(customer);
    // Without an active tab the call above returns before touching the draft, so this line is what
    // records the choice. With one, it sets the same value again.
    s_->customer_draft.set(customer ? *customer : CustomerDraft{});
    return changed;
}

// Looks the tab up by the given id and not the active one, so a tab in the background can be
// renamed without being activated.
std::optional<ParkedSale> TabsState::rename_tab(const Uuid& tab_id, std::string label) const {
    std::optional<ParkedSale> changed;
    s_->tabs.update([&](std::vector<ParkedSale>& all) {
        for (auto& tab : all) {
            if (tab.id != tab_id) continue;
            tab.label = label;
            tab.updated_at = s_->clock();
            changed = tab;
            return;
        }
    });
    if (changed) store(tab_id);
    return changed;
}

std::optional<ParkedSale> TabsState::update_active_cart_unsaved(
    const toolkit::Fn<void(PosCart&)>& change) const {
    // Only the write is skipped: the tab is still stamped and its readers notified. The next
    // stored change to this tab writes the whole tab, this change included.
    return change_active([&](ParkedSale& tab) { change(tab.cart); }, false);
}

void TabsState::sync_catalog_unsaved(const std::vector<CatalogProduct>& products) const {
    // One update covers the whole list, so readers never see some tabs with new product data and
    // others with old.
    s_->tabs.update([&](std::vector<ParkedSale>& all) {
        for (auto& tab : all) tab.cart.sync_products_from_catalog(products);
    });
}

// Leaves `updated_at` alone, unlike the other stored edits of a tab. A tab that is no longer open
// counts as success, with nothing written.
Task<Result<void>> TabsState::mark_checkout(const Uuid& tab_id, std::optional<Uuid> local_id) const {
    std::optional<ParkedSale> marked;
    s_->tabs.update([&](std::vector<ParkedSale>& all) {
        for (auto& tab : all)
            if (tab.id == tab_id) {
                tab.checkout_local_id = local_id;
                marked = tab;
            }
    });
    if (!marked) return succeed();
    // Writes the copy taken inside the update, where `store` would read the cell again, and hands
    // the task to the caller so that a failed write can be noticed.
    return parked_writes::upsert(s_->store, std::move(*marked));
}

// --- the tab list --------------------------------------------------------------------

void TabsState::show_loaded(std::vector<ParkedSale> tabs) const {
    // The first id is taken before the list is moved into the cell.
    std::optional<Uuid> first = tabs.empty() ? std::nullopt : std::optional<Uuid>(tabs.front().id);
    s_->tabs.set(std::move(tabs));
    // Must follow the new list, because `activate` looks the tab up there to fill the customer
    // draft.
    activate(first);
}

void TabsState::add_stored(ParkedSale tab) const {
    // Kept aside because the tab is moved into the list before it is activated.
    Uuid id = tab.id;
    s_->tabs.update([&](std::vector<ParkedSale>& all) { all.push_back(std::move(tab)); });
    activate(id);
}

// The active id is not touched. If the removed tab was the active one, the selectors answer none
// until the caller activates another.
void TabsState::remove_deleted(const Uuid& tab_id) const {
    s_->tabs.update([&](std::vector<ParkedSale>& all) {
        std::erase_if(all, [&](const ParkedSale& tab) { return tab.id == tab_id; });
    });
}

void TabsState::activate(std::optional<Uuid> tab_id) const {
    s_->active_id.set(tab_id);
    auto tab = tab_id ? find_untracked(*tab_id) : std::nullopt;
    // An id that matches no tab, or a tab with only a customer label, gives the empty draft, so
    // the previous tab's customer does not linger.
    s_->customer_draft.set(tab && tab->customer ? *tab->customer : CustomerDraft{});
}

// The checkout mark is left as well; it belongs to the HoldTabs that set it.
void TabsState::clear() const {
    s_->tabs.set({});
    s_->active_id.set(std::nullopt);
}

// A reaction to the change may have changed the tab again: the write carries that too, and
// lands after the reaction's own.
void TabsState::store(const Uuid& tab_id) const {
    auto tab = find_untracked(tab_id);
    // A tab removed by a reaction in the meantime is not written, so it is not brought back into
    // the store.
    if (!tab) return;
    (void)parked_writes::upsert(s_->store, std::move(*tab));
}

// Keeps its own copy of the handle, so the State is still alive when the destructor runs.
HoldTabs::HoldTabs(TabsState tabs, Uuid tab_id) : tabs_(std::move(tabs)) {
    tabs_.s_->checkout_tab_id.set(tab_id);
}

// There is a single checkout cell, so holds must not overlap: the end of one clears the mark
// whichever tab it names.
HoldTabs::~HoldTabs() {
    tabs_.s_->checkout_tab_id.set(std::nullopt);
}

}  // namespace quillmark_ui::state::tabs_state

// app_state: PosContext, the one state object every view and service shares: seventeen
// cells, the four local stores and the customer cache, plus the operations on the active
// cart tab. Copies share everything (cells and stores are handles).
// Invariant: each change operation updates the `tabs` cell exactly once (so readers see
// whole tabs only), and a tab's `payment_method` is the kind of its first draft (none
// without drafts) after every draft operation but `add_draft`, which takes the new kind.
// Views read the active tab through the `active` selectors: derived values that notify
// only when what they hold changes, so an edit of one tab's field does not re-run every
// reader of the tab list.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "domain/cart.hpp"
#include "domain/customer.hpp"
#include "domain/invoice_snapshot.hpp"
#include "domain/payment.hpp"
#include "domain/product.hpp"
#include "domain/shift.hpp"
#include "domain/tenant_info.hpp"
#include "infrastructure/storage/catalog_store.hpp"
#include "infrastructure/storage/parked_store.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "state/receipt_state.hpp"
#include "state/session_state.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::state::app_state {

using core::DateTime;
using core::Decimal;
using core::Result;
using core::Uuid;
using domain::auth::PosCashierIdentity;
using domain::cart::CartTotals;
using domain::cart::DiscountKind;
using domain::cart::GiftIvaPayer;
using domain::cart::PosCart;
using domain::customer::CustomerDraft;
using domain::customer::CustomerSummary;
using domain::invoice_snapshot::InvoiceSnapshot;
using domain::payment::PaymentDraft;
using domain::product::CatalogProduct;
using domain::shift::ShiftState;
using domain::tenant_info::TenantPosInfo;
using infrastructure::storage::parked_store::ParkedSale;
using toolkit::reactive::Memo;
using toolkit::reactive::Signal;

// CustomerCache: customers seen in this page's life, by id; a later entry replaces.
struct CustomerCache {
    std::mutex lock;
    std::unordered_map<Uuid, CustomerSummary> by_id;
};

// ActiveTabSelectors: the active tab and what views read of it, derived from `tabs` and
// `active_tab_id`. Each notifies its readers only when its own value changes.
struct ActiveTabSelectors {
    Memo<std::optional<ParkedSale>> tab;     // none without an active tab
    Memo<PosCart> cart;                      // the empty cart without an active tab
    Memo<std::vector<PaymentDraft>> drafts;  // empty without an active tab
    Memo<Result<CartTotals>> totals;         // of `cart`; an overflow is its error
};

struct PosContext {
    session_state::SessionState session;
    Signal<CustomerDraft> customer_draft;
    Signal<domain::product::CatalogList> catalog;  // never null
    Signal<std::optional<std::string>> catalog_error;
    receipt_state::ReceiptState receipt;
    Signal<std::vector<ParkedSale>> tabs;
    Signal<std::optional<Uuid>> active_tab_id;
    // The tab a sale, an order or a layaway is being made from; the tabs hold still meanwhile.
    Signal<std::optional<Uuid>> checkout_tab_id;
    std::shared_ptr<infrastructure::storage::sale_store::SaleStore> sale_store;
    std::shared_ptr<infrastructure::storage::shift_store::ShiftStore> shift_store;
    std::shared_ptr<infrastructure::storage::catalog_store::CatalogStore> catalog_store;
    std::shared_ptr<infrastructure::storage::parked_store::ParkedStore> parked_store;
    std::shared_ptr<CustomerCache> customer_cache;
    // clock: the current UTC time (the browser's clock; a fixed one in tests).
    toolkit::Fn<DateTime()> clock;
    ActiveTabSelectors active;

    // Reading the active tab (copies; nothing changes). The tracked reads subscribe to the
    // `active` selectors, the untracked ones read the cells.
    std::optional<ParkedSale> active_tab() const;
    std::optional<ParkedSale> active_tab_untracked() const;
    PosCart active_cart() const;
    CustomerDraft current_customer() const;
    bool has_selected_customer_untracked() const;
    bool has_active_override() const;

    // Changing the active tab; each answers the changed tab, or none.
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
    std::optional<ParkedSale> set_active_customer(std::optional<CustomerDraft> customer) const;
    std::optional<ParkedSale> rename_tab(const Uuid& tab_id, std::string label) const;
    void apply_catalog_products(std::vector<CatalogProduct> products) const;
};

// make_pos_context: the cells at their initial values, in field order, the four stores
// built in the order sales, shifts, catalogue, parked carts, and the selectors (owned by
// the current owner, so made once under App).
PosContext make_pos_context();

// provide_pos_context: makes the context and provides it to the component tree below.
PosContext provide_pos_context();

// expect_pos_context: the provided context; asking outside the tree stops the interface.
PosContext expect_pos_context();

}  // namespace quillmark_ui::state::app_state

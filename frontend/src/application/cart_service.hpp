// cart_service: the cart edits of the till, and the named commands views give to change
// the tabs (`CartCommands`). The `CartService` edits only change the cart they are given;
// a command applies its edit to the active tab (or the named one) and stores that tab.
// Invariant: a view changes the tabs only through a command; each command is one change
// of the tabs cell (or none when there is no tab to change).
#pragma once

#include <optional>
#include <string>

#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/customer.hpp"
#include "domain/product.hpp"
#include "state/tabs_state.hpp"

namespace quillmark_ui::application::cart_service {

using core::Decimal;
using core::Uuid;
using domain::cart::PosCart;
using domain::product::CatalogProduct;
using state::tabs_state::ParkedSale;

struct CartService {
    // add: one unit more of the product (a new line when it is not in the cart). An overflow
    // of the quantity leaves the cart as it was.
    static void add(PosCart& cart, CatalogProduct product);
    static void remove(PosCart& cart, const Uuid& product_id);
    static void set_quantity(PosCart& cart, const Uuid& product_id, const Decimal& quantity);
    static void set_override_price(PosCart& cart, const Uuid& product_id,
                                   const std::optional<Decimal>& price);
};

// CartCommands: a handle over the tabs; each command answers the changed tab, or none when
// no tab was changed (no active tab, or no tab of that id).
class CartCommands {
public:
    explicit CartCommands(state::tabs_state::TabsState tabs) : tabs_(std::move(tabs)) {}

    // add_line: one unit more of the product in the active cart.
    std::optional<ParkedSale> add_line(const CatalogProduct& product) const;
    // add_line_from: add_line, the cart taking `warehouse` when it has none chosen yet.
    std::optional<ParkedSale> add_line_from(const CatalogProduct& product, const Uuid& warehouse) const;
    std::optional<ParkedSale> remove_line(const Uuid& product_id) const;
    // set_line: the line's quantity and its price override (none for the list price).
    std::optional<ParkedSale> set_line(const Uuid& product_id, const Decimal& quantity,
                                       const std::optional<Decimal>& price) const;
    std::optional<ParkedSale> set_discount(const Uuid& product_id, const Decimal& value,
                                           domain::cart::DiscountKind kind) const;
    std::optional<ParkedSale> set_gift_iva_payer(const Uuid& product_id,
                                                 domain::cart::GiftIvaPayer payer) const;
    // default_warehouse: the warehouse the active cart sells from when it has none; not
    // stored, as the screen applies it again whenever the tab is shown.
    std::optional<ParkedSale> default_warehouse(const Uuid& warehouse) const;
    std::optional<ParkedSale> authorise_override(const Uuid& supervisor_id,
                                                 const core::DateTime& expires_at) const;
    // choose_customer: the cashier's choice (none clears it), kept even without a tab.
    std::optional<ParkedSale> choose_customer(std::optional<domain::customer::CustomerDraft> customer) const;
    // sell_to_final_consumer: the active tab's customer becomes the anonymous final consumer.
    std::optional<ParkedSale> sell_to_final_consumer() const;
    // open_payment: the active tab shows its payment dialog.
    std::optional<ParkedSale> open_payment() const;
    std::optional<ParkedSale> rename_tab(const Uuid& tab_id, std::string label) const;
    // switch_to: the tab shown (a switch is not a change to a tab: nothing is stored).
    void switch_to(const Uuid& tab_id) const;

private:
    state::tabs_state::TabsState tabs_;
};

}  // namespace quillmark_ui::application::cart_service

#include "application/cart_service.hpp"

#include <utility>

namespace quillmark_ui::application::cart_service {

void CartService::add(PosCart& cart, CatalogProduct product) {
    // An overflow changes nothing; there is no one to tell but the cart, which is unchanged.
    (void)cart.add_or_increment(std::move(product), Decimal(1));
}

void CartService::remove(PosCart& cart, const Uuid& product_id) {
    cart.remove_line(product_id);
}

void CartService::set_quantity(PosCart& cart, const Uuid& product_id, const Decimal& quantity) {
    cart.set_quantity(product_id, quantity);
}

void CartService::set_override_price(PosCart& cart, const Uuid& product_id,
                                     const std::optional<Decimal>& price) {
    cart.set_override_price(product_id, price);
}

// --- the commands ----------------------------------------------------------------------

std::optional<ParkedSale> CartCommands::add_line(const CatalogProduct& product) const {
    return tabs_.update_active_cart([&](PosCart& cart) { CartService::add(cart, product); });
}

std::optional<ParkedSale> CartCommands::add_line_from(const CatalogProduct& product,
                                                      const Uuid& warehouse) const {
    return tabs_.update_active_cart([&](PosCart& cart) {
        if (!cart.selected_warehouse_id) cart.selected_warehouse_id = warehouse;
        CartService::add(cart, product);
    });
}

std::optional<ParkedSale> CartCommands::remove_line(const Uuid& product_id) const {
    return tabs_.update_active_cart([&](PosCart& cart) { CartService::remove(cart, product_id); });
}

std::optional<ParkedSale> CartCommands::set_line(const Uuid& product_id, const Decimal& quantity,
                                                 const std::optional<Decimal>& price) const {
    return tabs_.update_active_cart([&](PosCart& cart) {
        CartService::set_quantity(cart, product_id, quantity);
        CartService::set_override_price(cart, product_id, price);
    });
}

std::optional<ParkedSale> CartCommands::set_discount(const Uuid& product_id, const Decimal& value,
                                                     domain::cart::DiscountKind kind) const {
    return tabs_.set_line_discount(product_id, value, kind);
}

std::optional<ParkedSale> CartCommands::set_gift_iva_payer(const Uuid& product_id,
                                                           domain::cart::GiftIvaPayer payer) const {
    return tabs_.set_line_gift_iva_payer(product_id, payer);
}

std::optional<ParkedSale> CartCommands::default_warehouse(const Uuid& warehouse) const {
    auto tab = tabs_.active_tab_untracked();
    if (!tab || tab->cart.selected_warehouse_id) return std::nullopt;
    return tabs_.update_active_cart_unsaved([&](PosCart& cart) { cart.selected_warehouse_id = warehouse; });
}

std::optional<ParkedSale> CartCommands::authorise_override(const Uuid& supervisor_id,
                                                           const core::DateTime& expires_at) const {
    return tabs_.set_supervisor_override(supervisor_id, expires_at);
}

std::optional<ParkedSale> CartCommands::choose_customer(
    std::optional<domain::customer::CustomerDraft> customer) const {
    return tabs_.choose_customer(std::move(customer));
}

std::optional<ParkedSale> CartCommands::sell_to_final_consumer() const {
    return tabs_.set_active_customer(domain::customer::CustomerDraft::consumidor_final());
}

std::optional<ParkedSale> CartCommands::open_payment() const {
    return tabs_.set_payment_modal_open(true);
}

std::optional<ParkedSale> CartCommands::rename_tab(const Uuid& tab_id, std::string label) const {
    return tabs_.rename_tab(tab_id, std::move(label));
}

void CartCommands::switch_to(const Uuid& tab_id) const {
    tabs_.activate(tab_id);
}

}  // namespace quillmark_ui::application::cart_service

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

}  // namespace quillmark_ui::application::cart_service

/*
 * Applies adds, typed quantities and removals to a caller's list of order lines. Changes go
 * through a temporary cart, so the cart service's own rules shape the lines, and stock is checked
 * before an add or a raise is applied. A submitted text is resolved against the catalogue first
 * and then takes the same add path as a result button. Refusals come back as feedback values, with
 * the lines as they were.
 */
#include "ui/components/pos/order_edit_rules.hpp"

#include <utility>
#include <variant>

#include "application/cart_service.hpp"
#include "application/catalog_add_policy.hpp"
#include "application/catalog_service.hpp"
#include "application/scan_service.hpp"
#include "core/money.hpp"

namespace quillmark_ui::ui::components::pos::order_edit_rules {

using application::cart_service::CartService;
using application::scan_service::ScanService;
using core::Decimal;
using domain::cart::PosCart;

namespace {

constexpr std::size_t shown_results = 6;

EditFeedback no_stock(const std::string& name) {
    return EditFeedback{false, "Sin stock: " + name};
}

// on_scratch: runs a cart edit on the lines alone.
template <class F>
void on_scratch(std::vector<CartLine>& lines, F edit) {
    // The lines are moved into the cart and back, not copied. Until the last step `lines` holds
    // nothing usable, so `edit` must work on the cart alone.
    PosCart cart;
    cart.lines = std::move(lines);
    edit(cart);
    lines = std::move(cart.lines);
}

}  // namespace

std::optional<EditFeedback> add_to_edit(std::vector<CartLine>& lines, const CatalogProduct& product) {
    // The quantity already in the order counts towards the stock decision, so repeated adds of one
    // product are judged on their sum.
    Decimal held;
    on_scratch(lines, [&](PosCart& cart) { held = cart.quantity_of(product.id); });
    auto decision = application::catalog_add_policy::evaluate_catalog_edit_add(product, held);
    if (const auto* blocked = std::get_if<application::catalog_add_policy::BlockedNoStock>(&decision))
        return no_stock(blocked->name);
    on_scratch(lines, [&](PosCart& cart) { CartService::add(cart, product); });
    return std::nullopt;
}

EditSubmit submit_edit_search(std::vector<CartLine>& lines, const std::vector<CatalogProduct>& catalog,
                              std::string_view text) {
    auto outcome = ScanService::resolve_scan_submit(catalog, text);
    EditSubmit out;
    if (const auto* one = std::get_if<application::scan_service::ScanOne>(&outcome)) {
        out.one_product = true;
        // Returns early on a refusal, because the scan itself succeeded and its message below
        // would overwrite the stock one. `one_product` stays true, so the caller still clears the
        // field.
        if (auto refused = add_to_edit(lines, one->product)) {
            out.feedback = std::move(refused);
            return out;
        }
    }
    if (auto message = ScanService::feedback_message(outcome))
        out.feedback = EditFeedback{message->success, message->text};
    return out;
}

EditQuantity set_edit_quantity(std::vector<CartLine>& lines, const core::Uuid& product_id,
                               std::string_view text) {
    auto quantity = core::money::read_typed_amount(text);
    if (!quantity)
        return EditQuantity{false,
                            EditFeedback{false, "Cantidad inválida. Escribe un número (ejemplo: 1,5)."}};
    // Returns without feedback, unlike unreadable text, so typing "0" on the way to "0,5" raises
    // no message.
    if (!quantity->is_positive()) return {};
    const CartLine* line = nullptr;
    for (const auto& l : lines)
        if (l.product.id == product_id) {
            line = &l;
            break;
        }
    if (!line) return {};
    // Only raises are checked. If stock has fallen to 3 under a line of 5, lowering it to 4 still
    // works, while 6 is refused.
    const bool raises = *quantity > line->quantity;
    if (raises && !line->product.allow_sell_without_stock &&
        application::catalog_add_policy::exceeds_available_stock(line->product, Decimal(), *quantity))
        return EditQuantity{false, no_stock(line->product.name)};
    // `line` points into `lines` and must not be used from here on, as the edit moves the vector
    // away and back.
    on_scratch(lines, [&](PosCart& cart) { CartService::set_quantity(cart, product_id, *quantity); });
    return EditQuantity{true, std::nullopt};
}

void remove_from_edit(std::vector<CartLine>& lines, const core::Uuid& product_id) {
    on_scratch(lines, [&](PosCart& cart) { CartService::remove(cart, product_id); });
}

std::vector<CatalogProduct> edit_search_results(const std::vector<CatalogProduct>& catalog,
                                                std::string_view text) {
    auto found = application::catalog_service::CatalogService::filter(catalog, text);
    // The size test matters: resizing a shorter list would pad it with blank products.
    if (found.size() > shown_results) found.resize(shown_results);
    return found;
}

}  // namespace quillmark_ui::ui::components::pos::order_edit_rules

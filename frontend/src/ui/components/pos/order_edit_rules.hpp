// order_edit_rules: the rules of "Editar orden" in the fulfilment dialog: the lines being
// edited are a scratch cart of their own (never the sale screen's tab), grown by a result
// button or a scanned code and changed line by line, each add checked against the
// product's cached stock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/product.hpp"

namespace quillmark_ui::ui::components::pos::order_edit_rules {

using domain::cart::CartLine;
using domain::product::CatalogProduct;

// EditFeedback: the line under the search field, green on success, amber otherwise.
struct EditFeedback {
    bool success = false;
    std::string text;
    friend bool operator==(const EditFeedback&, const EditFeedback&) = default;
};

// add_to_edit: one more unit of the product; refused with "Sin stock: {}" when its stock
// cannot take it. None when it was added.
std::optional<EditFeedback> add_to_edit(std::vector<CartLine>& lines, const CatalogProduct& product);

// EditSubmit: what a submitted search text did.
struct EditSubmit {
    bool one_product = false;  // the text named one product: the field is cleared
    std::optional<EditFeedback> feedback;
};
// submit_edit_search: a scanned code or a typed text resolved as the sale screen does; one
// product is added. A refused add keeps its stock message, never a success line.
EditSubmit submit_edit_search(std::vector<CartLine>& lines, const std::vector<CatalogProduct>& catalog,
                              std::string_view text);

// EditQuantity: whether a typed quantity replaced the line's.
struct EditQuantity {
    bool applied = false;
    std::optional<EditFeedback> feedback;
};
// set_edit_quantity: a quantity above zero (as a cashier types it, decimal comma allowed)
// replaces the line's; unreadable, zero or negative texts change nothing (removal is its
// own button); a raise beyond the stock of a product that may not sell without it is
// refused with "Sin stock: {}".
EditQuantity set_edit_quantity(std::vector<CartLine>& lines, const core::Uuid& product_id,
                               std::string_view text);

void remove_from_edit(std::vector<CartLine>& lines, const core::Uuid& product_id);

// edit_search_results: the catalogue filtered by the text, first 6.
std::vector<CatalogProduct> edit_search_results(const std::vector<CatalogProduct>& catalog,
                                                std::string_view text);

}  // namespace quillmark_ui::ui::components::pos::order_edit_rules

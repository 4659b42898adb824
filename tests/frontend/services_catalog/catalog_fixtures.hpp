// Catalogue test products, built in one line each.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "domain/product.hpp"

namespace fakes {

using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::product::CatalogProduct;

inline Uuid product_id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(text);
}

inline CatalogProduct product(int n, std::string name, std::string sku = "",
                              std::optional<std::string> barcode = {}, std::optional<int> stock = 5,
                              std::vector<Uuid> groups = {},
                              std::map<std::string, std::string> attributes = {}) {
    CatalogProduct p;
    p.id = product_id(n);
    p.name = std::move(name);
    p.sku = std::move(sku);
    p.barcode = std::move(barcode);
    if (stock) p.stock = Decimal(*stock);
    p.group_ids = std::move(groups);
    p.attributes = std::move(attributes);
    p.unit_price = Decimal(1000);
    return p;
}

inline std::vector<std::string> names(const std::vector<CatalogProduct>& products) {
    std::vector<std::string> out;
    for (const auto& p : products) out.push_back(p.name);
    return out;
}

}  // namespace fakes

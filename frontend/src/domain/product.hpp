// product: one sellable catalogue item as the front end holds it (catalogue answer, local
// cache, cart lines). Invariant: a stock figure that has been read is never negative; only
// an absent key leaves it none.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <tl/expected.hpp>

#include "core/record.hpp"

namespace quillmark_ui::domain::product {

using core::Decimal;
using core::Uuid;

// clamp_stock_value: none and values below zero give 0; anything else is kept as it is.
Decimal clamp_stock_value(const std::optional<Decimal>& stock);

// deserialize_clamped_stock: null reads as 0, a negative figure as 0.
core::record::ReadResult<std::optional<Decimal>> deserialize_clamped_stock(const core::record::Value& v);
// default_empty_map: an object of texts; null reads as the empty map.
core::record::ReadResult<std::map<std::string, std::string>> default_empty_map(const core::record::Value& v);
// default_empty_uuid_vec: an array of UUIDs; null reads as the empty list.
core::record::ReadResult<std::vector<Uuid>> default_empty_uuid_vec(const core::record::Value& v);

struct CatalogProduct {
    Uuid id;
    std::optional<std::string> barcode;
    std::string sku;
    std::string name;
    std::string category;
    Decimal unit_price;  // IVA included
    Decimal iva_percent;
    std::optional<std::string> image_url;
    std::optional<Decimal> stock;
    bool allow_sell_without_stock = false;
    std::map<std::string, std::string> attributes;
    std::vector<Uuid> group_ids;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CatalogProduct;
        return std::tuple{required("id", &R::id),
                          optional("barcode", &R::barcode).array_required(),
                          required("sku", &R::sku),
                          required("name", &R::name),
                          required("category", &R::category),
                          required("unitPrice", &R::unit_price),
                          required("ivaPercent", &R::iva_percent),
                          optional("imageUrl", &R::image_url).array_required(),
                          optional("stock", &R::stock).read_with(&deserialize_clamped_stock),
                          defaulted("allowSellWithoutStock", &R::allow_sell_without_stock),
                          defaulted("attributes", &R::attributes).read_with(&default_empty_map),
                          defaulted("groupIds", &R::group_ids).read_with(&default_empty_uuid_vec)};
    }
    static core::record::ReadResult<CatalogProduct> from_json(std::string_view text);
    std::string to_json() const;

    // stock_qty: the stock figure, 0 when there is none.
    Decimal stock_qty() const { return clamp_stock_value(stock); }
    // normalize_stock: afterwards the stock is present and at least 0.
    void normalize_stock() { stock = clamp_stock_value(stock); }

    friend bool operator==(const CatalogProduct&, const CatalogProduct&) = default;
};

// CatalogList: a catalogue as the screens share it: replaced whole and never changed in place,
// so a copy is a pointer's and a list derived from it can hold on to what it came from.
using CatalogList = std::shared_ptr<const std::vector<CatalogProduct>>;
// make_catalog_list: `products` as a shared list (never null).
CatalogList make_catalog_list(std::vector<CatalogProduct> products = {});

// lower_text: the simple Unicode lower-case form of a UTF-8 text (bad bytes kept).
std::string lower_text(std::string_view s);

// format_variant_attributes: "talla: M · Color: Rojo · material: Algodón"; none when empty.
std::optional<std::string> format_variant_attributes(const std::map<std::string, std::string>& attributes);

}  // namespace quillmark_ui::domain::product

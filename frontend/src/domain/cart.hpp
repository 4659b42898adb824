// cart: the cart of one sale tab, its lines and totals, and the rules for gift lines (lines
// that come to $0 but still move goods, whose VAT someone must bear). Line amounts are exact;
// only the line split (2 places) and the cart totals (whole pesos) round, half to even.
// Invariants kept by the operations, not by the reader: one line per product id, stored
// quantities above 0, stored discounts and override prices never negative.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "core/record.hpp"
#include "domain/product.hpp"

namespace quillmark_ui::domain::cart {

using core::Decimal;
using core::DecimalError;
using core::DecimalResult;
using core::Uuid;
using product::CatalogProduct;

// DiscountKind: how a line's discount value is read; compares and switches like an enum.
class DiscountKind {
public:
    enum Value : std::uint8_t { Percent, Amount };

    constexpr DiscountKind() = default;
    constexpr DiscountKind(Value v) : value_(v) {}       // NOLINT: implicit by design
    constexpr operator Value() const { return value_; }  // NOLINT: implicit by design

    // as_api: "%" or "$".
    std::string_view as_api() const { return value_ == Amount ? "$" : "%"; }
    // from_api: "$", "Amount" or "amount" (trimmed) is Amount; everything else is Percent.
    static DiscountKind from_api(std::string_view text);

private:
    Value value_ = Percent;
};

// GiftIvaPayer: who bears the VAT of a gift line.
class GiftIvaPayer {
public:
    enum Value : std::uint8_t { Customer, Company };

    constexpr GiftIvaPayer() = default;
    constexpr GiftIvaPayer(Value v) : value_(v) {}       // NOLINT: implicit by design
    constexpr operator Value() const { return value_; }  // NOLINT: implicit by design

    std::string_view as_api_str() const { return value_ == Company ? "Company" : "Customer"; }

private:
    Value value_ = Customer;
};

}  // namespace quillmark_ui::domain::cart

template <>
struct quillmark_ui::core::record::EnumNames<quillmark_ui::domain::cart::DiscountKind> {
    using K = quillmark_ui::domain::cart::DiscountKind;
    static constexpr std::array<std::pair<K, std::string_view>, 2> values{
        {{K::Percent, "Percent"}, {K::Amount, "Amount"}}};
};

template <>
struct quillmark_ui::core::record::EnumNames<quillmark_ui::domain::cart::GiftIvaPayer> {
    using K = quillmark_ui::domain::cart::GiftIvaPayer;
    static constexpr std::array<std::pair<K, std::string_view>, 2> values{
        {{K::Customer, "Customer"}, {K::Company, "Company"}}};
};

namespace quillmark_ui::domain::cart {

// CartTotals: whole pesos; written only.
struct CartTotals {
    Decimal subtotal_base;
    Decimal total_iva;
    Decimal total;
    Decimal total_discount;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CartTotals;
        return std::tuple{required("subtotal_base", &R::subtotal_base), required("total_iva", &R::total_iva),
                          required("total", &R::total), required("total_discount", &R::total_discount)};
    }
    std::string to_json() const;
    friend bool operator==(const CartTotals&, const CartTotals&) = default;
};

// Amounts that multiply or add decimals answer DecimalResult: an amount beyond the decimal
// type (a quantity typed in the quadrillions) is an error value, never a wrong total.
struct CartLine {
    CatalogProduct product;
    Decimal quantity;
    Decimal discount_value;
    DiscountKind discount_kind = DiscountKind::Percent;
    std::optional<Decimal> override_price;
    std::optional<GiftIvaPayer> gift_iva_payer;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CartLine;
        return std::tuple{required("product", &R::product),
                          required("quantity", &R::quantity),
                          defaulted("discount_value", &R::discount_value),
                          defaulted("discount_kind", &R::discount_kind),
                          optional("override_price", &R::override_price),
                          optional("gift_iva_payer", &R::gift_iva_payer)};
    }
    static core::record::ReadResult<CartLine> from_json(std::string_view text);
    std::string to_json() const;
    friend bool operator==(const CartLine&, const CartLine&) = default;

    // effective_unit_price: the override price when there is one, else the catalogue price.
    Decimal effective_unit_price() const;
    // discount_amount: the discount in pesos; a percentage above 100 counts as 100, an amount
    // at most the line's base; not rounded.
    [[nodiscard]] DecimalResult discount_amount() const;
    // discounted_total: base minus discount, never below 0; not rounded.
    [[nodiscard]] DecimalResult discounted_total() const;
    // is_gift_line: the line comes to exactly $0 (false when its amount cannot be computed).
    bool is_gift_line() const;
    bool needs_gift_confirmation() const { return is_gift_line() && !gift_iva_payer; }
    bool is_gift_iva_resolved() const { return !needs_gift_confirmation(); }
    void clear_gift_payer_if_not_gift();
    // gift_reference_gross_with_tax: the value the VAT of a gift is computed on: the
    // effective price when above 0, else the catalogue price (not below 0), times quantity.
    [[nodiscard]] DecimalResult gift_reference_gross_with_tax() const;
    // gift_iva_amount: the VAT contained in that value, to 2 places; 0 at a rate of 0.
    [[nodiscard]] DecimalResult gift_iva_amount() const;
};

// line_discount: the same as CartLine::discount_amount.
[[nodiscard]] DecimalResult line_discount(const CartLine& line);

// PosCart: the lines of one tab in the order their products were first added. Operations
// that change one line change the first line of the product.
struct PosCart {
    std::vector<CartLine> lines;
    std::optional<Uuid> selected_invoice_term_id;
    std::optional<std::string> selected_invoice_term_text;
    std::optional<Uuid> selected_warehouse_id;
    std::optional<Uuid> selected_cost_center_id;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosCart;
        return std::tuple{required("lines", &R::lines),
                          optional("selected_invoice_term_id", &R::selected_invoice_term_id),
                          optional("selected_invoice_term_text", &R::selected_invoice_term_text),
                          optional("selected_warehouse_id", &R::selected_warehouse_id),
                          optional("selected_cost_center_id", &R::selected_cost_center_id)};
    }
    static core::record::ReadResult<PosCart> from_json(std::string_view text);
    std::string to_json() const;
    friend bool operator==(const PosCart&, const PosCart&) = default;

    // totals: net, IVA, total and discount summed exactly, then each rounded to whole pesos,
    // so total need not equal subtotal_base + total_iva.
    [[nodiscard]] core::CheckedResult<CartTotals> totals() const;
    // add_or_increment: adds to the product's line (refreshing its product data) or appends a
    // line; a sum of 0 or less leaves the quantity, a new quantity of 0 or less adds nothing.
    // On an overflow nothing changes.
    [[nodiscard]] core::CheckedResult<void> add_or_increment(CatalogProduct product, const Decimal& quantity);
    Decimal quantity_of(const Uuid& product_id) const;
    void remove_line(const Uuid& product_id);
    // set_quantity: a quantity of 0 or less removes the product's lines.
    void set_quantity(const Uuid& product_id, const Decimal& quantity);
    // set_discount: a negative value is stored as 0.
    void set_discount(const Uuid& product_id, const Decimal& value, DiscountKind kind);
    // set_override_price: none or a negative price clears the override.
    void set_override_price(const Uuid& product_id, const std::optional<Decimal>& price);
    void set_gift_iva_payer(const Uuid& product_id, GiftIvaPayer payer);
    // sync_products_from_catalog: refreshes product data only; no gift rule is applied.
    void sync_products_from_catalog(const std::vector<CatalogProduct>& products);
    // can_checkout: lines and a positive total, or a full gift cart with every payer set.
    bool can_checkout() const;
    // (With its totals already computed; none: they could not be.)
    bool can_checkout(const CartTotals* computed) const;
    bool is_full_gift_cart() const;
    bool is_gift_checkout_ready() const;

private:
    CartLine* first_line(const Uuid& product_id);
};

}  // namespace quillmark_ui::domain::cart

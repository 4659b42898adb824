/*
 * Computes what a cart costs and applies the changes a sale makes to it. A single helper works out
 * the base, discount and remainder of a line, and both the line queries and the cart totals use
 * it, so they cannot disagree. The setters find a line by product, store the new value and then
 * drop a gift payer that no longer applies, in that order. Checkout rests on the totals and, when
 * these come to zero, on the gift state of each line.
 */
#include "domain/cart.hpp"

#include <algorithm>

#include "core/money.hpp"
#include "core/text.hpp"
#include "core/try.hpp"

namespace quillmark_ui::domain::cart {

namespace record = core::record;

// Matching is exact apart from the trimming, so "AMOUNT" or an empty text is read as Percent.
DiscountKind DiscountKind::from_api(std::string_view text) {
    auto t = core::text::trim(text);
    return (t == "$" || t == "Amount" || t == "amount") ? Amount : Percent;
}

std::string CartTotals::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<CartLine> CartLine::from_json(std::string_view text) {
    return record::from_json<CartLine>(text);
}
std::string CartLine::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<PosCart> PosCart::from_json(std::string_view text) {
    return record::from_json<PosCart>(text);
}
std::string PosCart::to_json() const {
    return record::to_json(*this);
}

namespace {

// Returns one of its arguments by reference, so a result that may be a temporary has to be copied
// within the same expression, as line_amounts does.
const Decimal& min_of(const Decimal& a, const Decimal& b) {
    return b < a ? b : a;
}
const Decimal& max_of(const Decimal& a, const Decimal& b) {
    return a < b ? b : a;
}

// The amounts of one line, computed once for the totals and the line queries alike.
struct LineAmounts {
    Decimal base;
    Decimal discount;
    Decimal discounted;  // max(base - discount, 0)
};

// The first step that overflows ends the calculation and its error goes to the caller.
core::CheckedResult<LineAmounts> line_amounts(const CartLine& line) {
    Decimal base = QM_TRY(line.effective_unit_price() * line.quantity);
    Decimal discount;
    const Decimal& v = line.discount_value;
    // A zero or negative value means no discount, so a negative one read from JSON cannot raise
    // the price.
    if (v.is_positive()) {
        // On a base of 2000, an Amount of 5000 is cut to 2000; a Percent of 15 gives 2000 * 15 /
        // 100 = 300, and 150 counts as 100 and gives 2000.
        discount = line.discount_kind == DiscountKind::Amount
                       ? min_of(v, base)
                       : QM_TRY((base * min_of(v, Decimal(100))) / Decimal(100));
    }
    Decimal rest = QM_TRY(base - discount);
    return LineAmounts{base, discount, max_of(rest, Decimal(0))};
}

}  // namespace

Decimal CartLine::effective_unit_price() const {
    return override_price ? *override_price : product.unit_price;
}

DecimalResult CartLine::discount_amount() const {
    return line_amounts(*this).map([](const LineAmounts& a) { return a.discount; });
}

DecimalResult line_discount(const CartLine& line) {
    return line.discount_amount();
}

DecimalResult CartLine::discounted_total() const {
    return line_amounts(*this).map([](const LineAmounts& a) { return a.discounted; });
}

// The unrounded amount decides: a line that comes to 0.30 is no gift, although it would round to
// 0.
bool CartLine::is_gift_line() const {
    auto total = discounted_total();
    return total && total->is_zero();
}

void CartLine::clear_gift_payer_if_not_gift() {
    if (!is_gift_line()) gift_iva_payer.reset();
}

DecimalResult CartLine::gift_reference_gross_with_tax() const {
    Decimal unit = effective_unit_price();
    // The discount is left out on purpose of this value: a line at 100 percent off still has its
    // full price as reference.
    if (unit.is_positive()) return unit * quantity;
    // Reached for an override price of 0, where the catalogue price gives the gift its value.
    return max_of(product.unit_price, Decimal(0)) * quantity;
}

DecimalResult CartLine::gift_iva_amount() const {
    auto gross = gift_reference_gross_with_tax();
    if (!gross) return gross;
    if (!gross->is_positive() || !product.iva_percent.is_positive()) return Decimal(0);
    // The tax is taken out of the price, not added to it: 11900 at 19 percent holds 1900.
    return core::money::split_included_tax(*gross, product.iva_percent).second;
}

core::CheckedResult<CartTotals> PosCart::totals() const {
    Decimal net, iva, discount;
    for (const auto& line : lines) {
        LineAmounts amounts = QM_TRY(line_amounts(line));
        discount = QM_TRY(discount + amounts.discount);
        // Placed after the discount sum, so a line given away still counts in total_discount
        // though it adds no net or tax.
        if (amounts.discounted.is_zero()) continue;
        auto [line_net, line_tax] =
            core::money::split_included_tax(amounts.discounted, line.product.iva_percent);
        net = QM_TRY(net + line_net);
        iva = QM_TRY(iva + line_tax);
    }
    Decimal gross = QM_TRY(net + iva);
    // Rounding comes last, on the exact sums: net 10.40 and IVA 1.40 become 10 and 1, while their
    // sum 11.80 becomes 12.
    return CartTotals{net.round_dp(0), iva.round_dp(0), gross.round_dp(0), discount.round_dp(0)};
}

// Null when the product is not in the cart. The pointer leads into the vector, so it is invalid
// once lines are added or removed.
CartLine* PosCart::first_line(const Uuid& product_id) {
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const CartLine& l) { return l.product.id == product_id; });
    return it == lines.end() ? nullptr : &*it;
}

core::CheckedResult<void> PosCart::add_or_increment(CatalogProduct product, const Decimal& quantity) {
    if (CartLine* line = first_line(product.id)) {
        // Computed before the line is touched, so an overflow returns with product and quantity as
        // they were.
        Decimal sum = QM_TRY(line->quantity + quantity);
        line->product = std::move(product);
        // Adding -1 to 3 stores 2; adding -5 keeps 3, though the product data has been refreshed
        // by then.
        if (sum.is_positive()) line->quantity = sum;
        return {};
    }
    if (!quantity.is_positive()) return {};
    CartLine line;
    line.product = std::move(product);
    line.quantity = quantity;
    lines.push_back(std::move(line));
    return {};
}

Decimal PosCart::quantity_of(const Uuid& product_id) const {
    for (const auto& line : lines)
        if (line.product.id == product_id) return line.quantity;
    return Decimal(0);
}

void PosCart::remove_line(const Uuid& product_id) {
    std::erase_if(lines, [&](const CartLine& l) { return l.product.id == product_id; });
}

// A positive quantity for a product that is not in the cart does nothing; only add_or_increment
// appends lines.
void PosCart::set_quantity(const Uuid& product_id, const Decimal& quantity) {
    if (!quantity.is_positive()) {
        remove_line(product_id);
        return;
    }
    if (CartLine* line = first_line(product_id)) {
        line->quantity = quantity;
        // Quantity can end a gift: an Amount of 5000 covers one unit at 5000, but two units leave
        // 5000 to pay, so the payer is dropped.
        line->clear_gift_payer_if_not_gift();
    }
}

void PosCart::set_discount(const Uuid& product_id, const Decimal& value, DiscountKind kind) {
    if (CartLine* line = first_line(product_id)) {
        line->discount_value = value.is_negative() ? Decimal(0) : value;
        line->discount_kind = kind;
        line->clear_gift_payer_if_not_gift();
    }
}

void PosCart::set_override_price(const Uuid& product_id, const std::optional<Decimal>& price) {
    if (CartLine* line = first_line(product_id)) {
        // A price of 0 is kept as an override, which makes the line a gift; only none or a
        // negative price restores the catalogue price.
        if (price && !price->is_negative())
            line->override_price = *price;
        else
            line->override_price.reset();
        line->clear_gift_payer_if_not_gift();
    }
}

void PosCart::set_gift_iva_payer(const Uuid& product_id, GiftIvaPayer payer) {
    if (CartLine* line = first_line(product_id)) line->gift_iva_payer = payer;
}

// A line whose product is missing from the given list keeps the data it has.
void PosCart::sync_products_from_catalog(const std::vector<CatalogProduct>& products) {
    for (auto& line : lines) {
        auto it = std::find_if(products.begin(), products.end(),
                               [&](const CatalogProduct& p) { return p.id == line.product.id; });
        if (it != products.end()) line.product = *it;
    }
}

bool PosCart::is_full_gift_cart() const {
    // The check for lines is needed because all_of answers true for an empty cart.
    return !lines.empty() &&
           std::all_of(lines.begin(), lines.end(), [](const CartLine& l) { return l.is_gift_line(); });
}

bool PosCart::is_gift_checkout_ready() const {
    return is_full_gift_cart() && std::all_of(lines.begin(), lines.end(),
                                              [](const CartLine& l) { return l.is_gift_iva_resolved(); });
}

bool PosCart::can_checkout() const {
    if (lines.empty()) return false;
    auto t = totals();
    // Failed totals are passed on as null, which the other overload refuses.
    return can_checkout(t ? &*t : nullptr);
}

bool PosCart::can_checkout(const CartTotals* computed) const {
    if (lines.empty()) return false;
    if (!computed) return false;  // a cart whose total cannot be computed is never charged
    // The total is already in whole pesos, so a remainder that rounds to 0 goes on to the gift
    // test and fails there unless every line is exactly 0.
    if (computed->total.is_positive()) return true;
    return is_gift_checkout_ready();
}

}  // namespace quillmark_ui::domain::cart

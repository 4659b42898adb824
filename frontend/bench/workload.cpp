/*
 * Generates the benchmark inputs from index arithmetic alone and supplies the plain loops used as
 * baselines. Carts and catalogue text derive their values from the line or product index, and both
 * use uuid_text with the same salt, so cart line i and catalogue product i share an id.
 * make_products reads the generated text back through the record reader, and make_checked_sale
 * wraps the generated cart with a payment equal to its total. Changing a modulus or constant
 * changes the measured work, so figures from before and after no longer compare.
 */
#include "workload.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "core/record.hpp"
#include "core/uuid.hpp"

namespace quillmark_ui::bench {

namespace {

using core::Decimal;

// Text that does not parse becomes a default Decimal with no error, so the literals passed here
// must be valid decimals.
Decimal dec(const std::string& text) {
    auto d = Decimal::parse(text);
    return d ? *d : Decimal();
}

// uuid_text: a valid version-4 UUID derived from n, unique for each n and salt.
std::string uuid_text(std::uint32_t n, std::uint32_t salt) {
    // 36 characters and the terminator fit in 40. The first group wraps at 32 bits, but its
    // multiplier is odd, so different n still give different values. The last group stays within
    // 12 hex digits for any 32-bit n. For n = 1 and salt 7 the text is
    // 9e3779b1-0007-4001-8000-000000009e37.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-8%03x-%012llx", n * 2654435761u, salt & 0xffffu,
                  n & 0xfffu, (n >> 12) & 0xfffu, static_cast<unsigned long long>(n) * 40503ull);
    return buf;
}

core::Uuid uuid_of(std::uint32_t n) {
    auto u = core::Uuid::parse(uuid_text(n, 7));
    return u ? *u : core::Uuid();
}

// Cycled by index. The entries are parsed as decimals for the cart and pasted unquoted into the
// JSON, so each must also be a valid JSON number.
constexpr std::array<const char*, 3> iva_rates{"19", "5", "0"};

}  // namespace

domain::cart::PosCart make_cart(std::size_t lines) {
    using domain::cart::CartLine;
    using domain::cart::DiscountKind;
    using domain::cart::GiftIvaPayer;
    domain::cart::PosCart cart;
    cart.lines.reserve(lines);
    for (std::size_t i = 0; i < lines; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        CartLine line;
        line.product.id = uuid_of(n);
        line.product.sku = "SKU-" + std::to_string(i);
        line.product.name = "Producto " + std::to_string(i);
        line.product.category = "General";
        line.product.unit_price = dec(std::to_string(1000 + (i * 7919) % 250000) + ".50");
        line.product.iva_percent = dec(iva_rates[i % iva_rates.size()]);
        line.quantity = (i % 4 == 3) ? dec("1.375") : Decimal(static_cast<int>(1 + i % 5));
        switch (i % 5) {
            case 1:
                line.discount_value = dec("12.5");
                line.discount_kind = DiscountKind::Percent;
                break;
            case 2:
                line.discount_value = dec("350");
                line.discount_kind = DiscountKind::Amount;
                break;
            case 3:
                line.override_price = dec("8990.90");
                break;
            default:
                break;
        }
        // In 200 lines these are 49, 99, 149 and 199. Their i % 5 is 4, which the switch leaves
        // plain, so no earlier discount or override is replaced.
        if (i % 50 == 49) {  // a gift line: full discount, VAT borne by the shop
            line.discount_value = Decimal(100);
            line.discount_kind = DiscountKind::Percent;
            line.gift_iva_payer = GiftIvaPayer::Company;
        }
        cart.lines.push_back(std::move(line));
    }
    return cart;
}

std::vector<Decimal> unit_prices(const domain::cart::PosCart& cart) {
    std::vector<Decimal> out;
    out.reserve(cart.lines.size());
    for (const auto& line : cart.lines) out.push_back(line.effective_unit_price());
    return out;
}

Decimal sum_decimals(const std::vector<Decimal>& values) {
    Decimal sum;
    for (const auto& v : values) {
        auto s = sum + v;
        // The addition is checked, and one overflow discards the partial sum.
        if (!s) return Decimal();
        sum = *s;
    }
    return sum;
}

std::string make_catalogue_json(std::size_t products) {
    std::string out;
    out.reserve(products * 400);
    out += '[';
    for (std::size_t i = 0; i < products; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        if (i) out += ',';
        out += "{\"id\":\"" + uuid_text(n, 7) + "\"";
        out += ",\"barcode\":";
        // Every third product has no barcode; the others get 13 digits. Product 19999 gets
        // 7710000019999, the code the scan benchmark looks for, so a shorter catalogue would not
        // contain it.
        out += (i % 3 == 0) ? std::string("null") : "\"77" + std::to_string(10000000000ull + i) + "\"";
        out += ",\"sku\":\"SKU-" + std::to_string(i) + "\"";
        out += ",\"name\":\"Camiseta algodón ñandú talla " + std::to_string(i % 40) + "\"";
        out += ",\"category\":\"Ropa · Básicos\"";
        out += ",\"unitPrice\":" + std::to_string(1000 + (i * 7919) % 250000) + ".50";
        out += ",\"ivaPercent\":";
        out += iva_rates[i % iva_rates.size()];
        out += ",\"imageUrl\":";
        out += (i % 2 == 0) ? std::string("null")
                            : "\"https://img.example.test/p/" + std::to_string(i) + ".webp\"";
        out += ",\"stock\":";
        // The ".000" belongs to the second branch only. Product 10 gets -3 and product 512 gets
        // 12.000. Zero never occurs, since multiples of 500 are also multiples of 10.
        out += (i % 10 == 0) ? std::string("-3") : std::to_string(i % 500) + ".000";
        out += ",\"allowSellWithoutStock\":";
        out += (i % 7 == 0) ? "true" : "false";
        out += ",\"attributes\":";
        out += (i % 4 == 0) ? std::string("null")
                            : "{\"talla\":\"M\",\"Color\":\"Rojo\",\"material\":\"Algodón\"}";
        // Yields 17 and 5 distinct groups shared by many products. Salts 9 and 11 keep them apart
        // from each other and from product ids, which use 7.
        out += ",\"groupIds\":[\"" + uuid_text(n % 17, 9) + "\",\"" + uuid_text(n % 5, 11) + "\"]";
        out += '}';
    }
    out += ']';
    return out;
}

application::checkout_service::CheckedSale make_checked_sale() {
    using domain::payment::PaymentDraft;
    using domain::payment::PaymentMethodKind;
    application::checkout_service::CheckedSale sale;
    sale.tab.id = uuid_of(900001);
    sale.tab.shift_id = uuid_of(900002);
    sale.tab.label = "Cuenta 1";
    sale.tab.cart = make_cart();
    sale.shift.id = sale.tab.shift_id;
    sale.local_id = uuid_of(900003);
    sale.created_at = core::DateTime::from_unix(1741370709);
    // The cart must already be in place, because the cash amount is taken from these totals.
    const auto totals = sale.tab.cart.totals();
    PaymentDraft cash;
    cash.id = uuid_of(900004);
    cash.method_kind = PaymentMethodKind::Cash;
    cash.amount = totals ? totals->total : Decimal();
    cash.received_amount = cash.amount;
    sale.drafts = {cash};
    sale.customer.id = uuid_of(900005);
    sale.customer.label = "Ana María Pérez";
    sale.notes = "Cliente: Ana María Pérez";
    return sale;
}

double checkout_local_work(const application::checkout_service::CheckedSale& sale) {
    using application::checkout_service::CheckoutService;
    auto totals = sale.tab.cart.totals();
    if (!totals) return -1;
    if (!CheckoutService::validate_payments(sale.drafts, totals->total, false, false)) return -1;
    auto record = CheckoutService::build_new_offline_sale(sale, std::string("Marta"));
    if (!record) return -1;
    return static_cast<double>(record->cart_json.size() + record->totals_json.size() +
                               record->payment_json.value_or("").size());
}

std::vector<domain::product::CatalogProduct> make_products(std::size_t products) {
    auto read =
        core::record::from_json<std::vector<domain::product::CatalogProduct>>(make_catalogue_json(products));
    return read ? std::move(*read) : std::vector<domain::product::CatalogProduct>{};
}

std::size_t plain_product_scan(const std::vector<domain::product::CatalogProduct>& products) {
    std::size_t total = 0;
    for (const auto& p : products) total += p.name.size() + p.sku.size();
    return total;
}

}  // namespace quillmark_ui::bench

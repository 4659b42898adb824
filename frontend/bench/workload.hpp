// workload: the inputs the front-end benchmarks measure, built the same way for the native
// and the WebAssembly runs so their figures compare the same work. Everything is
// deterministic (no randomness, no clock), so two runs time identical data.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "application/checkout_service.hpp"
#include "core/decimal.hpp"
#include "domain/cart.hpp"
#include "domain/product.hpp"

namespace quillmark_ui::bench {

inline constexpr std::size_t cart_lines = 200;
inline constexpr std::size_t catalogue_products = 20000;

// make_cart: a cart of `lines` distinct products mixing IVA rates (19, 5, 0), fractional
// quantities, percentage and amount discounts, override prices and a few gift lines.
domain::cart::PosCart make_cart(std::size_t lines = cart_lines);

// unit_prices: the effective unit price of each line, the 200 decimals the baseline sums.
std::vector<core::Decimal> unit_prices(const domain::cart::PosCart& cart);

// sum_decimals: the checked sum of the values; zero on an overflow (never reached here).
core::Decimal sum_decimals(const std::vector<core::Decimal>& values);

// make_checked_sale: a sale of the 200-line cart paid with one cash draft of its total, as
// the checkout holds it once its checks passed.
application::checkout_service::CheckedSale make_checked_sale();

// checkout_local_work: what the checkout does on the page before and after the post: the
// totals, the payment rules and the stored record with its JSON texts; the size of the
// record's JSON, or -1 on a failure.
double checkout_local_work(const application::checkout_service::CheckedSale& sale);

// make_catalogue_json: a catalogue answer, a JSON list of `products` product records with
// every key the reader knows (nulls, accents, attributes and group ids included).
std::string make_catalogue_json(std::size_t products = catalogue_products);

// Keystroke workloads of the sale screen over the catalogue's products: a search typed
// into the grid's box and a scanned barcode of a product near the end of the list.
inline constexpr const char* grid_search = "talla 3";
inline constexpr const char* scanned_code = "7710000019999\r\n";

// make_products: the catalogue answer's products, read once.
std::vector<domain::product::CatalogProduct> make_products(std::size_t products = catalogue_products);

// plain_product_scan: the baseline of a keystroke: one pass over the products adding up
// their name and SKU lengths, no lower-casing and no matching.
std::size_t plain_product_scan(const std::vector<domain::product::CatalogProduct>& products);

}  // namespace quillmark_ui::bench

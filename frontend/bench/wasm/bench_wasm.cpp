// bench_wasm: the native benchmark's workloads as WebAssembly exports, so the page times them
// with performance.now. Each export runs its workload `times` times over inputs built once
// by bench_prepare and answers a checksum (negative on a failure), which also keeps the
// optimiser from dropping the work.
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "application/catalog_service.hpp"
#include "common/json/json.hpp"
#include "core/record.hpp"
#include "domain/cart.hpp"
#include "domain/product.hpp"
#include "workload.hpp"

namespace {

namespace qb = quillmark_ui::bench;
using quillmark_ui::domain::product::CatalogProduct;

struct Inputs {
    quillmark_ui::domain::cart::PosCart cart;
    quillmark_ui::application::checkout_service::CheckedSale sale;
    std::vector<quillmark_ui::core::Decimal> prices;
    std::string catalogue;
    std::vector<CatalogProduct> products;
};

Inputs& inputs() {
    static Inputs in;
    return in;
}

}  // namespace

extern "C" {

// bench_prepare: builds the inputs; answers the catalogue text's size in bytes.
EMSCRIPTEN_KEEPALIVE double bench_prepare() {
    auto& in = inputs();
    in.cart = qb::make_cart();
    in.prices = qb::unit_prices(in.cart);
    in.sale = qb::make_checked_sale();
    in.catalogue = qb::make_catalogue_json();
    in.products = qb::make_products();
    return static_cast<double>(in.catalogue.size());
}

// bench_cart_totals: the last run's total in pesos.
EMSCRIPTEN_KEEPALIVE double bench_cart_totals(int times) {
    double total = -1;
    for (int i = 0; i < times; ++i) {
        auto totals = inputs().cart.totals();
        if (!totals) return -1;
        total = totals->total.to_f64();
    }
    return total;
}

// bench_plain_sum: the baseline of the cart: the 200 unit prices summed in a plain loop.
EMSCRIPTEN_KEEPALIVE double bench_plain_sum(int times) {
    double sum = -1;
    for (int i = 0; i < times; ++i) sum = qb::sum_decimals(inputs().prices).to_f64();
    return sum;
}

// bench_checkout_local: the checkout's pure work on the cart (totals, payment rules, the
// stored record's JSON); the in-memory outbox is left to the native run. Answers the JSON size.
EMSCRIPTEN_KEEPALIVE double bench_checkout_local(int times) {
    double size = -1;
    for (int i = 0; i < times; ++i) size = qb::checkout_local_work(inputs().sale);
    return size;
}

// bench_catalogue_read: the number of products read by the last run.
EMSCRIPTEN_KEEPALIVE double bench_catalogue_read(int times) {
    double count = -1;
    for (int i = 0; i < times; ++i) {
        auto products =
            quillmark_ui::core::record::from_json<std::vector<CatalogProduct>>(inputs().catalogue);
        if (!products) return -1;
        count = static_cast<double>(products->size());
    }
    return count;
}

// bench_json_parse: the baseline of the catalogue: the text parsed into JSON values alone.
EMSCRIPTEN_KEEPALIVE double bench_json_parse(int times) {
    double count = -1;
    for (int i = 0; i < times; ++i) {
        auto value = common::json::parse(inputs().catalogue);
        if (!value) return -1;
        count = static_cast<double>(value->items().size());
    }
    return count;
}

using quillmark_ui::application::catalog_service::CatalogService;

// bench_filter_pos_home: the products shown for the grid's search, last run.
EMSCRIPTEN_KEEPALIVE double bench_filter_pos_home(int times) {
    double shown = -1;
    for (int i = 0; i < times; ++i)
        shown = static_cast<double>(
            CatalogService::filter_for_pos_home(inputs().products, qb::grid_search, {}).size());
    return shown;
}

// bench_resolve_scan: 1 when the scanned code resolved to one product.
EMSCRIPTEN_KEEPALIVE double bench_resolve_scan(int times) {
    double found = -1;
    for (int i = 0; i < times; ++i) {
        auto result = CatalogService::resolve_scan_code(inputs().products, qb::scanned_code);
        if (!std::holds_alternative<quillmark_ui::application::catalog_service::OneProduct>(result))
            return -1;
        found = 1;
    }
    return found;
}

// bench_plain_products: the baseline of a keystroke: one plain pass over the products.
EMSCRIPTEN_KEEPALIVE double bench_plain_products(int times) {
    double total = -1;
    for (int i = 0; i < times; ++i) total = static_cast<double>(qb::plain_product_scan(inputs().products));
    return total;
}

}  // extern "C"

// frontend_bench: the front end's hot paths timed natively, each beside a baseline measured
// in the same run, so the figures read as ratios that survive a change of machine:
//   cart totals of 200 lines        vs a plain loop summing the 200 unit prices;
//   reading a 20,000-product answer vs common::json::parse and nlohmann::json::parse alone;
//   the checkout's local work on that cart (totals, payment rules, the stored record and its
//   JSON, one save into the in-memory outbox) vs the cart totals alone;
//   the grid's filter and a scan over 20,000 products vs a plain pass over the same products.
// After the usual table it prints the ratios (median real time of each benchmark's runs).
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "application/catalog_service.hpp"
#include "common/json/json.hpp"
#include "core/record.hpp"
#include "domain/cart.hpp"
#include "domain/product.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "infrastructure/task.hpp"
#include "workload.hpp"

namespace {

namespace qb = quillmark_ui::bench;
using quillmark_ui::domain::product::CatalogProduct;

// Built on the first call and kept for the life of the process. The three reading benchmarks take
// the reference before their timed loop, so generating the text is not part of their figures.
const std::string& catalogue_text() {
    static const std::string text = qb::make_catalogue_json();
    return text;
}

// The cart is built once before the loop, so an iteration times totals() alone. After
// SkipWithError the loop must be left by hand, and the run is then marked as failed, which keeps
// it out of the ratios.
void BM_CartTotals(benchmark::State& state) {
    const auto cart = qb::make_cart();
    for (auto _ : state) {
        auto totals = cart.totals();
        if (!totals) {
            state.SkipWithError("cart totals failed");
            break;
        }
        // Makes the result count as used. Without it the compiler could drop a computation whose
        // value nobody reads.
        benchmark::DoNotOptimize(totals);
    }
}
BENCHMARK(BM_CartTotals)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The prices come from the same make_cart() as BM_CartTotals and are extracted before timing, so
// the loop holds only the 200 checked additions.
void BM_PlainDecimalSum(benchmark::State& state) {
    const auto prices = qb::unit_prices(qb::make_cart());
    for (auto _ : state) {
        auto sum = qb::sum_decimals(prices);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainDecimalSum)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CheckoutLocalWork(benchmark::State& state) {
    using quillmark_ui::application::checkout_service::CheckoutService;
    namespace sale_store = quillmark_ui::infrastructure::storage::sale_store;
    const auto sale = qb::make_checked_sale();
    for (auto _ : state) {
        auto totals = sale.tab.cart.totals();
        // The order matters: totals is tested before totals->total is read. The payment is checked
        // against the total computed in this iteration, which the cash draft from
        // make_checked_sale equals.
        if (!totals || !CheckoutService::validate_payments(sale.drafts, totals->total, false, false)) {
            state.SkipWithError("checkout checks failed");
            break;
        }
        auto record = CheckoutService::build_new_offline_sale(sale, std::string("Marta"));
        if (!record) {
            state.SkipWithError("stored sale not built");
            break;
        }
        // A new store for each iteration, so a save starts from an empty outbox and its cost does
        // not depend on how many iterations came before. Creating and destroying it is part of the
        // measured time.
        sale_store::MemSaleStore outbox;
        auto saved = quillmark_ui::infrastructure::task::start(outbox.save(std::move(*record)));
        // No event loop runs here, so the save has to finish inside start(). A task still pending
        // counts as a failure, and is_set() is tested first so that await_resume() is reached only
        // with a result present.
        if (!saved.is_set() || !saved.await_resume()) {
            state.SkipWithError("in-memory save failed");
            break;
        }
    }
}
BENCHMARK(BM_CheckoutLocalWork)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CatalogueRead(benchmark::State& state) {
    const auto& text = catalogue_text();
    for (auto _ : state) {
        auto products = quillmark_ui::core::record::from_json<std::vector<CatalogProduct>>(text);
        // The count is checked as well as the parse, so a list of the wrong length cannot pass as
        // a fast read.
        if (!products || products->size() != qb::catalogue_products) {
            state.SkipWithError("catalogue answer unreadable");
            break;
        }
        benchmark::DoNotOptimize(products);
    }
    // Gives the table a bytes-per-second column: the text's size times the iterations run.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CatalogueRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JsonParse(benchmark::State& state) {
    const auto& text = catalogue_text();
    for (auto _ : state) {
        auto value = common::json::parse(text);
        if (!value) {
            state.SkipWithError("catalogue text is not JSON");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NlohmannParse(benchmark::State& state) {
    const auto& text = catalogue_text();
    for (auto _ : state) {
        // The null argument means no parser callback. With exceptions off, bad text yields a
        // discarded value, which the next check detects, instead of a throw.
        auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded()) {
            state.SkipWithError("catalogue text is not JSON");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond)->UseRealTime();

// Parsed once and shared by the grid, scan and baseline benchmarks, so the ratios between them
// compare passes over the very same objects.
const std::vector<CatalogProduct>& products() {
    static const std::vector<CatalogProduct> all = qb::make_products();
    return all;
}

using quillmark_ui::application::catalog_service::CatalogService;

// The names end in "talla " and i % 40, so grid_search, "talla 3", occurs for remainders 3 and 30
// to 39: 11 in 40, or 5,500 of the 20,000 names.
void BM_FilterForPosHome(benchmark::State& state) {
    const auto& all = products();
    for (auto _ : state) {
        auto shown = CatalogService::filter_for_pos_home(all, qb::grid_search, {});
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_FilterForPosHome)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilterForPosHomeBlank(benchmark::State& state) {
    const auto& all = products();
    for (auto _ : state) {
        auto shown = CatalogService::filter_for_pos_home(all, "", {});
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_FilterForPosHomeBlank)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResolveScanCode(benchmark::State& state) {
    const auto& all = products();
    for (auto _ : state) {
        // The code is the barcode of the last product, i = 19999: "77" followed by 10000019999. It
        // also carries a trailing "\r\n", so the result is OneProduct only if the lookup copes
        // with that line ending.
        auto found = CatalogService::resolve_scan_code(all, qb::scanned_code);
        if (!std::holds_alternative<quillmark_ui::application::catalog_service::OneProduct>(found)) {
            state.SkipWithError("scanned code not found");
            break;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ResolveScanCode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainProductScan(benchmark::State& state) {
    const auto& all = products();
    for (auto _ : state) {
        auto total = qb::plain_product_scan(all);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PlainProductScan)->Unit(benchmark::kMillisecond)->UseRealTime();

// RatioReporter: the console table, and the real time per iteration of each benchmark kept
// for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour codes are written only to a terminal, so output sent to a file or pipe stays plain
    // text.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // Aggregate rows such as mean or deviation are skipped because they would be mixed
            // with real samples in the median. Failed runs have no usable time.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            // The adjusted time is per iteration in the run's own unit. Dividing by the multiplier
            // gives seconds: 2.5 ms becomes 2.5 / 1000 * 1e9 = 2,500,000 ns, so micro- and
            // millisecond benchmarks can be compared.
            double ns = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            // Keyed by the bare function name, because the full run name also carries a
            // "/real_time" suffix and would not match the names main() asks for.
            ns_[run.run_name.function_name].push_back(ns);
        }
        // The base class prints the table rows, so without this call only the ratios would appear.
        ConsoleReporter::ReportRuns(runs);
    }

    // median_ns: 0 when the benchmark did not run (filtered out or failed).
    double median_ns(const std::string& name) const {
        auto it = ns_.find(name);
        if (it == ns_.end() || it->second.empty()) return 0;
        // Sorts a copy, since the method is const and the samples stay in run order.
        auto v = it->second;
        std::sort(v.begin(), v.end());
        // An even count averages the two middle values: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives
        // (2 + 3) / 2 = 2.5.
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> ns_;
};

void print_ratio(const RatioReporter& r, const char* label, const char* a, const char* b) {
    double na = r.median_ns(a), nb = r.median_ns(b);
    // A zero median means one side has no samples. The line is left out, which also avoids
    // dividing by zero when a filter selects only some benchmarks.
    if (na <= 0 || nb <= 0) return;
    std::printf("ratio  %-44s %10.2f  (%.0f ns / %.0f ns)\n", label, na / nb, na, nb);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so whatever remains is a
    // mistake and ends the program before any timing.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    // Ratios are read only after the run has filled the reporter. The names must match the
    // benchmark functions exactly, since an unknown name gives a median of 0 and its line silently
    // disappears.
    print_ratio(reporter, "cart totals (200 lines) / plain sum of 200", "BM_CartTotals",
                "BM_PlainDecimalSum");
    print_ratio(reporter, "checkout local work (200 lines) / cart totals", "BM_CheckoutLocalWork",
                "BM_CartTotals");
    print_ratio(reporter, "catalogue read / common::json::parse", "BM_CatalogueRead", "BM_JsonParse");
    print_ratio(reporter, "catalogue read / nlohmann::json::parse", "BM_CatalogueRead", "BM_NlohmannParse");
    print_ratio(reporter, "common::json::parse / nlohmann::json::parse", "BM_JsonParse", "BM_NlohmannParse");
    print_ratio(reporter, "filter_for_pos_home (search) / plain pass", "BM_FilterForPosHome",
                "BM_PlainProductScan");
    print_ratio(reporter, "filter_for_pos_home (blank) / plain pass", "BM_FilterForPosHomeBlank",
                "BM_PlainProductScan");
    print_ratio(reporter, "resolve_scan_code / plain pass", "BM_ResolveScanCode", "BM_PlainProductScan");
    std::fflush(stdout);
    return 0;
}

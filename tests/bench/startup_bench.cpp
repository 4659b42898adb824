// startup_bench: what the window waits for at start-up, and what the integrity check would
// add to it at 100,000 sales.
//
// The start-up reads a few pages whatever the size of the outbox; the integrity check reads
// every page, which is why it never runs on the start-up path: it runs once per run, in the
// background after start-up (db/integrity.hpp). The ratios printed at the end compare runs
// of this same process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <fmt/format.h>

#include "db/init.hpp"
#include "db/integrity.hpp"

namespace {

using quillmark_lib::db::Pool;

constexpr int many_sales = 100'000;

std::filesystem::path bench_dir() {
    static const std::filesystem::path dir = [] {
        std::random_device rd;
        auto d = std::filesystem::temp_directory_path() / fmt::format("velmora-startup-bench-{}", rd());
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// database: a started file holding `sales` sales of a realistic size, made once per run.
std::filesystem::path database(int sales) {
    const auto file = bench_dir() / fmt::format("pos-{}.sqlite", sales);
    if (std::filesystem::exists(file)) return file;
    auto pool = quillmark_lib::db::init_database_at(file);
    if (!pool) throw std::runtime_error(pool.error());
    (void)pool->execute(
        "INSERT INTO shift_local (id, opened_at, cashier_user_id, tenant_id) VALUES ('sh','t','u','x')");
    const std::string cart = fmt::format(R"({{"lines":[{}]}})", std::string(800, ' '));
    auto tx = pool->begin();
    for (int i = 0; i < sales; ++i)
        (void)tx->execute(
            "INSERT INTO offline_sale (local_id, shift_id, created_at, cart_json, totals_json, "
            "payment_method, status) VALUES (?, 'sh', ?, ?, '{\"total\":1000}', 'cash', ?)",
            {fmt::format("sale-{:06}", i), fmt::format("2026-01-01T00:00:00.{:06}+00:00", i), cart,
             i % 10 == 0 ? "pending" : "synced"});
    (void)tx->commit();
    pool->close();
    return file;
}

void start_up(benchmark::State& state, int sales) {
    const auto file = database(sales);
    for (auto _ : state) {
        auto pool = quillmark_lib::db::init_database_at(file);
        if (!pool)
            state.SkipWithError(pool.error().c_str());
        else
            pool->close();
    }
}

void BM_StartUp_Empty(benchmark::State& state) {
    start_up(state, 0);
}
void BM_StartUp_100kSales(benchmark::State& state) {
    start_up(state, many_sales);
}
void BM_IntegrityCheck_100kSales(benchmark::State& state) {
    auto pool = quillmark_lib::db::init_database_at(database(many_sales));
    if (!pool) {
        state.SkipWithError(pool.error().c_str());
        return;
    }
    for (auto _ : state) {
        if (auto problem = quillmark_lib::db::integrity_problem(*pool)) state.SkipWithError(problem->c_str());
    }
    pool->close();
}

BENCHMARK(BM_StartUp_Empty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp_100kSales)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegrityCheck_100kSales)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds_[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void print_ratios() const {
        std::printf("\nreal time per iteration, ratios within this run:\n");
        ratio("start-up at 100,000 sales / empty", "BM_StartUp_100kSales", "BM_StartUp_Empty");
        ratio("integrity check / start-up, 100,000 sales", "BM_IntegrityCheck_100kSales",
              "BM_StartUp_100kSales");
    }

private:
    void ratio(const char* label, const char* top, const char* bottom) const {
        auto a = seconds_.find(top);
        auto b = seconds_.find(bottom);
        if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) return;
        std::printf("  %-44s %9.3f ms vs %9.3f ms  ratio %.2f\n", label, a->second * 1e3, b->second * 1e3,
                    a->second / b->second);
    }
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(bench_dir(), ec);
    return 0;
}

// outbox_bench: the cost of the command layer over bare SQLite.
//
// Each command benchmark has a twin that runs the same statements with the same pragmas
// straight on the SQLite C library, on its own copy of the same database, in the same run;
// the ratio of the two is printed at the end. Statements are prepared on every call on both
// sides, as the command layer does.
//
// The read commands of the upload indicator, the diagnosis and the shift pages run on an
// outbox of 1,000 and of 100,000 sales in two shapes: every sale pending (a week offline), or
// all synced but the 500 of the open shift (a till's history), and on 100 pending sales (a
// first day). Shifts hold 500 sales each and the open shift is the newest (the 100 sales are
// all in it); every database also holds a catalogue of 20,000 products, which the diagnosis
// counts. Each database is built once per process and shared by both sides, since these
// commands change nothing on it. The command side's pool is as the program has it after
// start-up: its one whole-file check of the run (db/integrity.hpp) has run, off the clock, so
// the diagnosis is timed as the page shell meets it on every navigation; the bare side runs
// the diagnosis' counting statements only.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "commands/commands.hpp"
#include "db/init.hpp"
#include "db/integrity.hpp"
#include "migration_repair/query_indexes.hpp"

namespace {

namespace cmd = quillmark_lib::commands;
using quillmark_lib::db::Pool;

constexpr int pending_sales = 10'000;
constexpr int catalog_products = 20'000;

class NoApp final : public deskhost::AppHandle {
public:
    deskhost::HostResult<void> set_window_icon(std::string_view, std::span<const std::uint8_t>) override {
        return {};
    }
    void exit(int) override {}
    void post_to_main(std::function<void()> fn) override { fn(); }
};

std::filesystem::path bench_dir() {
    static const std::filesystem::path dir = [] {
        std::random_device rd;
        auto d = std::filesystem::temp_directory_path() / fmt::format("velmora-bench-{}", rd());
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// fresh_database: a started database holding one shift and `pending` pending sales; without
// `query_indexes` it has only the indexes of the migrations, as before they were ensured.
Pool fresh_database(const std::string& name, int pending, bool query_indexes = true) {
    const auto file = bench_dir() / name;
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    auto pool = quillmark_lib::db::init_database_at(file);
    if (!pool) throw std::runtime_error(pool.error());
    if (!query_indexes)
        for (const auto& index : quillmark_lib::migration_repair::query_indexes)
            (void)pool->execute("DROP INDEX " + std::string(index.name));
    (void)pool->execute(
        "INSERT INTO shift_local (id, opened_at, cashier_user_id, tenant_id) VALUES ('sh','t','u','x')");
    auto tx = pool->begin();
    for (int i = 0; i < pending; ++i)
        (void)tx->execute(
            "INSERT INTO offline_sale (local_id, shift_id, created_at, cart_json, totals_json, "
            "payment_method) VALUES (?, 'sh', ?, '{\"lines\":[]}', '{\"total\":1000}', 'cash')",
            {fmt::format("seed-{:05}", i), fmt::format("2026-01-01T00:00:00.{:06}+00:00", i)});
    (void)tx->commit();
    return *pool;
}

// Bare: one connection opened as the pool opens its own.
class Bare {
public:
    explicit Bare(const std::filesystem::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = NORMAL");
        exec("PRAGMA foreign_keys = ON");
    }
    ~Bare() { sqlite3_close_v2(db_); }

    void exec(const char* sql) { run(sql, {}, nullptr); }

    // run: prepare, bind texts (or NULL for nullptr), step to the end, finalise; returns
    // the rows' first columns when asked.
    void run(const char* sql, std::initializer_list<const char*> params,
             std::vector<std::string>* first_column, int columns_to_read = 1) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        int i = 1;
        for (const char* p : params) {
            if (p)
                sqlite3_bind_text(stmt, i, p, -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(stmt, i);
            ++i;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (!first_column) continue;
            first_column->emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            for (int c = 1; c < columns_to_read; ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3* handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

cmd::CommandResult call(const cmd::DbState& db, cmd::CommandFn fn, const char* name,
                        const std::string& args) {
    static NoApp app;
    auto parsed = cmd::ArgsObject::parse(name, args);
    return fn(cmd::CommandEnv{db, app}, *parsed);
}

void outbox_path(benchmark::State& state, bool query_indexes) {
    Pool pool = fresh_database(query_indexes ? "outbox-commands.sqlite" : "outbox-plain.sqlite",
                               pending_sales, query_indexes);
    const cmd::DbState db = cmd::DbState::ready(pool);
    long n = 0;
    for (auto _ : state) {
        const std::string id = fmt::format("bench-{}", n++);
        auto saved = call(
            db, cmd::pos_save_sale, "pos_save_sale",
            fmt::format(R"({{"sale":{{"localId":"{}","shiftId":"sh","createdAt":"2026-02-01T00:00:00+00:00",)"
                        R"("cartJson":"{{\"lines\":[]}}","totalsJson":"{{\"total\":1000}}",)"
                        R"("paymentMethod":"cash","sellerName":"Ana"}}}})",
                        id));
        auto synced = call(
            db, cmd::pos_mark_synced, "pos_mark_synced",
            fmt::format(
                R"({{"localId":"{}","serverInvoiceId":"inv","serverInvoiceNumber":"F-1","sellerName":null}})",
                id));
        if (!saved || !synced) state.SkipWithError("command failed");
    }
    pool.close();
}

void BM_OutboxPath_Commands(benchmark::State& state) {
    outbox_path(state, true);
}
void BM_OutboxPath_WithoutQueryIndexes(benchmark::State& state) {
    outbox_path(state, false);
}

void BM_OutboxPath_Bare(benchmark::State& state) {
    fresh_database("outbox-bare.sqlite", pending_sales).close();
    Bare bare(bench_dir() / "outbox-bare.sqlite");
    long n = 0;
    for (auto _ : state) {
        const std::string id = fmt::format("bench-{}", n++);
        bare.run(
            "INSERT INTO offline_sale (local_id, shift_id, created_at, cart_json, totals_json, "
            "payment_method, "
            "customer_id, notes, status, attempts, customer_snapshot_json, payment_json, seller_name) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'pending', 0, ?, ?, ?)",
            {id.c_str(), "sh", "2026-02-01T00:00:00+00:00", "{\"lines\":[]}", "{\"total\":1000}", "cash",
             nullptr, nullptr, nullptr, nullptr, "Ana"},
            nullptr);
        bare.run(
            "UPDATE offline_sale SET status='synced', server_invoice_id=?, "
            "server_invoice_number = COALESCE(?, server_invoice_number), seller_name = COALESCE(?, "
            "seller_name) "
            "WHERE local_id=?",
            {"inv", "F-1", nullptr, id.c_str()}, nullptr);
    }
}

constexpr const char* reset_locks = "UPDATE offline_sale SET status='pending' WHERE status='syncing'";

void lock_pending(benchmark::State& state, bool query_indexes) {
    Pool pool = fresh_database(query_indexes ? "lock-commands.sqlite" : "lock-plain.sqlite", pending_sales,
                               query_indexes);
    const cmd::DbState db = cmd::DbState::ready(pool);
    for (auto _ : state) {
        auto locked = call(db, cmd::pos_lock_pending, "pos_lock_pending", R"({"limit":5})");
        if (!locked || locked->size() < 10) state.SkipWithError("lock failed");
        state.PauseTiming();
        (void)pool.execute(reset_locks);
        state.ResumeTiming();
    }
    pool.close();
}

void BM_LockPending_Commands(benchmark::State& state) {
    lock_pending(state, true);
}
void BM_LockPending_WithoutQueryIndexes(benchmark::State& state) {
    lock_pending(state, false);
}

void BM_LockPending_Bare(benchmark::State& state) {
    fresh_database("lock-bare.sqlite", pending_sales).close();
    Bare bare(bench_dir() / "lock-bare.sqlite");
    for (auto _ : state) {
        bare.exec("BEGIN IMMEDIATE");
        std::vector<std::string> ids;
        bare.run(
            "SELECT local_id FROM offline_sale WHERE status='pending' AND attempts < 10 "
            "ORDER BY created_at ASC LIMIT ?",
            {"5"}, &ids);
        const std::string time = cmd::utc_now_text();
        for (const auto& id : ids)
            bare.run(
                "UPDATE offline_sale SET status='syncing', last_attempt_at=? WHERE local_id=? AND "
                "status='pending'",
                {time.c_str(), id.c_str()}, nullptr);
        std::vector<std::string> rows;
        bare.run(
            "SELECT local_id, shift_id, created_at, cart_json, totals_json, payment_method, customer_id, "
            "notes, "
            "status, attempts, last_error, server_invoice_id, customer_snapshot_json, payment_json, "
            "server_invoice_number, seller_name FROM offline_sale WHERE local_id IN (?,?,?,?,?) "
            "ORDER BY created_at ASC",
            {ids[0].c_str(), ids[1].c_str(), ids[2].c_str(), ids[3].c_str(), ids[4].c_str()}, &rows, 16);
        bare.exec("COMMIT");
        state.PauseTiming();
        bare.exec(reset_locks);
        state.ResumeTiming();
    }
}

std::string product_id(int i) {
    return fmt::format("p{:05}", i);
}
std::string product_json(int i) {
    return fmt::format(R"({{"id":"p{:05}","name":"Producto {}","price":"{}"}})", i, i, 1000 + i);
}

std::string catalog_args() {
    std::string args = R"({"products":[)";
    for (int i = 0; i < catalog_products; ++i) {
        if (i) args += ',';
        args += fmt::format(
            R"({{"productId":"p{:05}","productJson":"{{\"id\":\"p{:05}\",\"name\":\"Producto {}\",)"
            R"(\"price\":\"{}\"}}","cachedAt":"2026-01-01T00:00:00+00:00"}})",
            i, i, i, 1000 + i);
    }
    return args + R"(],"etag":"W/\"42\""})";
}

void BM_CatalogReplace20000_Commands(benchmark::State& state) {
    Pool pool = fresh_database("catalog-commands.sqlite", 0);
    const cmd::DbState db = cmd::DbState::ready(pool);
    static NoApp app;
    auto args = cmd::ArgsObject::parse("pos_catalog_replace", catalog_args());
    for (auto _ : state) {
        auto done = cmd::pos_catalog_replace(cmd::CommandEnv{db, app}, *args);
        if (!done) state.SkipWithError(done.error().c_str());
    }
    state.SetItemsProcessed(state.iterations() * catalog_products);
    pool.close();
}

void BM_CatalogReplace20000_Bare(benchmark::State& state) {
    fresh_database("catalog-bare.sqlite", 0).close();
    Bare bare(bench_dir() / "catalog-bare.sqlite");
    std::vector<std::array<std::string, 2>> products;
    for (int i = 0; i < catalog_products; ++i) products.push_back({product_id(i), product_json(i)});
    for (auto _ : state) {
        bare.exec("BEGIN IMMEDIATE");
        bare.exec("DELETE FROM catalog_cache");
        for (const auto& p : products)
            bare.run("INSERT INTO catalog_cache (product_id, product_json, cached_at) VALUES (?, ?, ?)",
                     {p[0].c_str(), p[1].c_str(), "2026-01-01T00:00:00+00:00"}, nullptr);
        bare.run("INSERT OR REPLACE INTO kv_store (key, value) VALUES ('catalog_etag', ?)", {"W/\"42\""},
                 nullptr);
        const std::string now = cmd::utc_now_text();
        bare.run("INSERT OR REPLACE INTO kv_store (key, value) VALUES ('catalog_cached_at', ?)",
                 {now.c_str()}, nullptr);
        bare.exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * catalog_products);
}

// --- the outbox at scale -----------------------------------------------------------------

constexpr int sales_per_shift = 500;

struct Outbox {
    std::filesystem::path file;
    std::string open_shift;
};

std::string shift_name(int i) {
    return fmt::format("shift-{:04}", i);
}

// build_outbox: the started database of one shape, with its sales written in one transaction.
Outbox build_outbox(int sales, bool mostly_synced) {
    Outbox o;
    o.file = bench_dir() / fmt::format("outbox-{}-{}.sqlite", sales, mostly_synced ? "synced" : "pending");
    auto pool = quillmark_lib::db::init_database_at(o.file);
    if (!pool) throw std::runtime_error(pool.error());
    const int shifts = std::max(1, sales / sales_per_shift);
    o.open_shift = shift_name(shifts - 1);
    auto tx = pool->begin();
    for (int s = 0; s < shifts; ++s)
        (void)tx->execute(
            "INSERT INTO shift_local (id, opened_at, closed_at, cashier_user_id, tenant_id) VALUES (?, ?, ?, "
            "'u', 't')",
            {shift_name(s), fmt::format("2026-01-{:02}T{:02}:00:00+00:00", 1 + s / 24, s % 24),
             s + 1 < shifts ? quillmark_lib::db::Param(
                                  fmt::format("2026-01-{:02}T{:02}:59:00+00:00", 1 + s / 24, s % 24))
                            : quillmark_lib::db::Param(nullptr)});
    for (int i = 0; i < sales; ++i) {
        const bool synced = mostly_synced && i < sales - sales_per_shift;
        (void)tx->execute(
            "INSERT INTO offline_sale (local_id, shift_id, created_at, cart_json, totals_json, "
            "payment_method, "
            "status, payment_json, seller_name, server_invoice_id, server_invoice_number) "
            "VALUES (?, ?, ?, ?, ?, 'Cash', ?, ?, 'Ana', ?, ?)",
            {fmt::format("{:08x}-4b1d-4c3a-9e2f-{:012x}", i * 2654435761u, i),
             shift_name(std::min(i / sales_per_shift, shifts - 1)),
             fmt::format("2026-01-{:02}T{:02}:{:02}:{:02}.{:03}+00:00", 1 + i / 24000, (i / 1000) % 24,
                         (i / 17) % 60, i % 60, i % 1000),
             R"({"lines":[{"sku":"P-0001","name":"Producto","qty":"1","price":"1000.00"}],"notes":null})",
             R"({"subtotal":"840.34","tax":"159.66","total":"1000.00"})", synced ? "synced" : "pending",
             R"([{"methodKind":"Cash","amount":"1000.00"}])",
             synced ? quillmark_lib::db::Param(fmt::format("inv-{}", i)) : quillmark_lib::db::Param(nullptr),
             synced ? quillmark_lib::db::Param(fmt::format("F-{}", i)) : quillmark_lib::db::Param(nullptr)});
    }
    for (int i = 0; i < catalog_products; ++i)
        (void)tx->execute("INSERT INTO catalog_cache (product_id, product_json, cached_at) VALUES (?, ?, ?)",
                          {product_id(i), product_json(i), "2026-01-01T00:00:00+00:00"});
    (void)tx->commit();
    (void)pool->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    pool->close();
    return o;
}

struct Shape {
    int sales;
    bool mostly_synced;
    const char* label;
};
constexpr Shape shapes[] = {
    {100, false, "100_pending"},      {1'000, false, "1k_pending"},   {1'000, true, "1k_synced"},
    {100'000, false, "100k_pending"}, {100'000, true, "100k_synced"},
};

// scales: the pairs of shapes whose ratio shows what the size of the outbox costs.
constexpr std::pair<const char*, const char*> scales[] = {
    {"100k_pending", "100_pending"},
    {"100k_pending", "1k_pending"},
    {"100k_synced", "1k_synced"},
};

// outbox: the database of one shape, built on first use.
const Outbox& outbox(std::size_t shape) {
    static std::map<std::size_t, Outbox> built;
    auto found = built.find(shape);
    if (found == built.end())
        found = built.emplace(shape, build_outbox(shapes[shape].sales, shapes[shape].mostly_synced)).first;
    return found->second;
}

// ReadCommand: a command and the statements it runs, for the bare side.
struct ReadCommand {
    const char* name;
    cmd::CommandFn fn;
    bool needs_shift;
    void (*bare)(Bare&, const Outbox&);
};

// The counts the triggers keep (migration_repair/sale_counts.hpp), as both commands read them.
constexpr const char* kept_counts =
    "SELECT "
    "COALESCE((SELECT n FROM velmora_offline_sale_counts WHERE status = 'pending'), 0) AS pending, "
    "COALESCE((SELECT n FROM velmora_offline_sale_counts WHERE status = 'syncing'), 0) AS syncing, "
    "COALESCE((SELECT n FROM velmora_offline_sale_counts WHERE status = 'synced'), 0) AS synced, "
    "COALESCE((SELECT n FROM velmora_offline_sale_counts WHERE status = 'failed'), 0) AS failed";

void bare_count_status(Bare& b, const Outbox&) {
    std::vector<std::string> row;
    b.run(kept_counts, {}, &row, 4);
}

void bare_fail_exhausted(Bare& b, const Outbox&) {
    b.run(
        "UPDATE offline_sale SET status='failed', "
        "last_error = COALESCE(NULLIF(TRIM(last_error), ''), 'Máximo de intentos de sincronización "
        "alcanzado') WHERE status='pending' AND attempts >= 10",
        {}, nullptr);
}

void bare_diagnose(Bare& b, const Outbox&) {
    std::vector<std::string> rows;
    b.run("SELECT COUNT(*) AS c FROM catalog_cache", {}, &rows);
    b.run(
        "SELECT id FROM shift_local WHERE closed_at IS NULL OR trim(closed_at) = '' ORDER BY opened_at DESC "
        "LIMIT 1",
        {}, &rows);
    b.run(kept_counts, {}, &rows, 4);
    b.run("SELECT value FROM kv_store WHERE key = ?", {"app_data_version"}, &rows);
    b.run("SELECT value FROM kv_store WHERE key = ?", {"last_migration_error"}, &rows);
}

void bare_sum_cash(Bare& b, const Outbox& o) {
    std::vector<std::string> rows;
    b.run(
        "SELECT totals_json, payment_method, payment_json FROM offline_sale WHERE shift_id = ? AND status != "
        "'failed'",
        {o.open_shift.c_str()}, &rows, 3);
}

void bare_list_by_shift(Bare& b, const Outbox& o) {
    std::vector<std::string> rows;
    b.run(
        "SELECT local_id, shift_id, created_at, cart_json, totals_json, payment_method, customer_id, notes, "
        "status, attempts, last_error, server_invoice_id, customer_snapshot_json, payment_json, "
        "server_invoice_number, seller_name FROM offline_sale WHERE shift_id = ? ORDER BY created_at ASC",
        {o.open_shift.c_str()}, &rows, 16);
}

const ReadCommand read_commands[] = {
    {"CountStatus", cmd::pos_count_status, false, bare_count_status},
    {"FailExhausted", cmd::pos_fail_exhausted, false, bare_fail_exhausted},
    {"Diagnose", cmd::pos_diagnose, false, bare_diagnose},
    {"SumCashByShift", cmd::pos_sum_cash_by_shift, true, bare_sum_cash},
    {"ListByShift", cmd::pos_list_by_shift, true, bare_list_by_shift},
};

std::vector<std::string>& read_pairs() {
    static std::vector<std::string> names;
    return names;
}

// Fifty read benchmarks: a shorter minimum time keeps the whole run within a couple of minutes.
constexpr double read_min_seconds = 0.2;

void register_read_benchmarks() {
    for (const ReadCommand& c : read_commands) {
        for (std::size_t i = 0; i < std::size(shapes); ++i) {
            const std::string pair = fmt::format("BM_{}_{}", c.name, shapes[i].label);
            read_pairs().push_back(pair);
            benchmark::RegisterBenchmark(
                (pair + "_Commands").c_str(),
                [&c, i](benchmark::State& state) {
                    const Outbox& o = outbox(i);
                    quillmark_lib::db::PoolOptions options;
                    options.path = o.file.string();
                    auto pool = Pool::create(std::move(options));
                    if (!pool) return state.SkipWithError(pool.error().c_str());
                    // The start-up's background check, done before the first call.
                    pool->integrity().check_if_due(*pool);
                    const cmd::DbState db = cmd::DbState::ready(*pool);
                    const std::string args =
                        c.needs_shift ? fmt::format(R"({{"shiftId":"{}"}})", o.open_shift) : "{}";
                    for (auto _ : state) {
                        auto answer = call(db, c.fn, c.name, args);
                        if (!answer) state.SkipWithError(answer.error().c_str());
                        benchmark::DoNotOptimize(answer);
                    }
                    pool->close();
                })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(read_min_seconds);
            benchmark::RegisterBenchmark((pair + "_Bare").c_str(),
                                         [&c, i](benchmark::State& state) {
                                             const Outbox& o = outbox(i);
                                             Bare bare(o.file);
                                             for (auto _ : state) c.bare(bare, o);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(read_min_seconds);
        }
    }
}

BENCHMARK(BM_OutboxPath_Commands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutboxPath_WithoutQueryIndexes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutboxPath_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LockPending_Commands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LockPending_WithoutQueryIndexes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LockPending_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CatalogReplace20000_Commands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogReplace20000_Bare)->Unit(benchmark::kMillisecond);

// RatioReporter: the console table, plus the real and CPU time per iteration of every run
// kept for the ratios printed at the end. On a busy machine the CPU ratio is the steadier one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const double n = static_cast<double>(run.iterations);
                times_[run.run_name.function_name] = {run.real_accumulated_time / n,
                                                      run.cpu_accumulated_time / n};
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void print_ratios() const {
        std::printf("\nratio to bare SQLite (commands / bare; real time, then CPU time, per iteration):\n");
        std::vector<std::string> pairs = {"BM_OutboxPath", "BM_LockPending", "BM_CatalogReplace20000"};
        for (const auto& pair : read_pairs()) pairs.push_back(pair);
        for (const auto& name : pairs) print(name, name + "_Commands", name + "_Bare");
        // What the ensured indexes cost the writers: save and sync, and the lock of the upload pass.
        std::printf("\nwith the query indexes / without them (commands):\n");
        for (std::string name : {"BM_OutboxPath", "BM_LockPending"})
            print(name, name + "_Commands", name + "_WithoutQueryIndexes");
        // A shift's list answers the shift's own sales: the same size of shift at 1,000 and
        // 100,000 sales; the 100-sale outbox has a smaller open shift.
        std::printf("\nthe same command on the larger outbox / on the smaller one (same shape):\n");
        for (const ReadCommand& c : read_commands)
            for (const auto& [large, small] : scales)
                print(fmt::format("{} {}/{}", c.name, large, small),
                      fmt::format("BM_{}_{}_Commands", c.name, large),
                      fmt::format("BM_{}_{}_Commands", c.name, small));
    }

private:
    struct Times {
        double real = 0, cpu = 0;
    };
    void print(const std::string& label, const std::string& top, const std::string& bottom) const {
        auto a = times_.find(top);
        auto b = times_.find(bottom);
        if (a == times_.end() || b == times_.end() || b->second.real <= 0 || b->second.cpu <= 0) return;
        std::printf("  %-36s real %10.3f / %10.3f us = %5.2f   cpu %10.3f / %10.3f us = %5.2f\n",
                    label.c_str(), a->second.real * 1e6, b->second.real * 1e6,
                    a->second.real / b->second.real, a->second.cpu * 1e6, b->second.cpu * 1e6,
                    a->second.cpu / b->second.cpu);
    }
    std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The diagnosis looks up the data directory; keep it inside the benchmark's own.
    ::setenv("XDG_DATA_HOME", (bench_dir() / "data").c_str(), 1);
    register_read_benchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(bench_dir(), ec);
    return 0;
}

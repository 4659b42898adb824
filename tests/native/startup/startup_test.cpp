// Database start-up end to end: first run, restarts, migrations out of step with the
// build, repair, data versions, injected failures and the reset of orphaned uploads.
#include <gtest/gtest.h>

#include <fstream>

#include "startup_fixture.hpp"
#include "velmora_version.hpp"

namespace startup_test {

using namespace startup_test;
using test_support::LogCapture;
using Lines = std::vector<std::string>;

namespace {

// What a start logs when no earlier version is stored: "(ninguna)" takes the place of the old
// version.
const std::string fresh_change_line =
    "info quillmark_lib::data_migration: Cambio de versión detectado ((ninguna) → " VELMORA_VERSION
    "): limpiando "
    "catálogo local";

// Needs a started file. The shift is inserted with OR IGNORE so that repeated calls can share
// 'sh'; the sale ids must be new each time. Values are joined into the SQL as they are, so they
// must not contain quotes.
void add_shift_and_sales(StartupFile& f, const std::vector<std::pair<std::string, std::string>>& sales) {
    f.sql(
        "INSERT OR IGNORE INTO shift_local (id, opened_at, cashier_user_id, tenant_id) VALUES ('sh', 't', "
        "'u', 'x')");
    for (const auto& [id, status] : sales)
        f.sql(
            "INSERT INTO offline_sale (local_id, shift_id, created_at, cart_json, totals_json, "
            "payment_method, status) "
            "VALUES ('" +
            id + "', 'sh', 't', '{}', '{}', 'cash', '" + status + "')");
}

}  // namespace

TEST(Startup, FirstRunCreatesAndFillsTheDatabase) {
    StartupFile f;
    LogCapture logs;
    Pool pool = f.started();
    // Comparing the whole list also proves that a first run logs no warning, repair or error.
    EXPECT_EQ(logs.lines(), (Lines{path_line(f), fresh_change_line}));
    EXPECT_TRUE(std::filesystem::exists(f.path()));
    EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM _schema_migrations WHERE success"), 5);
    EXPECT_EQ(f.kv("last_app_version"), VELMORA_VERSION);
    EXPECT_EQ(f.kv("app_data_version"), "1");
    EXPECT_EQ(f.kv("app_installed_version"), VELMORA_VERSION);
    // The key is absent, not empty, when the data migration went well.
    EXPECT_EQ(f.kv("last_migration_error"), std::nullopt);
}

TEST(Startup, SecondStartOnlyLogsThePath) {
    StartupFile f;
    f.started().close();
    // An error left by an earlier start has to disappear after a good one, without a line in the
    // log.
    f.sql("INSERT INTO kv_store VALUES ('last_migration_error', 'viejo')");
    f.sql("INSERT INTO catalog_cache VALUES ('p1', '{}', 't')");
    LogCapture logs;
    f.started().close();
    EXPECT_EQ(logs.lines(), (Lines{path_line(f)}));
    EXPECT_EQ(f.kv("last_migration_error"), std::nullopt);
    // The stored version equals the build's, so the catalogue is not cleared.
    EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM catalog_cache"), 1);
}

TEST(Startup, ModifiedChecksumIsRealignedAndStartContinues) {
    StartupFile f;
    f.started().close();
    // A single zero byte cannot match the real checksum, which is 48 bytes long, so version 4
    // looks modified.
    f.sql("UPDATE _schema_migrations SET checksum = x'00' WHERE version = 4");
    LogCapture logs;
    auto pool = f.start();
    ASSERT_TRUE(pool) << pool.error();
    auto records = logs.records();
    // An assertion, because the checks below index records 1 to 6 directly.
    ASSERT_EQ(records.size(), 7u);  // path, one warn, five infos
    EXPECT_EQ(records[1].level, spdlog::level::warn);
    EXPECT_EQ(records[1].target, "quillmark_lib::migration_repair");
    EXPECT_NE(records[1].message.find('4'), std::string::npos);
    // Version v is reported in record 1 + v: version 1 in records[2], version 5 in records[6]. All
    // five are realigned, not just the changed one.
    for (int v = 1; v <= 5; ++v) {
        EXPECT_EQ(records[1 + v].level, spdlog::level::info);
        EXPECT_EQ(records[1 + v].target, "quillmark_lib::migration_repair");
        EXPECT_NE(records[1 + v].message.find(std::to_string(v)), std::string::npos);
    }
    EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM _schema_migrations WHERE length(checksum) = 48"), 5);
}

// Unlike a changed checksum, these two states are not repaired: a row for a version the build does
// not have, and a row marked as not successful. The start returns the runner's message unchanged.
TEST(Startup, RunnerRefusalsStopTheStart) {
    struct Case {
        const char* change;
        std::string error;
    } cases[] = {
        {"INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) VALUES "
         "(6, 'n', TRUE, x'00', 1)",
         "migration 6 was previously applied but is missing in the resolved migrations"},
        {"UPDATE _schema_migrations SET success = FALSE WHERE version = 3",
         "migration 3 is partially applied; fix its effects and remove its row from the _schema_migrations "
         "table"},
    };
    for (const auto& c : cases) {
        // A new file for each case, since the damage of one would stop the next.
        StartupFile f;
        f.started().close();
        f.sql(c.change);
        auto pool = f.start();
        ASSERT_FALSE(pool) << c.change;
        EXPECT_EQ(pool.error(), c.error);
    }
}

// Each case damages a started file, starts it again and compares the warnings in order. A dropped
// parked_sale gives three: the table is made with a minimal schema first, then its two later
// columns are added one by one.
TEST(Startup, MissingColumnsAndTablesAreRepaired) {
    struct Case {
        const char* name;
        std::vector<std::string> damage;
        Lines warnings;
    } cases[] = {
        {"seller_name",
         {"ALTER TABLE offline_sale DROP COLUMN seller_name"},
         {"warn quillmark_lib::migration_repair: Columna ausente offline_sale.seller_name; aplicando ALTER "
          "TABLE"}},
        {"initial_cash",
         {"ALTER TABLE shift_local DROP COLUMN initial_cash"},
         {"warn quillmark_lib::migration_repair: Columna ausente shift_local.initial_cash; aplicando ALTER "
          "TABLE"}},
        {"parked_sale",
         {"DROP TABLE parked_sale"},
         {"warn quillmark_lib::migration_repair: Tabla parked_sale ausente; creando esquema mínimo",
          "warn quillmark_lib::migration_repair: Columna ausente parked_sale.customer_json; aplicando ALTER "
          "TABLE",
          "warn quillmark_lib::migration_repair: Columna ausente parked_sale.payment_json; aplicando ALTER "
          "TABLE"}},
        // SQLite compares column names without case, so another case means present.
        {"other letter case", {"ALTER TABLE offline_sale RENAME COLUMN seller_name TO Seller_Name"}, {}},
    };
    for (const auto& c : cases) {
        StartupFile f;
        f.started().close();
        // The sale makes the repair work on tables that hold rows, where adding a column has to
        // suit the existing data.
        add_shift_and_sales(f, {{"s1", "pending"}});
        for (const auto& d : c.damage) f.sql(d);
        LogCapture logs;
        auto pool = f.start();
        ASSERT_TRUE(pool) << c.name << ": " << pool.error();
        pool->close();
        Lines warnings;
        for (const auto& r : logs.records())
            if (r.level == spdlog::level::warn) warnings.push_back("warn " + r.target + ": " + r.message);
        EXPECT_EQ(warnings, c.warnings) << c.name;
        // The column totals are the same in every case, so a repair that missed a column or added
        // one twice would show. For the renamed column, 17 means that no second seller_name was
        // added.
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM pragma_table_info('offline_sale')"), 17) << c.name;
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM pragma_table_info('shift_local')"), 7) << c.name;
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM pragma_table_info('parked_sale')"), 10) << c.name;
        // SQLite drops an index together with its table, so after the parked_sale case the repair
        // must have made this one again.
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM sqlite_master WHERE name = 'ix_parked_sale_shift'"), 1)
            << c.name;
    }
    // What the added columns hold for rows written before.
    StartupFile f;
    // Runs on its own file, because the loop checks only the shape of the tables and not the
    // values in them.
    f.started().close();
    add_shift_and_sales(f, {{"s1", "pending"}});
    f.sql("ALTER TABLE offline_sale DROP COLUMN seller_name");
    f.sql("ALTER TABLE shift_local DROP COLUMN initial_cash");
    f.started().close();
    // An old sale has no known seller and gets NULL, while an old shift gets the text '0' as its
    // initial cash.
    EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM offline_sale WHERE seller_name IS NULL"), 1);
    EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM shift_local WHERE initial_cash = '0'"), 1);
}

// An empty stored version is treated like a missing one and shown as "(ninguna)". Either way it
// differs from the build's version, so the catalogue and its two keys go, while sales, parked
// carts and the tenant stay.
TEST(Startup, VersionChangeClearsOnlyTheCatalogue) {
    struct Case {
        std::optional<std::string> stored;
        std::string shown;
    } cases[] = {{"1.0.61", "1.0.61"}, {"", "(ninguna)"}};
    for (const auto& c : cases) {
        StartupFile f;
        f.started().close();
        add_shift_and_sales(f, {{"s1", "pending"}});
        f.sql("INSERT INTO catalog_cache VALUES ('p1', '{}', 't'), ('p2', '{}', 't')");
        // OR REPLACE is needed because the first start has already stored last_app_version.
        f.sql(
            "INSERT OR REPLACE INTO kv_store VALUES ('catalog_etag', 'e'), ('catalog_cached_at', 't'), "
            "('last_tenant_id', 'tn'), ('last_app_version', '" +
            *c.stored + "')");
        f.sql(
            "INSERT INTO parked_sale (id, shift_id, label, cart_json, created_at, updated_at) VALUES ('k', "
            "'sh', 'l', '{}', 't', 't')");
        LogCapture logs;
        f.started().close();
        // One change line and nothing else: the clean-up raised no error and no repair was needed.
        EXPECT_EQ(logs.lines(),
                  (Lines{path_line(f), "info quillmark_lib::data_migration: Cambio de versión detectado (" +
                                           c.shown + " → " VELMORA_VERSION "): limpiando catálogo local"}));
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM catalog_cache"), 0);
        EXPECT_EQ(f.kv("catalog_etag"), std::nullopt);
        EXPECT_EQ(f.kv("catalog_cached_at"), std::nullopt);
        EXPECT_EQ(f.kv("last_tenant_id"), "tn");
        // The new version is stored together with the clean-up, so the following start finds no
        // change.
        EXPECT_EQ(f.kv("last_app_version"), VELMORA_VERSION);
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM parked_sale"), 1);
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM offline_sale"), 1);
    }
}

// A stored value that reads as a number of 1 or more stays exactly as written, so "+1" keeps its
// sign and "7" is not lowered. Text that does not parse, such as " 1" or "+", a number too large
// for the type, and values below 1 all end as "1".
TEST(Startup, DataVersionIsOnlyRaised) {
    struct Case {
        std::optional<std::string> stored;
        std::string after;
    } cases[] = {
        {std::nullopt, "1"},           {"+1", "+1"}, {"7", "7"}, {"abc", "1"}, {" 1", "1"}, {"-3", "1"},
        {"99999999999999999999", "1"}, {"", "1"},    {"+", "1"}, {"0", "1"},
    };
    for (const auto& c : cases) {
        StartupFile f;
        f.started().close();
        // The first start has stored "1" already; the key is removed so that the absent case is
        // really absent.
        f.sql("DELETE FROM kv_store WHERE key = 'app_data_version'");
        if (c.stored) f.sql("INSERT INTO kv_store VALUES ('app_data_version', '" + *c.stored + "')");
        // Record every value written to the key, to see whether "0" passed through.
        f.sql("CREATE TABLE seen (v TEXT)");
        // Created after the test's own insert, so a stored "0" put there by the test is not
        // recorded. From here on it sees only what the start inserts.
        f.sql(
            "CREATE TRIGGER t_ins AFTER INSERT ON kv_store WHEN NEW.key = 'app_data_version' BEGIN INSERT "
            "INTO seen VALUES (NEW.value); END");
        f.started().close();
        EXPECT_EQ(f.kv("app_data_version"), c.after) << c.stored.value_or("(absent)");
        // An absent key is first written as "0" and then raised, which leaves one row in seen. A
        // key that exists is never set to "0" on the way, even when its text is unreadable.
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM seen WHERE v = '0'"), c.stored ? 0 : 1)
            << c.stored.value_or("(absent)");
        EXPECT_EQ(f.kv("app_installed_version"), VELMORA_VERSION);
    }
}

// Triggers make chosen statements fail with code 1811, which is not a passing failure, so the
// reset and a single retry follow. The three cases cover a retry that fails, a retry that works
// and a reset that itself fails.
TEST(Startup, FailedDataMigrationIsRecordedResetAndRetriedOnce) {
    const std::string boom_first = "error returned from database: (code: 1811) primera";
    struct Case {
        const char* name;
        std::vector<std::string> triggers;
        Lines errors;
        std::optional<std::string> last_error;
        // Rows expected to remain: 0 after a reset that went through, 1 after one that did not.
        std::int64_t catalogue_after, parked_after;
    } cases[] = {
        {"fails twice",
         {"CREATE TRIGGER t_fail BEFORE INSERT ON kv_store WHEN NEW.key = 'app_installed_version' "
          "BEGIN SELECT RAISE(ABORT, 'siempre'); END"},
         {"error quillmark_lib::db: Migración de datos local falló: error returned from database: (code: "
          "1811) siempre",
          "error quillmark_lib::db: Reintento de migración tras reset falló: error returned from database: "
          "(code: 1811) siempre"},
         "error returned from database: (code: 1811) siempre",
         0,
         0},
        {"retry succeeds after the reset",
         {"CREATE TRIGGER t_fail BEFORE INSERT ON kv_store WHEN NEW.key = 'app_installed_version' "
          "AND EXISTS (SELECT 1 FROM catalog_cache) BEGIN SELECT RAISE(ABORT, 'primera'); END"},
         {"error quillmark_lib::db: Migración de datos local falló: " + boom_first},
         std::nullopt,
         0,
         0},
        {"reset fails too",
         {"CREATE TRIGGER t_fail BEFORE INSERT ON kv_store WHEN NEW.key = 'app_installed_version' "
          "BEGIN SELECT RAISE(ABORT, 'primera'); END",
          "CREATE TRIGGER t_keep BEFORE DELETE ON parked_sale BEGIN SELECT RAISE(ABORT, 'no borrar'); END"},
         {"error quillmark_lib::db: Migración de datos local falló: " + boom_first,
          "error quillmark_lib::db: Factory reset seguro falló: error returned from database: (code: 1811) "
          "no borrar"},
         boom_first,
         1,
         1},
    };
    for (const auto& c : cases) {
        StartupFile f;
        f.started().close();
        // Sales and shifts are the data that must survive in all three cases, whatever happens to
        // the catalogue and the parked carts.
        add_shift_and_sales(f, {{"s1", "pending"}});
        f.sql("INSERT INTO catalog_cache VALUES ('p1', '{}', 't')");
        f.sql(
            "INSERT INTO parked_sale (id, shift_id, label, cart_json, created_at, updated_at) VALUES ('k', "
            "'sh', 'l', '{}', 't', 't')");
        // The triggers come last, once the first start has stored its keys and the rows are in
        // place. In the second case the trigger fires only while catalog_cache has rows, so the
        // reset itself removes the cause and the retry passes.
        for (const auto& t : c.triggers) f.sql(t);
        LogCapture logs;
        auto pool = f.start();
        // Even with the migration and its retry both failing, the start hands back a pool; the
        // failure is only logged and recorded.
        ASSERT_TRUE(pool) << c.name << ": " << pool.error();
        pool->close();
        Lines errors;
        for (const auto& r : logs.records())
            if (r.level == spdlog::level::err) errors.push_back("error " + r.target + ": " + r.message);
        EXPECT_EQ(errors, c.errors) << c.name;
        // When the reset fails there is no retry, so the record keeps the first error, not the
        // error of the reset. A retry that works leaves no record.
        EXPECT_EQ(f.kv("last_migration_error"), c.last_error) << c.name;
        // In the case of the failed reset the catalogue row is still there too, so a reset that
        // stops at parked_sale takes nothing else with it.
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM catalog_cache"), c.catalogue_after) << c.name;
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM parked_sale"), c.parked_after) << c.name;
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM offline_sale"), 1) << c.name;
        EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM shift_local"), 1) << c.name;
    }
}

// The old version makes the start clear the catalogue, and the trigger refuses the delete. The
// start must go on with everything as it was before the clean-up.
TEST(Startup, FailedVersionCleanUpIsRolledBackAndPassedOver) {
    StartupFile f;
    f.started().close();
    f.sql("INSERT INTO catalog_cache VALUES ('p1', '{}', 't')");
    f.sql("UPDATE kv_store SET value = '1.0.61' WHERE key = 'last_app_version'");
    f.sql("INSERT INTO kv_store VALUES ('catalog_etag', 'e')");
    f.sql("CREATE TRIGGER t_keep BEFORE DELETE ON catalog_cache BEGIN SELECT RAISE(ABORT, 'no'); END");
    LogCapture logs;
    auto pool = f.start();
    ASSERT_TRUE(pool) << pool.error();
    pool->close();
    const Lines lines = logs.lines();
    // The path, the version change and the error, in that order. The assertion protects the access
    // to lines[2].
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2],
              "error quillmark_lib::db: Limpieza post-actualización falló: error returned from database: "
              "(code: 1811) no");
    // The old version stays stored, so the next start will see the change again and can repeat the
    // clean-up.
    EXPECT_EQ(f.kv("last_app_version"), "1.0.61");
    EXPECT_EQ(f.kv("catalog_etag"), "e");
    EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM catalog_cache"), 1);
}

// A sale still marked as syncing at start-up has no upload running behind it any more, so it has
// to go back in the queue. The failed and synced ones keep their status.
TEST(Startup, SalesLeftSyncingGoBackToPending) {
    StartupFile f;
    f.started().close();
    add_shift_and_sales(f, {{"a", "syncing"},
                            {"b", "syncing"},
                            {"c", "syncing"},
                            {"d", "failed"},
                            {"e", "synced"},
                            {"f", "pending"}});
    LogCapture logs;
    f.started().close();
    EXPECT_EQ(
        logs.lines(),
        (Lines{
            path_line(f),
            "info quillmark_lib::db: Reset de ventas huérfanas en estado 'syncing' al arrancar: 3 filas"}));
    // The three that were syncing plus the one that was pending already.
    EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM offline_sale WHERE status = 'pending'"), 4);
    EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM offline_sale WHERE status = 'failed'"), 1);
    EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM offline_sale WHERE status = 'synced'"), 1);
}

// Code 26 is not a passing failure and there is no schema to repair, so the start returns SQLite's
// error instead of a pool.
TEST(Startup, AFileThatIsNotADatabaseFailsTheStart) {
    StartupFile f;
    {
        // The inner block closes the stream, so the text is on disk before the start opens the
        // file.
        std::ofstream out(f.path());
        out << "esto no es una base de datos, solo texto suficiente para ocupar la cabecera de "
               "SQLite........";
    }
    auto pool = f.start();
    ASSERT_FALSE(pool);
    EXPECT_EQ(pool.error(), "error returned from database: (code: 26) file is not a database");
}

}  // namespace startup_test

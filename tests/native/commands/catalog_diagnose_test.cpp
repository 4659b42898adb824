// The catalogue cache (whole replace, ETag, tenant change) and the diagnosis and safe reset;
// the diagnosis' whole-file check, run once per run and again after a corruption error.
#include <cstdlib>
#include <fstream>
#include <future>
#include <ranges>
#include <thread>

#include <gmock/gmock.h>

#include "commands_fixture.hpp"
#include "db/integrity.hpp"
#include "velmora_version.hpp"

namespace commands_test {

using Catalog = CommandsTest;

namespace {

// Gives b before a, and one product as an object and the other as a [id, json, time] array, so one
// fill covers both accepted shapes and shows that the listing does not follow input order.
const std::string first_catalog =
    R"({"products":[{"productId":"b","productJson":"{\"n\":2}","cachedAt":"t1"},["a","{}","t1"]],"etag":"W/\"1\""})";
// Sorted by product id and with both products as objects, whatever shape they came in; productJson
// stays a text, so the inner quotes remain escaped.
const std::string first_listed =
    R"([{"productId":"a","productJson":"{}","cachedAt":"t1"},{"productId":"b","productJson":"{\"n\":2}","cachedAt":"t1"}])";

}  // namespace

TEST_F(Catalog, ReplaceIsWholeOrNothing) {
    EXPECT_EQ(ok("pos_catalog_meta"), R"({"etag":null,"cachedAt":null,"count":0})");
    EXPECT_EQ(ok("pos_catalog_all"), "[]");
    ok("pos_catalog_replace", first_catalog);
    ASSERT_EQ(ok("pos_catalog_all"), first_listed);
    // Holds the fill time, which the test cannot predict, so later checks compare against this
    // copy instead of a literal.
    const std::string meta = ok("pos_catalog_meta");

    // A repeated product id fails on the key after the old rows were deleted and some new
    // ones inserted; a failing last write (the fill time) fails after every product is in.
    // Either way the previous catalogue, ETag and time stay.
    EXPECT_EQ(
        err("pos_catalog_replace",
            R"({"products":[["x","{}","t2"],["y","{}","t2"],["x","{}","t2"]],"etag":"2"})"),
        "error returned from database: (code: 1555) UNIQUE constraint failed: catalog_cache.product_id");
    EXPECT_EQ(ok("pos_catalog_all"), first_listed);
    EXPECT_EQ(ok("pos_catalog_meta"), meta);

    // Lets the product rows through and aborts only the write of the fill time, which puts the
    // failure as late as possible in the replace.
    sql("CREATE TRIGGER no_fill_time BEFORE INSERT ON kv_store WHEN NEW.key = 'catalog_cached_at' "
        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    const std::string failed = err("pos_catalog_replace", R"({"products":[["z","{}","t3"]],"etag":"3"})");
    EXPECT_NE(failed.find("disco lleno"), std::string::npos) << failed;
    EXPECT_EQ(ok("pos_catalog_all"), first_listed);
    EXPECT_EQ(ok("pos_catalog_meta"), meta);
    // With the trigger gone, the refusal below can only come from reading the arguments.
    sql("DROP TRIGGER no_fill_time");

    // A product without its JSON is an argument error: nothing runs.
    EXPECT_EQ(err("pos_catalog_replace", R"({"products":[{"productId":"q","cachedAt":"t"}]})"),
              "invalid args `products` for command `pos_catalog_replace`: missing field `productJson`");
    EXPECT_EQ(ok("pos_catalog_all"), first_listed);
}

TEST_F(Catalog, EtagTouchOrderAndEmptyReplace) {
    ok("pos_catalog_replace", first_catalog);
    // The ids tell byte order from other orders: "10" sorts before "9" because '1' < '9', and "B"
    // before "a" because capitals come first. Numeric order would start with 9, and an order that
    // ignores case would put a before B.
    ok("pos_catalog_replace",
       R"({"products":[["9","{}","t"],["10","{}","t"],["B","{}","t"],["a","{}","t"]]})");
    auto parsed = common::json::parse(ok("pos_catalog_all"));
    std::string order;
    for (const auto& p : parsed->items()) order += p.find("productId")->as_text() + ",";
    EXPECT_EQ(order, "10,9,B,a,");
    EXPECT_EQ(value("SELECT value FROM kv_store WHERE key='catalog_etag'"),
              "W/\"1\"");  // absent etag keeps it

    // A marker that no clock gives, so the change shows even if the touch runs in the same instant
    // as the replace.
    sql("UPDATE kv_store SET value='old' WHERE key='catalog_cached_at'");
    ok("pos_catalog_touch");
    const std::string touched = value("SELECT value FROM kv_store WHERE key='catalog_cached_at'");
    EXPECT_NE(touched, "old");
    // The touch moves only the time: the ETag is still the one from the first fill and the count
    // is that of the second.
    EXPECT_EQ(ok("pos_catalog_meta"), R"({"etag":"W/\"1\"","cachedAt":")" + touched + R"(","count":4})");

    // An empty ETag is a value and is stored, unlike the absent one above, which kept the old. An
    // empty product list is a valid catalogue: it clears the rows and still sets a fill time.
    ok("pos_catalog_replace", R"({"products":[],"etag":""})");
    const std::string meta = ok("pos_catalog_meta");
    // Only the ends of the answer are compared, as the time between them varies; the +00:00 below
    // pins it to UTC.
    EXPECT_TRUE(meta.starts_with(R"({"etag":"","cachedAt":"20)")) << meta;
    EXPECT_TRUE(meta.ends_with(R"(+00:00","count":0})")) << meta;
}

TEST_F(Catalog, TenantChangeClearsTheCacheSameTenantKeepsIt) {
    ok("pos_catalog_replace", first_catalog);
    // Having no stored tenant counts as a change, so the cache is cleared and shop-1 is remembered
    // for the next call.
    ok("pos_catalog_invalidate_for_tenant", R"({"tenantId":"shop-1"})");  // no tenant stored yet
    EXPECT_EQ(ok("pos_catalog_meta"), R"({"etag":null,"cachedAt":null,"count":0})");

    ok("pos_catalog_replace", first_catalog);
    const std::string meta = ok("pos_catalog_meta");
    ok("pos_catalog_invalidate_for_tenant", R"({"tenantId":"shop-1"})");
    EXPECT_EQ(ok("pos_catalog_meta"), meta);

    // Tenant ids are compared with case, so SHOP-1 is another tenant than shop-1 and clears the
    // cache.
    ok("pos_catalog_invalidate_for_tenant", R"({"tenantId":"SHOP-1"})");
    EXPECT_EQ(ok("pos_catalog_meta"), R"({"etag":null,"cachedAt":null,"count":0})");
    EXPECT_EQ(value("SELECT value FROM kv_store WHERE key='last_tenant_id'"), "SHOP-1");

    // A failure inside the transaction keeps the cache and the previous tenant.
    ok("pos_catalog_replace", first_catalog);
    // The trigger stops the command at the write of the new tenant id. If clearing the cache were
    // not in the same transaction, the products could be gone while the old tenant stayed.
    sql("CREATE TRIGGER no_tenant BEFORE INSERT ON kv_store WHEN NEW.key = 'last_tenant_id' "
        "BEGIN SELECT RAISE(ABORT, 'bloqueada'); END");
    err("pos_catalog_invalidate_for_tenant", R"({"tenantId":"shop-2"})");
    EXPECT_EQ(ok("pos_catalog_all"), first_listed);
    EXPECT_EQ(value("SELECT value FROM kv_store WHERE key='last_tenant_id'"), "SHOP-1");
}

// Points XDG_DATA_HOME at the test's own directory, so the dbPath in a diagnosis can be predicted,
// and adds helpers that fill the sales table and damage one page of a database file.
class Diagnose : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied into a string because a later setenv may invalidate the pointer that getenv
        // returned.
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        // A variable that was unset must be unset again: setting it to an empty text would leave a
        // different environment for later tests in the process.
        if (saved_)
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        CommandsTest::TearDown();
    }
    // The path derived from XDG_DATA_HOME, not the file the pool has open: the fixture opens
    // pos.sqlite directly in the temporary directory. The diagnosis answers this one even when the
    // pool runs on a copy.
    std::string expected_path() const { return (dir_.path() / "app.velmora.pos" / "pos.sqlite").string(); }

    // fill_sales: a shift and 300 sales with long notes; answers a leaf of the sales table
    // from the middle of the file (the start-up never reads it) and the page size.
    std::pair<int, int> fill_sales() {
        // The shift goes in first, since the foreign key refuses sales of an unknown shift.
        save_shift("sh");
        // 300 sales with 600 bytes of notes make 180,000 bytes, far more than the ten leaves
        // required below would hold at 4096 bytes a page.
        const std::string cart = std::string(600, 'c');
        for (int i = 0; i < 300; ++i)
            save_sale(fmt::format("sale-{:03}", i), "sh", fmt::format("2026-01-01T08:{:02}:00+00:00", i % 60),
                      R"("notes":")" + cart + R"(")");
        // dbstat has one row per page. The inner ORDER BY hands the page numbers to group_concat
        // in file order, and joining them into one text such as "5,9,12" suits value(), which
        // reads a single column of a single row.
        const std::string leaves = value(
            "SELECT group_concat(pageno) FROM (SELECT pageno FROM dbstat WHERE name = 'offline_sale' AND "
            "pagetype = 'leaf' ORDER BY pageno)");
        std::vector<int> pages;
        for (auto part : std::views::split(leaves, ','))
            pages.push_back(std::stoi(std::string(part.begin(), part.end())));
        // An ASSERT cannot be used in a function that returns a value, so the test goes on after a
        // failure here; with no pages at all, the at() below throws instead of reading past the
        // end.
        EXPECT_GT(pages.size(), 10u);
        return {pages.at(pages.size() / 2), std::stoi(value("PRAGMA page_size"))};
    }
    // Fills one whole page with a byte that is no valid b-tree page type, so SQLite reports
    // corruption as soon as it reads the page.
    static void overwrite_page(const std::filesystem::path& file, int page, int page_size) {
        // Opening for both reading and writing keeps the existing content; an output-only stream
        // would truncate the file.
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        // SQLite numbers pages from 1: page 3 of 4096 bytes starts at offset 8192.
        out.seekp(static_cast<std::streamoff>(page - 1) * page_size);
        const std::string garbage(static_cast<std::size_t>(page_size), '\xa5');
        out.write(garbage.data(), garbage.size());
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(out.flush());
    }
    // Reduces a diagnosis to its dbError text, with "null" when there is none. Each call is a full
    // pos_diagnose through the dispatcher, so it may also start a check that is due.
    std::string db_error() {
        auto d = common::json::parse(ok("pos_diagnose"));
        if (!d) return "<no diagnosis>";
        const auto* error = d->find("dbError");
        return error && !error->is_null() ? error->as_text() : "null";
    }
    static std::string damaged_page_text(int page) {
        return "Base de datos dañada: Page " + std::to_string(page) +
               ": btreeInitPage() returns error code 11";
    }

    // Empty when the variable was not set before the test.
    std::optional<std::string> saved_;
};

TEST_F(Diagnose, UnavailableDatabaseIsADiagnosisNotAnError) {
    // Only the state given to the commands is replaced; the fixture's pool stays open and TearDown
    // closes it.
    db_ = std::make_shared<const DbState>(DbState::failed("disco dañado"));
    EXPECT_EQ(
        ok("pos_diagnose"),
        R"({"dbOk":false,"dbError":"Base de datos no disponible: disco dañado","dbPath":")" +
            expected_path() +
            R"(","catalogProductCount":0,"hasActiveShift":false,"activeShiftId":null,"offlineSalesPending":0,)"
            R"("offlineSalesSyncing":0,"offlineSalesFailed":0,"appVersion":"","appDataVersion":0,"lastMigrationError":null})");
    // The text the diagnosis carries as dbError is a plain command error here: the reset has no
    // way to answer without a database.
    EXPECT_EQ(err("pos_factory_reset_safe"), "Base de datos no disponible: disco dañado");
}

TEST_F(Diagnose, CountsOpenShiftAndDataVersion) {
    EXPECT_EQ(
        ok("pos_diagnose"),
        R"({"dbOk":true,"dbError":null,"dbPath":")" + expected_path() +
            R"(","catalogProductCount":0,"hasActiveShift":false,"activeShiftId":null,"offlineSalesPending":0,)"
            R"("offlineSalesSyncing":0,"offlineSalesFailed":0,"appVersion":")" VELMORA_VERSION
            R"(","appDataVersion":1,"lastMigrationError":null})");

    // A blank closing time counts as open here (not for pos_get_active_shift).
    sql("INSERT INTO shift_local (id, opened_at, closed_at, cashier_user_id, tenant_id) VALUES "
        "('old', 'a', NULL, 'u', 't'), ('blank', 'c', '  ', 'u', 't'), ('closed', 'z', 'x', 'u', 't')");
    // All four sales start as pending and three are then moved on, which leaves one in each state.
    // The synced one must not show up in any count.
    save_sale("p", "old", "1");
    save_sale("y", "old", "2");
    save_sale("f", "old", "3");
    save_sale("s", "old", "4");
    sql("UPDATE offline_sale SET status='syncing' WHERE local_id='y'");
    sql("UPDATE offline_sale SET status='failed' WHERE local_id='f'");
    sql("UPDATE offline_sale SET status='synced' WHERE local_id='s'");
    ok("pos_catalog_replace", first_catalog);
    sql("INSERT OR REPLACE INTO kv_store (key, value) VALUES ('last_migration_error', 'falló')");
    const std::string answer = ok("pos_diagnose");
    // The answer is "blank", opened at 'c', and not "old", opened at 'a'; "closed" opened last but
    // has a closing time and is passed over.
    EXPECT_THAT(answer, ::testing::HasSubstr(
                            R"("catalogProductCount":2,"hasActiveShift":true,"activeShiftId":"blank",)"
                            R"("offlineSalesPending":1,"offlineSalesSyncing":1,"offlineSalesFailed":1,)"));
    auto d = common::json::parse(answer);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->find("lastMigrationError")->as_text(), "falló");

    // The stored text must be a signed 64-bit integer from its first to its last character, with
    // an optional sign; anything else reads as 0. The last two rows are the limits:
    // 9223372036854775808 is one above the maximum and gives 0, while the minimum is still
    // accepted.
    struct Case {
        const char* stored;
        const char* version;
    } versions[] = {{"1", "1"},
                    {"+7", "7"},
                    {"-3", "-3"},
                    {"1.0", "0"},
                    {" 1", "0"},
                    {"1a", "0"},
                    {"-", "0"},
                    {"", "0"},
                    {"9223372036854775808", "0"},
                    {"-9223372036854775808", "-9223372036854775808"}};
    for (const auto& c : versions) {
        sql("INSERT OR REPLACE INTO kv_store (key, value) VALUES ('app_data_version', ?)", {c.stored});
        auto diag = common::json::parse(ok("pos_diagnose"));
        // Compared as text, so the 19-digit minimum is checked digit by digit without passing
        // through a floating-point number.
        EXPECT_EQ(diag->find("appDataVersion")->as_text(), c.version) << c.stored;
    }
    sql("DELETE FROM kv_store WHERE key='app_data_version'");
    EXPECT_EQ(common::json::parse(ok("pos_diagnose"))->find("appDataVersion")->as_text(), "0");
}

TEST_F(Diagnose, SafeResetClearsOnlyWhatCanBeFetchedAgain) {
    save_shift("sh");
    save_sale("a", "sh", "1");
    sql("UPDATE offline_sale SET status='failed'");
    ok("pos_catalog_replace", first_catalog);
    ok("pos_catalog_invalidate_for_tenant", R"({"tenantId":"shop"})");
    // The tenant call above found no stored tenant and cleared the first fill, so the cache is
    // filled again to give the reset something to delete.
    ok("pos_catalog_replace", first_catalog);
    ok("pos_parked_upsert", R"({"parked":["p","sh","L","{}",null,null,"t","t"]})");
    sql("INSERT OR REPLACE INTO kv_store (key, value) VALUES ('last_migration_error', 'x')");

    // The second round runs on tables already cleared and must succeed just the same.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(ok("pos_factory_reset_safe"), "null");
    // value() gives texts, so the two counts are joined, not added: "00" means both tables are
    // empty, while two products left behind would give "20".
    EXPECT_EQ(value("SELECT COUNT(*) FROM catalog_cache") + value("SELECT COUNT(*) FROM parked_sale"), "00");
    // The keys catalog_etag, catalog_cached_at and last_migration_error are gone; the version keys
    // and the tenant stay.
    EXPECT_EQ(value("SELECT group_concat(key) FROM (SELECT key FROM kv_store ORDER BY key)"),
              "app_data_version,app_installed_version,last_app_version,last_tenant_id");
    // A failed sale exists only here until it is uploaded, so the reset must leave both the row
    // and its state.
    EXPECT_EQ(value("SELECT local_id || status FROM offline_sale"), "afailed");
    EXPECT_EQ(value("SELECT id FROM shift_local"), "sh");
}

TEST_F(Diagnose, ADamagedPageShowsAsTheDatabaseNotice) {
    const auto [page, page_size] = fill_sales();
    // The checks inside fill_sales do not stop the test, so it stops here before damaging a file
    // that was not filled as planned.
    ASSERT_FALSE(HasFailure());
    pool_->close();  // the last connection folds the log back into the file
    pool_.reset();

    const auto copy = dir_.file("copy.sqlite");
    // Only the main file is copied, which is complete because closing the pool has emptied the log
    // into it.
    std::filesystem::copy_file(dir_.file("pos.sqlite"), copy);
    {
        std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(page - 1) * page_size);
        const std::string garbage(static_cast<std::size_t>(page_size), '\xa5');
        file.write(garbage.data(), garbage.size());
        ASSERT_TRUE(file.flush());
    }
    auto damaged = quillmark_lib::db::init_database_at(copy);
    ASSERT_TRUE(damaged) << "the start-up reads only a few pages: " << damaged.error();
    pool_ = *damaged;
    // The commands go through db_ and the raw SQL helpers through pool_, so both must move to the
    // damaged copy; TearDown then closes that pool.
    db_ = std::make_shared<const DbState>(DbState::ready(*damaged));

    // All 300 sales belong to this shift, so the list has to read the damaged leaf whichever one
    // it is.
    EXPECT_EQ(err("pos_list_by_shift", R"({"shiftId":"sh"})"),
              "error returned from database: (code: 11) database disk image is malformed");
    // Once damage is known, the rest of the answer holds its empty values: the counts are 0
    // although the file has an open shift and 300 pending sales.
    EXPECT_EQ(
        ok("pos_diagnose"),
        R"({"dbOk":false,"dbError":"Base de datos dañada: Page )" + std::to_string(page) +
            R"(: btreeInitPage() returns error code 11","dbPath":")" + expected_path() +
            R"(","catalogProductCount":0,"hasActiveShift":false,"activeShiftId":null,"offlineSalesPending":0,)"
            R"("offlineSalesSyncing":0,"offlineSalesFailed":0,"appVersion":"","appDataVersion":0,"lastMigrationError":null})");
}

TEST_F(Diagnose, TheCheckRunsOnceForManyDiagnoses) {
    auto& integrity = pool_->integrity();
    EXPECT_EQ(integrity.check_runs(), 0u) << "the start-up reads only a few pages";
    // The page shell asks on every navigation: ten route changes, one check.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(db_error(), "null");
    EXPECT_EQ(integrity.check_runs(), 1u);
    integrity.check_if_due(*pool_);  // a background task arriving late finds nothing due
    EXPECT_EQ(integrity.check_runs(), 1u);

    // A statement error that is not damage asks for no check.
    EXPECT_EQ(
        err("pos_catalog_replace", R"({"products":[["x","{}","t"],["x","{}","t"]]})"),
        "error returned from database: (code: 1555) UNIQUE constraint failed: catalog_cache.product_id");
    EXPECT_EQ(db_error(), "null");
    // Code 1555 is a constraint error and says nothing about the file, so the earlier result stays
    // valid.
    EXPECT_EQ(integrity.check_runs(), 1u);
}

TEST_F(Diagnose, DiagnosesDuringTheBackgroundCheckWaitForItsOneRun) {
    fill_sales();
    auto& integrity = pool_->integrity();
    // The start-up's background check and the page's first diagnoses, all at once: none
    // answers before the check, and the check runs once.
    std::vector<std::future<std::string>> diagnoses;
    std::thread background([this] { pool_->integrity().check_if_due(*pool_); });
    for (int i = 0; i < 8; ++i)
        diagnoses.push_back(std::async(std::launch::async, [this] {
            // Bypasses ok() so that the worker only carries the payload back; the expectations run
            // on the test's own thread, where a failed call shows as a wrong beginning.
            return test_support::call(db_, app_, "pos_diagnose", "{}").payload;
        }));
    background.join();
    for (auto& d : diagnoses) EXPECT_THAT(d.get(), ::testing::StartsWith(R"({"dbOk":true,"dbError":null,)"));
    // Any of the nine threads may be the one that runs the check; the others must use its result.
    EXPECT_EQ(integrity.check_runs(), 1u);
}

TEST_F(Diagnose, TheBackgroundCheckFindsDamageBeforeAnyDiagnosis) {
    const auto [page, page_size] = fill_sales();
    pool_->close();
    pool_.reset();
    const auto copy = dir_.file("copy.sqlite");
    std::filesystem::copy_file(dir_.file("pos.sqlite"), copy);
    overwrite_page(copy, page, page_size);
    auto damaged = quillmark_lib::db::init_database_at(copy);
    ASSERT_TRUE(damaged) << damaged.error();
    pool_ = *damaged;
    db_ = std::make_shared<const DbState>(DbState::ready(*damaged));

    // Called directly, in the place of the start-up's background task, so the check has finished
    // before the first diagnosis asks.
    pool_->integrity().check_if_due(*pool_);
    EXPECT_EQ(pool_->integrity().check_runs(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(db_error(), damaged_page_text(page));
    // Commands that meet the damage afterwards start no further check: it is known.
    EXPECT_EQ(err("pos_list_by_shift", R"({"shiftId":"sh"})"),
              "error returned from database: (code: 11) database disk image is malformed");
    EXPECT_EQ(db_error(), damaged_page_text(page));
    EXPECT_EQ(pool_->integrity().check_runs(), 1u);
}

TEST_F(Diagnose, ACorruptionErrorMetByALaterCommandMarksTheFileDamaged) {
    const auto [page, page_size] = fill_sales();
    // The first column of the answer is the busy flag, and 0 means nothing blocked the checkpoint.
    // A page still in the log would be read from there and hide the damage written to the main
    // file.
    ASSERT_EQ(value("PRAGMA wal_checkpoint(TRUNCATE)"), "0");  // every page in the file itself
    auto& integrity = pool_->integrity();
    EXPECT_EQ(db_error(), "null");
    EXPECT_EQ(integrity.check_runs(), 1u);

    // The page goes bad after the check. The connections open now may hold it in their
    // caches, so they are set aside and the command reads the file on a new one.
    std::vector<quillmark_lib::db::Lease> cached;
    const std::size_t open = pool_->open_connections();
    // At the limit the pool could not open another connection while these leases are held, and the
    // command below would have none to run on.
    ASSERT_LT(open, quillmark_lib::db::max_pool_connections);
    for (std::size_t i = 0; i < open; ++i) {
        auto lease = pool_->acquire();
        ASSERT_TRUE(lease) << lease.error();
        cached.push_back(std::move(*lease));
    }
    overwrite_page(dir_.file("pos.sqlite"), page, page_size);
    EXPECT_EQ(err("pos_list_by_shift", R"({"shiftId":"sh"})"),
              "error returned from database: (code: 11) database disk image is malformed");
    // These connections may still hold the intact page, so they must not go back to serve the next
    // check or list.
    for (auto& lease : cached) lease.discard();

    // The error asked for the check once more; it names the page.
    EXPECT_EQ(db_error(), damaged_page_text(page));
    // One run before the damage and one asked for by the failed list. The same error met again
    // below asks for no third, as the damage is already known.
    EXPECT_EQ(integrity.check_runs(), 2u);
    EXPECT_EQ(err("pos_list_by_shift", R"({"shiftId":"sh"})"),
              "error returned from database: (code: 11) database disk image is malformed");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(db_error(), damaged_page_text(page));
    EXPECT_EQ(integrity.check_runs(), 2u);
}

TEST_F(Diagnose, DamageACheckCannotFindStaysReported) {
    // quick_check does not compare indexes with their tables: a statement can meet damage
    // that the check then passes. The statement's text stands.
    EXPECT_EQ(db_error(), "null");
    // Hands over the error text directly, as a command that met the damage would, because the file
    // itself is sound and the check will pass.
    pool_->integrity().note_damage(
        "error returned from database: (code: 779) database disk image is malformed");
    EXPECT_EQ(
        db_error(),
        "Base de datos dañada: error returned from database: (code: 779) database disk image is malformed");
    // The note made a second check due. It found nothing, yet the noted text is still reported,
    // and the next diagnosis starts no third run.
    EXPECT_EQ(pool_->integrity().check_runs(), 2u);
    EXPECT_EQ(
        db_error(),
        "Base de datos dañada: error returned from database: (code: 779) database disk image is malformed");
    EXPECT_EQ(pool_->integrity().check_runs(), 2u);
}

// The primary code is the low byte of an extended one: 267 = 256 + 11 and 779 = 3 * 256 + 11 are
// both corruption (11), while 522 = 2 * 256 + 10 is an I/O error (10) and no damage. The code
// decides, not the wording: the last row has the malformed text without a code and does not count.
TEST(DamageError, PrimaryCorruptOrNotADatabaseWithExtendedCodesMasked) {
    struct Case {
        std::string_view error;
        bool damage;
    } cases[] = {
        {"error returned from database: (code: 11) database disk image is malformed", true},
        {"error returned from database: (code: 267) database disk image is malformed", true},
        {"error returned from database: (code: 779) database disk image is malformed", true},
        {"error returned from database: (code: 26) file is not a database", true},
        {"error returned from database: (code: 522) disk I/O error", false},
        {"error returned from database: (code: 5) database is locked", false},
        {"error returned from database: (code: 1) no such table: x", false},
        {quillmark_lib::db::pool_timed_out_text, false},
        {"database disk image is malformed", false},
    };
    for (const auto& c : cases) EXPECT_EQ(quillmark_lib::db::is_damage_error(c.error), c.damage) << c.error;
}

}  // namespace commands_test

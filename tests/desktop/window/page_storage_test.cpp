// The page's localStorage in the real program under Xvfb: what a write stored is there after
// the program is killed the moment the write returned, or closed, byte for byte; a removal
// stays removed; session storage lasts one run. The program's copy in its database is the
// truth a new document starts from: a copy missing (a database of an earlier build) takes
// over what the web view holds. A write the program could not store fails and changes
// nothing, and the pairing page says so.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "till.hpp"

namespace {

using namespace desktop_test;

// The values a page might store, and what a faulty copy would bend.
const std::vector<std::pair<std::string, std::string>> values = {
    {"velmora.test.empty", ""},
    {"velmora.test.text", "Café molido 250 g — ½ 😀"},
    {"velmora.test.json", R"({"registerId":"r-1","registerCode":null,"name":"Caja \"1\""})"},
    {"velmora.test.controls", std::string("a\0b\tc\r\n\\u0041", 13)},
    {"clave con ñ y espacios ", " valor con espacios "},
    {"velmora.test.large", std::string(200000, 'x') + "fin"},
};

json as_pairs(const std::vector<std::pair<std::string, std::string>>& entries) {
    json out = json::array();
    for (const auto& [key, value] : entries) out.push_back({key, value});
    return out;
}

// write_db: one statement on the program's database from outside, as another process would.
void write_db(const fs::path& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    sqlite3_busy_timeout(handle, 10000);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
}

class PageStorage : public ::testing::Test {
protected:
    void SetUp() override {
        till_ = std::make_unique<Till>("page-storage");
        ASSERT_EQ(till_->launch(), "");
    }
    Till& till() { return *till_; }

    void store(const std::vector<std::pair<std::string, std::string>>& entries) {
        ASSERT_EQ(till().page().execute(
                      "for (const [k, v] of arguments[0]) localStorage.setItem(k, v); return true;",
                      json::array({as_pairs(entries)})),
                  true);
    }
    void expect_holds(const Entries& storage,
                      const std::vector<std::pair<std::string, std::string>>& entries) {
        for (const auto& [key, value] : entries) {
            auto found = storage.find(key);
            ASSERT_NE(found, storage.end()) << key;
            EXPECT_EQ(found->second, value) << key;
        }
    }
    // reload: a new document of the same run, once it has loaded.
    void reload() {
        const json before = till().page().execute("return performance.timeOrigin;");
        ASSERT_TRUE(before.is_number()) << before.dump();
        // The driver's own reload: a script asked to navigate can lose its answer to it. The
        // driver's answer can be lost as well (seen once in a loaded run), so what counts is
        // the new document below, not that answer.
        (void)till().page().refresh();
        ASSERT_TRUE(till().page().wait_for("return performance.timeOrigin !== " + before.dump() +
                                           " && document.readyState === 'complete';"));
    }

    std::unique_ptr<Till> till_;
};

TEST_F(PageStorage, WhatAWriteStoredSurvivesAKillAtOnceAndAClose) {
    store(values);
    store({{"velmora.test.removed", "1"}});
    ASSERT_EQ(till().page().execute("localStorage.removeItem('velmora.test.removed');"
                                    "sessionStorage.setItem('velmora.test.session', '1'); return true;"),
              true);
    // Killed the moment the last write returned.
    const Restart killed = till().kill_and_restart();
    ASSERT_EQ(killed.error, "");
    expect_holds(killed.kept, values);
    expect_holds(killed.page, values);
    EXPECT_FALSE(killed.page.contains("velmora.test.removed"));
    EXPECT_EQ(till().page().execute("return sessionStorage.getItem('velmora.test.session');"), nullptr);

    store({{"velmora.test.text", "después del cierre"}});
    const Restart closed = till().close_and_restart();
    ASSERT_EQ(closed.error, "");
    EXPECT_EQ(closed.page.at("velmora.test.text"), "después del cierre");
    EXPECT_EQ(closed.page.at("velmora.test.large"), values.back().second);

    // Ctrl+Q closes the window as its close button does.
    if (!std::string(XDOTOOL_BIN).empty()) {
        store({{"velmora.test.text", "después de Ctrl+Q"}});
        const Restart quit = till().quit_and_restart();
        ASSERT_EQ(quit.error, "");
        EXPECT_EQ(quit.page.at("velmora.test.text"), "después de Ctrl+Q");
    }

    // clear() is a write like the others.
    ASSERT_EQ(till().page().execute("localStorage.clear(); localStorage.setItem('velmora.test.after', 'x'); "
                                    "return true;"),
              true);
    const Restart cleared = till().kill_and_restart();
    ASSERT_EQ(cleared.error, "");
    EXPECT_EQ(cleared.kept, (Entries{{"velmora.test.after", "x"}}));
    EXPECT_FALSE(cleared.page.contains("velmora.test.text"));
    EXPECT_EQ(cleared.page.at("velmora.test.after"), "x");
}

TEST_F(PageStorage, ANewDocumentStartsFromTheProgramsCopy) {
    store({{"velmora.test.a", "1"}, {"velmora.test.b", "2"}});
    // The copy changed behind the page's back: the next document follows the copy, not what
    // the web view still holds.
    write_db(till().db_path(),
             "DELETE FROM kv_store WHERE key = 'local_storage/velmora.test.a';"
             "UPDATE kv_store SET value = '3' WHERE key = 'local_storage/velmora.test.b'");
    reload();
    auto storage = till().page_storage();
    EXPECT_FALSE(storage.contains("velmora.test.a"));
    EXPECT_EQ(storage["velmora.test.b"], "3");

    // No copy at all, as in a database written before the program kept one: the next
    // document's entries (b now lives in the web view only) are taken over, and from then on
    // survive a kill.
    write_db(till().db_path(), "DELETE FROM kv_store WHERE key LIKE 'local\\_storage%' ESCAPE '\\'");
    reload();
    const Restart after = till().kill_and_restart();
    ASSERT_EQ(after.error, "");
    EXPECT_EQ(after.page.at("velmora.test.b"), "3");
    EXPECT_FALSE(after.page.contains("velmora.test.a"));
    EXPECT_EQ(till().query("SELECT value FROM kv_store WHERE key = 'local_storage_kept'"), "1");
}

TEST_F(PageStorage, AWriteTheProgramCouldNotStoreFailsAndChangesNothing) {
    // Another connection holds the database's write lock until the program's write gives up.
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(till().db_path().c_str(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    auto failed = till().page().execute(
        "try { localStorage.setItem('velmora.test.k', 'v'); return 'stored'; }"
        "catch (e) { return [String(e.message), localStorage.getItem('velmora.test.k')]; }");
    ASSERT_TRUE(failed.is_array()) << failed.dump();
    EXPECT_NE(failed[0].get<std::string>().find("database is locked"), std::string::npos) << failed.dump();
    EXPECT_EQ(failed[1], nullptr);

    // What the cashier sees: the pairing is not stored, and the page says so.
    till().fill("//input[@maxlength='12']", "CAJADEMO0001");
    ASSERT_TRUE(till().click("//button[normalize-space()='Emparejar']"));
    EXPECT_TRUE(till().shows("No se pudo guardar el emparejamiento")) << till().text_of_page();
    EXPECT_FALSE(till().page_storage().contains(pairing_key));

    ASSERT_EQ(sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(lock);
    ASSERT_TRUE(till().click("//button[normalize-space()='Emparejar']"));
    ASSERT_TRUE(till().shows("Terminal emparejada")) << till().text_of_page();
    const Restart after = till().kill_and_restart();
    ASSERT_EQ(after.error, "");
    EXPECT_TRUE(after.page.contains(pairing_key));
    EXPECT_FALSE(after.page.contains("velmora.test.k"));
}

}  // namespace

// The program's copy of the page's localStorage: taken over once from the web view, then the
// truth; values and keys kept byte for byte; kv_store's own rows never touched; requests
// that are not the storage script's refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../support/test_support.hpp"
#include "commands/frame.hpp"
#include "db/init.hpp"
#include "lib/page_storage.hpp"

namespace page_storage_test {

using quillmark_lib::commands::DbState;
namespace page_storage = quillmark_lib::page_storage;
using Entries = page_storage::Entries;

class PageStorage : public ::testing::Test {
protected:
    void SetUp() override {
        auto pool = quillmark_lib::db::init_database_at(dir_.file("pos.sqlite"));
        ASSERT_TRUE(pool) << pool.error();
        pool_ = *pool;
        db_.emplace(DbState::ready(*pool_));
    }
    void TearDown() override {
        if (pool_) pool_->close();
    }

    // request: one request as the storage script sends it (without the token); the answer.
    std::string request(const std::string& json) {
        auto answer = page_storage::answer(*db_, json);
        EXPECT_TRUE(answer) << json << ": " << answer.error();
        return answer ? *answer : std::string();
    }
    Entries open(const Entries& found = {}) {
        auto kept = page_storage::open(*pool_, found);
        EXPECT_TRUE(kept) << kept.error();
        return kept ? *kept : Entries();
    }
    void sql(const std::string& statement) {
        auto done = pool_->execute(statement);
        ASSERT_TRUE(done) << statement << ": " << done.error();
    }
    std::string kv(const std::string& key) {
        auto row = pool_->fetch_optional("SELECT value FROM kv_store WHERE key = ?", {key});
        if (!row || !*row) return "<none>";
        return (*row)->opt_text("value").value_or("<not text>");
    }

    test_support::TempDir dir_;
    std::optional<quillmark_lib::db::Pool> pool_;
    std::optional<DbState> db_;
};

TEST_F(PageStorage, AFileOfAnEarlierBuildTakesOverTheWebViewsEntriesOnce) {
    // kv_store as the program wrote it before it kept the page's storage.
    sql("INSERT INTO kv_store (key, value) VALUES ('catalog_etag', '\"e1\"'), ('last_tenant_id', 't1')");
    const Entries web_view = {{"velmora.pos.paired_register_v1", R"({"registerId":"r1"})"},
                              {"velmora.pos.device_id_v1", "d-1"}};
    EXPECT_EQ(open(web_view), web_view);
    EXPECT_EQ(kv("local_storage_kept"), "1");
    EXPECT_EQ(kv("local_storage/velmora.pos.device_id_v1"), "d-1");

    // From now on the copy is the truth: what a later document holds (a value the web view
    // kept after a kill, a key it lost) does not count, and entries come in key order.
    const Entries later = {{"velmora.pos.device_id_v1", "other"}, {"stale", "x"}};
    EXPECT_EQ(open(later), (Entries{{"velmora.pos.device_id_v1", "d-1"},
                                    {"velmora.pos.paired_register_v1", R"({"registerId":"r1"})"}}));
    EXPECT_EQ(kv("catalog_etag"), "\"e1\"");
    EXPECT_EQ(kv("last_tenant_id"), "t1");
}

TEST_F(PageStorage, WritesLeaveTheCopyAsTheDocumentLeftIt) {
    struct Case {
        const char* name;
        std::vector<std::string> requests;
        Entries kept;
    } cases[] = {
        {"set twice keeps the last",
         {R"({"op":"set","key":"a","value":"1"})", R"({"op":"set","key":"a","value":"2"})"},
         {{"a", "2"}}},
        {"remove",
         {R"({"op":"set","key":"a","value":"1"})", R"({"op":"set","key":"b","value":"2"})",
          R"({"op":"remove","key":"a"})"},
         {{"b", "2"}}},
        {"removing a missing key", {R"({"op":"remove","key":"nope"})"}, {}},
        {"clear", {R"({"op":"set","key":"a","value":"1"})", R"({"op":"clear"})"}, {}},
        {"set after clear", {R"({"op":"clear"})", R"({"op":"set","key":"a","value":"1"})"}, {{"a", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM kv_store");
        sql("INSERT INTO kv_store (key, value) VALUES ('catalog_etag', 'e')");
        EXPECT_EQ(request(R"({"op":"open","entries":[]})"), "[]");
        for (const auto& r : c.requests) EXPECT_EQ(request(r), "null");
        // An emptied copy is still the truth: the web view's leftovers are not taken back.
        EXPECT_EQ(open({{"leftover", "x"}}), c.kept);
        EXPECT_EQ(kv("catalog_etag"), "e");
        EXPECT_EQ(kv("local_storage_kept"), "1");
    }
}

TEST_F(PageStorage, KeysAndValuesComeBackByteForByte) {
    struct Case {
        const char* key_json;
        const char* value_json;
        std::string key;
        std::string value;
    } cases[] = {
        {R"("")", R"("")", "", ""},
        {R"("ñ€😀")", R"("Café molido 250 g — ½")", "ñ€😀", "Café molido 250 g — ½"},
        {R"("q\"b\\")", R"("{\"registerId\":\"r\",\"registerCode\":null}")", "q\"b\\",
         R"({"registerId":"r","registerCode":null})"},
        {R"("nl\n")", R"("\u0000x\ty\r\n\u001f")", "nl\n", std::string("\0x\ty\r\n\x1f", 7)},
        {R"("local_storage/x")", R"(" 2 ")", "local_storage/x", " 2 "},
        {R"("local_storage_kept")", R"("0")", "local_storage_kept", "0"},
    };
    EXPECT_EQ(request(R"({"op":"open","entries":[]})"), "[]");
    Entries expected;
    for (const auto& c : cases) {
        EXPECT_EQ(
            request(std::string(R"({"op":"set","key":)") + c.key_json + R"(,"value":)" + c.value_json + "}"),
            "null")
            << c.key_json;
        expected.emplace_back(c.key, c.value);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(open(), expected);
    // A page key named like the mark is a page key: the mark itself is untouched.
    EXPECT_EQ(kv("local_storage_kept"), "1");

    // The answer to the script is the same entries as JSON it reads back unchanged.
    EXPECT_EQ(
        request(R"({"op":"open","entries":[]})"),
        R"([["",""],["local_storage/x"," 2 "],["local_storage_kept","0"],["nl\n","\u0000x\ty\r\n\u001f"],)"
        R"(["q\"b\\","{\"registerId\":\"r\",\"registerCode\":null}"],["ñ€😀","Café molido 250 g — ½"]])");
}

TEST_F(PageStorage, RequestsThatAreNotTheScriptsAreRefused) {
    struct Case {
        const char* request;
        const char* error;
    } cases[] = {
        {"", "solicitud de almacenamiento inválida: "},
        {"[]", "solicitud de almacenamiento inválida: no es un objeto"},
        {R"({"key":"a"})", "solicitud de almacenamiento inválida: falta el texto `op`"},
        {R"({"op":"drop"})", "solicitud de almacenamiento inválida: operación `drop` desconocida"},
        {R"({"op":"set","key":"a"})", "solicitud de almacenamiento inválida: falta el texto `value`"},
        {R"({"op":"set","key":"a","value":1})",
         "solicitud de almacenamiento inválida: falta el texto `value`"},
        {R"({"op":"remove"})", "solicitud de almacenamiento inválida: falta el texto `key`"},
        {R"({"op":"open"})", "solicitud de almacenamiento inválida: falta la lista `entries`"},
        {R"({"op":"open","entries":[["a"]]})",
         "solicitud de almacenamiento inválida: cada entrada es [clave, valor]"},
        {R"({"op":"open","entries":[["a",null]]})",
         "solicitud de almacenamiento inválida: cada entrada es [clave, valor]"},
    };
    for (const auto& c : cases) {
        auto answer = page_storage::answer(*db_, c.request);
        ASSERT_FALSE(answer) << c.request << " answered " << *answer;
        EXPECT_TRUE(answer.error().starts_with(c.error)) << c.request << ": " << answer.error();
    }
    // Nothing was kept by any of them.
    EXPECT_EQ(kv("local_storage_kept"), "<none>");
}

TEST_F(PageStorage, WithoutADatabaseEveryRequestFailsWithTheStartUpError) {
    const DbState failed = DbState::failed("disco lleno");
    for (const char* r : {R"({"op":"open","entries":[]})", R"({"op":"set","key":"a","value":"1"})",
                          R"({"op":"remove","key":"a"})", R"({"op":"clear"})"}) {
        auto answer = page_storage::answer(failed, r);
        ASSERT_FALSE(answer) << r;
        EXPECT_EQ(answer.error(), "Base de datos no disponible: disco lleno") << r;
    }
}

}  // namespace page_storage_test

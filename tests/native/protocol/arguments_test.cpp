// Argument reading through the real dispatcher: every argument error text, the order in
// which arguments are read, and that arguments are read before the database is required.
#include <gtest/gtest.h>

#include "../support/test_support.hpp"
#include "update/updater_env.hpp"

namespace arguments_test {

using quillmark_lib::commands::DbState;

namespace {

// The reply text of a database that failed to start with the reason "sin disco". In the table
// below it marks arguments that were accepted: a bad argument would have been answered with its
// own text before the missing database was noticed.
const std::string unavailable = "Base de datos no disponible: sin disco";

// Builds the full error text from its parts, so bad("limit", "pos_list_failed", "invalid type:
// null, expected i64") gives "invalid args `limit` for command `pos_list_failed`: invalid type:
// null, expected i64". A missing key's reason names the command and key a second time, so callers
// pass that reason complete.
std::string bad(const char* key, const char* command, const std::string& reason) {
    // The first literal is turned into a std::string because C++ cannot add a literal and a const
    // char* with +.
    return std::string("invalid args `") + key + "` for command `" + command + "`: " + reason;
}

}  // namespace

// The reading order is pinned by inputs with two faults, where just the first one met is reported.
// For pos_mark_synced, a wrong sellerName together with a wrong serverInvoiceId reports
// serverInvoiceId, and a wrong sellerName without localId reports localId, so sellerName is read
// after both. In the same way pos_catalog_replace reports the missing products before the wrong
// etag. The order of keys in the JSON text plays no part.
TEST(Arguments, ErrorTextsAndReadingOrder) {
    // The reason given here must match the one inside the unavailable constant, or the rows with
    // accepted arguments fail. A failed state also means that no row needs a database file.
    auto db = std::make_shared<const DbState>(DbState::failed("sin disco"));
    test_support::FakeApp app;
    // The integer rows sit on the edges of a signed 64-bit number: -9223372036854775808 is
    // accepted, while one less, and 9223372036854775808 at the other end, are refused as invalid
    // values. A number written with a point or an exponent counts as floating point even when it
    // is whole, so 1e2 is refused and shown as 100.0. Keys match exactly: "Limit" and "local_id"
    // count as missing, not as other spellings.
    struct Case {
        const char* command;
        // Kept as raw text, since repeated keys and integers beyond 64 bits must reach the
        // argument reader just as they are written.
        const char* args;
        // An owning string, because bad() returns a temporary; a const char* into it would dangle
        // once the table is initialised.
        std::string answer;  // error text; every case here fails
    } cases[] = {
        // integers
        {"pos_list_failed", R"({"limit":5})", unavailable},
        {"pos_list_failed", R"({"limit":-9223372036854775808})", unavailable},
        {"pos_list_failed", R"({"limit":5.0})",
         bad("limit", "pos_list_failed", "invalid type: floating point `5.0`, expected i64")},
        {"pos_list_failed", R"({"limit":1e2})",
         bad("limit", "pos_list_failed", "invalid type: floating point `100.0`, expected i64")},
        {"pos_list_failed", R"({"limit":99999999999999999999})",
         bad("limit", "pos_list_failed", "invalid value: integer `99999999999999999999`, expected i64")},
        {"pos_list_failed", R"({"limit":-9223372036854775809})",
         bad("limit", "pos_list_failed", "invalid value: integer `-9223372036854775809`, expected i64")},
        {"pos_list_failed", R"({"limit":"5"})",
         bad("limit", "pos_list_failed", "invalid type: string \"5\", expected i64")},
        {"pos_list_failed", R"({"limit":null})",
         bad("limit", "pos_list_failed", "invalid type: null, expected i64")},
        {"pos_list_failed", R"({"limit":9223372036854775808})",
         bad("limit", "pos_list_failed", "invalid value: integer `9223372036854775808`, expected i64")},
        {"pos_list_failed", R"({})",
         bad("limit", "pos_list_failed", "command pos_list_failed missing required key limit")},
        {"pos_lock_pending", R"({"Limit":5})",
         bad("limit", "pos_lock_pending", "command pos_lock_pending missing required key limit")},
        // texts and optional texts
        {"pos_delete_sale", R"({"localId":""})", unavailable},
        {"pos_delete_sale", R"({"localId":null})",
         bad("localId", "pos_delete_sale", "invalid type: null, expected a string")},
        {"pos_delete_sale", R"({"localId":true})",
         bad("localId", "pos_delete_sale", "invalid type: boolean `true`, expected a string")},
        {"pos_delete_sale", R"({"localId":[1]})",
         bad("localId", "pos_delete_sale", "invalid type: sequence, expected a string")},
        {"pos_delete_sale", R"({"localId":{}})",
         bad("localId", "pos_delete_sale", "invalid type: map, expected a string")},
        {"pos_delete_sale", R"({"local_id":"a"})",
         bad("localId", "pos_delete_sale", "command pos_delete_sale missing required key localId")},
        {"pos_mark_synced", R"({"localId":"a"})", unavailable},
        {"pos_mark_synced", R"({"localId":"a","sellerName":null,"serverInvoiceId":"1"})", unavailable},
        {"pos_mark_synced", R"({"localId":"a","sellerName":5})",
         bad("sellerName", "pos_mark_synced", "invalid type: integer `5`, expected a string")},
        {"pos_mark_synced", R"({"sellerName":5})",
         bad("localId", "pos_mark_synced", "command pos_mark_synced missing required key localId")},
        {"pos_mark_synced", R"({"localId":"a","sellerName":5,"serverInvoiceId":6})",
         bad("serverInvoiceId", "pos_mark_synced", "invalid type: integer `6`, expected a string")},
        {"pos_mark_failed", R"({"reason":3})",
         bad("localId", "pos_mark_failed", "command pos_mark_failed missing required key localId")},
        {"pos_bump_attempts", R"({"localId":"a"})",
         bad("error", "pos_bump_attempts", "command pos_bump_attempts missing required key error")},
        // the last of two equal keys counts; keys that are not the command's are ignored
        {"pos_list_failed", R"({"limit":"x","limit":5})", unavailable},
        {"pos_fail_exhausted", R"({"whatever":[1,2,{}]})", unavailable},
        // records and lists
        {"pos_save_shift",
         R"({"shift":{"id":"s","openedAt":"t","cashierUserId":"u","tenantId":"x","initialCash":50000}})",
         bad("shift", "pos_save_shift", "invalid type: integer `50000`, expected a string")},
        {"pos_save_shift", R"({})",
         bad("shift", "pos_save_shift", "command pos_save_shift missing required key shift")},
        {"pos_parked_upsert", R"({"parked":"x"})",
         bad("parked", "pos_parked_upsert", "invalid type: string \"x\", expected struct ParkedSaleDto")},
        {"pos_save_sale", R"({"sale":{"localId":1}})",
         bad("sale", "pos_save_sale", "invalid type: integer `1`, expected a string")},
        {"pos_catalog_replace", R"({"products":[]})", unavailable},
        {"pos_catalog_replace", R"({"products":{}})",
         bad("products", "pos_catalog_replace", "invalid type: map, expected a sequence")},
        {"pos_catalog_replace", R"({"products":[["a","{}","t"],7]})",
         bad("products", "pos_catalog_replace",
             "invalid type: integer `7`, expected struct CatalogProductDto")},
        {"pos_catalog_replace", R"({"products":[],"etag":5})",
         bad("etag", "pos_catalog_replace", "invalid type: integer `5`, expected a string")},
        {"pos_catalog_replace", R"({"etag":5})",
         bad("products", "pos_catalog_replace", "command pos_catalog_replace missing required key products")},
        // valid updater arguments reach the updater, which refuses the base URL "u"
        {"check_update", R"({"bffUrl":"u","apiKey":"k"})",
         bad("platform", "check_update", "command check_update missing required key platform")},
        {"check_update", R"({"bffUrl":"u","apiKey":"k","platform":"windows-x64"})",
         "No se pudo contactar el servidor: invalid URL: Bad scheme"},
        {"download_update",
         R"({"bffUrl":"u","apiKey":"k","versionId":"v","fileName":"f","expectedSha256":null})",
         "Error de descarga: invalid URL: Bad scheme"},
        {"install_update", R"({"filePath":""})", "Archivo de actualización no encontrado."},
        {"download_update",
         R"({"bffUrl":"u","apiKey":"k","versionId":"v","fileName":"f","expectedSha256":1})",
         bad("expectedSha256", "download_update", "invalid type: integer `1`, expected a string")},
        {"install_update", R"({})",
         bad("filePath", "install_update", "command install_update missing required key filePath")},
    };
    // The updater's tries need no real pauses here.
    quillmark_lib::update::process_env().pause = [](std::chrono::seconds) {};
    // The pause must be replaced before this loop, as the rows with valid updater arguments go on
    // into the updater and its repeated tries.
    for (const auto& c : cases) {
        // The reply is complete when call returns, also for commands that answer from a worker
        // thread, so it can be compared at once.
        auto reply = test_support::call(db, app, c.command, c.args);
        // EXPECT instead of ASSERT lets the remaining rows run after a failure, and the streamed
        // command and arguments tell which row it was.
        EXPECT_FALSE(reply.ok) << c.command << " " << c.args;
        // The whole text is compared, so a change in wording, quoting or backticks in a reply
        // shows up here.
        EXPECT_EQ(reply.payload, c.answer) << c.command << " " << c.args;
    }
}

}  // namespace arguments_test

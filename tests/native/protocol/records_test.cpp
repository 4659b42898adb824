// The command records: decoding in both forms with the reader's exact texts, compact
// encoding with escapes, and reading rows that hold unexpected values.
#include <gtest/gtest.h>

#include "../support/test_support.hpp"
#include "commands/records.hpp"
#include "db/pool.hpp"
#include "velmora_version.hpp"

namespace records_test {

using namespace quillmark_lib::commands;

namespace {

// Outcome of one decode: the record re-encoded (or described), or the error text.
template <typename R>
std::string decode(const std::string& json) {
    // Calls the record's own decoder, without the dispatcher, so the error texts lack the "invalid
    // args" part.
    auto r = R::from_json(json);
    // A success is reported as plain "ok" without its values; those are checked in the next test.
    return r ? "ok" : r.error();
}

}  // namespace

// Records come either as an object or as an array with the fields in order. Arrays may stop early
// only where defaults remain: a shift needs 6 of its 7 elements, a sale 8 of 11, a parked sale 8
// of 10 and a product all 3. Elements are read before the length is judged, so the sale array of
// six items ending in 7 reports the wrong type, not the short length.
TEST(RecordDecoding, ErrorsAndWalkOrder) {
    struct Case {
        // Picks the record type in the loop below.
        const char* record;
        const char* json;
        std::string outcome;
    } cases[] = {
        // shift: defaults, nulls, numbers, other spellings
        {"shift", R"({"id":"s","openedAt":"t","cashierUserId":"u","tenantId":"x"})", "ok"},
        {"shift", R"({"id":"s","openedAt":"t","cashierUserId":"u","tenantId":"x","initialCash":null})",
         "invalid type: null, expected a string"},
        {"shift", R"({"id":"s","openedAt":"t","cashierUserId":"u","tenantId":"x","initialCash":50000})",
         "invalid type: integer `50000`, expected a string"},
        {"shift", R"({"id":"s","openedAt":"t","cashierUserId":"u","tenant_id":"x"})",
         "missing field `tenantId`"},
        {"shift", R"(["s","t",null,null,"u","x"])", "ok"},
        {"shift", R"(["s","t",null,"u","x"])",
         "invalid length 5, expected struct ShiftLocalDto with 7 elements"},
        {"shift", R"(["s","t",null,null,"u","x","0",1])",
         "invalid length 8, expected fewer elements in array"},
        {"shift", R"(42.5)", "invalid type: floating point `42.5`, expected struct ShiftLocalDto"},
        // sale: wrong type beats missing; of two wrong types the smaller key wins
        {"sale", R"({"localId":1})", "invalid type: integer `1`, expected a string"},
        {"sale", R"({"localId":123456789012345678901234})",
         "invalid type: integer `123456789012345678901234`, expected a string"},
        {"sale", R"({"totalsJson":false,"cartJson":2})", "invalid type: integer `2`, expected a string"},
        {"sale",
         R"({"LocalId":"a","shiftId":"s","createdAt":"t","cartJson":"{}","totalsJson":"{}","paymentMethod":"cash"})",
         "missing field `localId`"},
        {"sale",
         R"({"localId":"","shiftId":"","createdAt":"","cartJson":"","totalsJson":"","paymentMethod":""})",
         "ok"},
        {"sale", R"(["a","s","t","{}","{}","cash",null,null])", "ok"},
        {"sale", R"(["a","s","t","{}","{}","cash",null])",
         "invalid length 7, expected struct NewOfflineSaleDto with 11 elements"},
        {"sale", R"(["a","s","t","{}","{}","cash",null,null,null,null,null,null])",
         "invalid length 12, expected fewer elements in array"},
        {"sale", R"(["a","s","t","{}","{}",7])", "invalid type: integer `7`, expected a string"},
        {"sale", R"(null)", "invalid type: null, expected struct NewOfflineSaleDto"},
        // parked: table order for missing fields, extra front-end keys skipped
        {"parked", R"({"shiftId":"s","cartJson":"{}","createdAt":"t","updatedAt":"t"})",
         "missing field `id`"},
        {"parked", R"({"id":"k","shiftId":"s","label":"l","cartJson":"{}","createdAt":"t","updatedAt":"t",
                      "paymentDraftsJson":"[]","paymentModalOpen":true,"checkoutDeferred":false,"overrideUserId":null,"overrideExpiresAt":3})",
         "ok"},
        {"parked", R"(["k","s","l","{}",null,null,"t","t"])", "ok"},
        {"parked", R"(["k","s","l","{}",null,null,"t"])",
         "invalid length 7, expected struct ParkedSaleDto with 10 elements"},
        {"parked", R"(["k","s","l","{}",null,null,"t","t",null,null,null])",
         "invalid length 11, expected fewer elements in array"},
        {"parked", R"("x")", "invalid type: string \"x\", expected struct ParkedSaleDto"},
        {"product", R"(["p","{}","t"])", "ok"},
        {"product", R"(["p","{}"])", "invalid length 2, expected struct CatalogProductDto with 3 elements"},
        {"product", R"({"productId":"p","productJson":{},"cachedAt":"t"})",
         "invalid type: map, expected a string"},
    };
    for (const auto& c : cases) {
        // As a std::string, == compares the characters; between two const char* it would compare
        // addresses.
        const std::string r = c.record;
        // The record type is a template argument and must be fixed at compile time, hence one call
        // per type. Any name other than the first three falls through to CatalogProductDto, so a
        // misspelt name in a row is decoded as a product.
        const std::string outcome = r == "shift"    ? decode<ShiftLocalDto>(c.json)
                                    : r == "sale"   ? decode<NewOfflineSaleDto>(c.json)
                                    : r == "parked" ? decode<ParkedSaleDto>(c.json)
                                                    : decode<CatalogProductDto>(c.json);
        EXPECT_EQ(outcome, c.outcome) << c.record << " " << c.json;
    }
}

// Checks what a successful decode holds: defaults filled in, absent optional fields, repeated keys
// and text that is kept as it came.
TEST(RecordDecoding, ValuesAndDefaults) {
    auto shift = ShiftLocalDto::from_json(R"(["s","t",null,"Caja","u","x"])");
    ASSERT_TRUE(shift);
    // The input has six elements; the seventh value, "0", is the default for the initialCash key.
    EXPECT_EQ(*shift, (ShiftLocalDto{"s", "t", std::nullopt, "Caja", "u", "x", "0"}));
    auto closed_absent =
        ShiftLocalDto::from_json(R"({"id":"s","openedAt":"t","cashierUserId":"u","tenantId":"x"})");
    auto closed_null = ShiftLocalDto::from_json(
        R"({"id":"s","openedAt":"t","closedAt":null,"cashierUserId":"u","tenantId":"x"})");
    // An absent closedAt and an explicit null must give equal records. That is not so for
    // initialCash, where absent means "0" but null is refused.
    EXPECT_EQ(*closed_absent, *closed_null);

    // The last of two equal keys counts, as one value per key.
    auto product = CatalogProductDto::from_json(
        R"({"productId":1,"productId":"p","productJson":"{\"a\":1}","cachedAt":" t "})");
    // The first productId is a number and would be a type error if it were decoded, so success
    // shows that repeated keys are reduced to the last one before types are checked.
    ASSERT_TRUE(product) << product.error();
    // Texts are not interpreted: the JSON inside productJson stays a string, and the spaces around
    // t are not trimmed.
    EXPECT_EQ(*product, (CatalogProductDto{"p", "{\"a\":1}", " t "}));

    // paymentDraftsJson is not a field of the record, so it is skipped on reading and is gone from
    // the encoded text. The four optional fields that were absent come back as explicit nulls.
    auto parked = ParkedSaleDto::from_json(
        R"({"id":"k","shiftId":"s","label":"l","cartJson":"{}","createdAt":"t","updatedAt":"u","paymentDraftsJson":"[]"})");
    ASSERT_TRUE(parked);
    EXPECT_EQ(
        parked->to_json(),
        R"({"id":"k","shiftId":"s","label":"l","cartJson":"{}","customerLabel":null,"paymentMethod":null,"createdAt":"t","updatedAt":"u","customerJson":null,"paymentJson":null})");

    // Takes a parsed JSON value and not text, and the two forms may be mixed within one list: the
    // first item is an array, the second an object.
    auto products = decode_products(
        *common::json::parse(R"([["a","{}","t"],{"productId":"b","productJson":"{}","cachedAt":"t"}])"));
    ASSERT_TRUE(products);
    EXPECT_EQ(products->size(), 2u);
    EXPECT_EQ((*products)[1].product_id, "b");
}

// The expected texts are compared character by character, so key order, missing spaces and escapes
// are all fixed. A new or moved field changes them.
TEST(RecordEncoding, CompactKeysInOrderAndEscapes) {
    // The sixteen values are matched to fields by position; inserting a field in the record shifts
    // the ones after it.
    OfflineSaleDto sale{"a",          "s",
                        "t",          "{}",
                        "{}",         "cash",
                        std::nullopt, "tab\there \"q\" ñ\x01/",
                        "pending",    3,
                        std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt,
                        std::nullopt, ""};
    EXPECT_EQ(
        sale.to_json(),
        "{\"localId\":\"a\",\"shiftId\":\"s\",\"createdAt\":\"t\",\"cartJson\":\"{}\",\"totalsJson\":\"{}\","
        "\"paymentMethod\":\"cash\",\"customerId\":null,\"notes\":\"tab\\there \\\"q\\\" ñ\\u0001/\","
        "\"status\":\"pending\",\"attempts\":3,\"lastError\":null,\"serverInvoiceId\":null,"
        "\"customerSnapshotJson\":null,\"paymentJson\":null,\"serverInvoiceNumber\":null,\"sellerName\":"
        "\"\"}");
    // Numbers are written as they are; a negative count is neither refused nor raised to zero.
    EXPECT_EQ((SaleCountsDto{1, 0, -2, 4}).to_json(), R"({"pending":1,"syncing":0,"synced":-2,"failed":4})");
    EXPECT_EQ((CatalogMetaDto{"e", std::nullopt, 0}).to_json(), R"({"etag":"e","cachedAt":null,"count":0})");
    // Only two fields are set, so the rest of the expected text shows the defaults: false, zero
    // and null.
    PosDiagnose d;
    d.app_version = VELMORA_VERSION;
    d.db_error = "x\\y\n";
    EXPECT_EQ(
        d.to_json(),
        "{\"dbOk\":false,\"dbError\":\"x\\\\y\\n\",\"dbPath\":null,\"catalogProductCount\":0,"
        "\"hasActiveShift\":false,"
        "\"activeShiftId\":null,\"offlineSalesPending\":0,\"offlineSalesSyncing\":0,\"offlineSalesFailed\":0,"
        "\"appVersion\":\"" VELMORA_VERSION "\",\"appDataVersion\":0,\"lastMigrationError\":null}");
    // An empty list and an absent record must still be valid JSON, so they become [] and null, not
    // an empty text.
    EXPECT_EQ(to_json_array(std::vector<CatalogProductDto>{}), "[]");
    EXPECT_EQ(to_json_optional(std::optional<ShiftLocalDto>()), "null");
    EXPECT_EQ(
        to_json_array(std::vector<CatalogProductDto>{{"a", "b", "c"}, {"d", "e", "f"}}),
        R"([{"productId":"a","productJson":"b","cachedAt":"c"},{"productId":"d","productJson":"e","cachedAt":"f"}])");
}

// Optional text that cannot be read is treated as absent so that the rest of the sale is kept,
// whereas a required column that cannot be read fails the whole row with an error naming that
// column.
TEST(RowReaders, UnreadableOptionalTextIsAbsentAndUnreadableRequiredTextIsAnError) {
    // Declared before the pool, so it is destroyed after it.
    test_support::TempDir dir;
    quillmark_lib::db::PoolOptions options;
    options.path = dir.file("r.sqlite").string();
    auto pool = *quillmark_lib::db::Pool::create(options);
    // The columns have no declared type, so SQLite converts nothing on insert; text in attempts
    // and a BLOB in a text column stay as they were given.
    ASSERT_TRUE(
        pool.execute("CREATE TABLE s (local_id, shift_id, created_at, cart_json, totals_json, "
                     "payment_method, customer_id, notes, "
                     "status, attempts, last_error, server_invoice_id, customer_snapshot_json, payment_json, "
                     "server_invoice_number, seller_name)"));
    // CAST(x'ff' AS TEXT) stores a value that SQLite calls text but whose byte is not UTF-8; x'00'
    // without a cast stays a BLOB. Both go into optional columns.
    ASSERT_TRUE(
        pool.execute("INSERT INTO s VALUES ('a','s','t','{}','{}','cash',NULL,'',"
                     "'pending',3,CAST(x'ff' AS TEXT),x'00','ok',NULL,NULL,'ñ')"));
    // The same kind of damage in local_id, a required column: 0xc3 with no byte to follow it.
    ASSERT_TRUE(
        pool.execute("INSERT INTO s VALUES (CAST(x'c3' AS "
                     "TEXT),'s','t','{}','{}','cash',NULL,NULL,'pending',0,NULL,NULL,NULL,NULL,NULL,NULL)"));
    // Sound in its texts, but attempts holds 'x' where an integer is needed.
    ASSERT_TRUE(
        pool.execute("INSERT INTO s VALUES "
                     "('c','s','t','{}','{}','cash',NULL,NULL,'pending','x',NULL,NULL,NULL,NULL,NULL,NULL)"));
    auto rows = pool.fetch_all("SELECT * FROM s");
    // The rows are used by index below, in the order they were inserted, so a wrong count must
    // stop the test here.
    ASSERT_EQ(rows->size(), 3u);

    auto sale = offline_sale_from_row((*rows)[0]);
    ASSERT_TRUE(sale) << sale.error();
    EXPECT_EQ(sale->customer_id, std::nullopt);
    // An empty text is a value of its own and must not turn into an absent one.
    EXPECT_EQ(sale->notes, "");
    EXPECT_EQ(sale->attempts, 3);
    EXPECT_EQ(sale->last_error, std::nullopt);         // not UTF-8
    EXPECT_EQ(sale->server_invoice_id, std::nullopt);  // a BLOB
    EXPECT_EQ(sale->customer_snapshot_json, "ok");
    EXPECT_EQ(sale->seller_name, "ñ");

    auto bad_id = offline_sale_from_row((*rows)[1]);
    ASSERT_FALSE(bad_id);
    EXPECT_EQ(bad_id.error(), "error occurred while decoding column \"local_id\": invalid utf-8 sequence");
    // Text in attempts is an error, not a silent 0.
    auto bad_attempts = offline_sale_from_row((*rows)[2]);
    ASSERT_FALSE(bad_attempts);
    EXPECT_EQ(bad_attempts.error(),
              "error occurred while decoding column \"attempts\": the stored value is not an integer");
    // Reads the one column it needs from a full sale row.
    EXPECT_EQ(local_id_from_row((*rows)[0]).value(), "a");
}

}  // namespace records_test

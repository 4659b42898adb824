// The sales outbox: what a save stores, what it refuses, and the two list orders.
#include "commands_fixture.hpp"

namespace commands_test {

using Outbox = CommandsTest;

TEST_F(Outbox, SaveStoresTextsAsGivenAndReadsBackEveryKey) {
    save_shift("sh");
    ok("pos_save_sale",
       R"({"sale":{"localId":"a","shiftId":"sh","createdAt":" 10:00 ","cartJson":"{\"l\":[1]}","totalsJson":"no json",)"
       R"("paymentMethod":"Tarjeta","notes":"","customerId":"c\tñ\"","sellerName":"Ana","extra":1}})");
    EXPECT_EQ(
        ok("pos_list_by_shift", R"({"shiftId":"sh"})"),
        R"([{"localId":"a","shiftId":"sh","createdAt":" 10:00 ","cartJson":"{\"l\":[1]}","totalsJson":"no json",)"
        R"("paymentMethod":"Tarjeta","customerId":"c\tñ\"","notes":"","status":"pending","attempts":0,"lastError":null,)"
        R"("serverInvoiceId":null,"customerSnapshotJson":null,"paymentJson":null,"serverInvoiceNumber":null,"sellerName":"Ana"}])");
    EXPECT_EQ(value("SELECT coalesce(last_attempt_at, 'NULL') FROM offline_sale"), "NULL");

    // The same id again is refused by the key and leaves the stored sale as it is.
    sql("UPDATE offline_sale SET status='synced'");
    const std::string refused = err(
        "pos_save_sale",
        R"({"sale":{"localId":"a","shiftId":"sh","createdAt":"x","cartJson":"{}","totalsJson":"{}","paymentMethod":"cash"}})");
    EXPECT_EQ(refused,
              "error returned from database: (code: 1555) UNIQUE constraint failed: offline_sale.local_id");
    EXPECT_EQ(value("SELECT status || created_at FROM offline_sale"), "synced 10:00 ");

    // A shift that was never stored is refused by the foreign key.
    EXPECT_EQ(
        err("pos_save_sale",
            R"({"sale":{"localId":"b","shiftId":"ghost","createdAt":"x","cartJson":"{}","totalsJson":"{}","paymentMethod":"cash"}})"),
        "error returned from database: (code: 787) FOREIGN KEY constraint failed");
    EXPECT_EQ(value("SELECT COUNT(*) FROM offline_sale"), "1");
}

// A message far above any real sale or cart is refused before it is read, so nothing is
// stored; the catalogue cache, the one large message, takes a catalogue of 20,000 products.
TEST_F(Outbox, AMessageAboveItsCommandsLimitIsRefusedBeforeAnythingIsStored) {
    save_shift("sh");
    const std::string padding(std::size_t{5} << 20, 'x');
    const std::string sale = R"({"sale":{"localId":"big","shiftId":"sh","createdAt":"x","cartJson":")" +
                             padding + R"(","totalsJson":"{}","paymentMethod":"cash"}})";
    const std::string refused = err("pos_save_sale", sale);
    EXPECT_EQ(refused.rfind("El mensaje para pos_save_sale es demasiado grande (", 0), 0u) << refused;
    EXPECT_NE(refused.find("no se guardó nada"), std::string::npos) << refused;
    EXPECT_EQ(value("SELECT COUNT(*) FROM offline_sale"), "0");
    EXPECT_EQ(
        err("pos_parked_upsert", sale).rfind("El mensaje para pos_parked_upsert es demasiado grande", 0), 0u);

    std::string catalogue = R"({"products":[)";
    const std::string product(300, 'p');  // about the size of one product's JSON
    for (int i = 0; i < 20000; ++i)
        catalogue +=
            (i ? "," : "") + std::string(R"([")") + std::to_string(i) + R"(",")" + product + R"(","t"])";
    catalogue += R"(],"etag":"e"})";
    ASSERT_GT(catalogue.size(), std::size_t{5} << 20);
    ok("pos_catalog_replace", catalogue);
    EXPECT_EQ(value("SELECT COUNT(*) FROM catalog_cache"), "20000");
}

TEST_F(Outbox, ListsByShiftOldestFirstAndFailedNewestFirst) {
    save_shift("sh");
    save_shift("other");
    save_sale("p", "sh", "2026-01-01T10:00");
    save_sale("s", "sh", "2026-01-01T09:00");
    save_sale("f", "sh", "2026-01-01T11:00");
    save_sale("o", "other", "2026-01-01T08:00");
    sql("UPDATE offline_sale SET status='synced' WHERE local_id='s'");
    sql("UPDATE offline_sale SET status='failed' WHERE local_id IN ('f', 'o')");

    auto ids = [](const std::string& answer) {
        auto parsed = common::json::parse(answer);
        std::string out;
        for (const auto& sale : parsed->items()) out += sale.find("localId")->as_text();
        return out;
    };
    EXPECT_EQ(ids(ok("pos_list_by_shift", R"({"shiftId":"sh"})")), "spf");
    EXPECT_EQ(ok("pos_list_by_shift", R"({"shiftId":"SH"})"), "[]");
    EXPECT_EQ(ids(ok("pos_list_failed", R"({"limit":5})")), "fo");
    EXPECT_EQ(ids(ok("pos_list_failed", R"({"limit":1})")), "f");
    EXPECT_EQ(ok("pos_list_failed", R"({"limit":0})"), "[]");
    EXPECT_EQ(ids(ok("pos_list_failed", R"({"limit":-1})")), "fo");
}

}  // namespace commands_test

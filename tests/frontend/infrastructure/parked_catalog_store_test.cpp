// Parked carts and the catalogue cache: bridge forms, what the native store keeps, and
// the memory stores against the native commands' rules.
#include <gtest/gtest.h>

#include "fake_deskhost.hpp"
#include "infrastructure/storage/catalog_store.hpp"
#include "infrastructure/storage/parked_store.hpp"
#include "run_task.hpp"
#include "sale_fixtures.hpp"

namespace parked_catalog_store_test {

namespace {

using namespace fixtures;
using fakes::run_now;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::PosError;
namespace parked = quillmark_ui::infrastructure::storage::parked_store;
namespace catalog = quillmark_ui::infrastructure::storage::catalog_store;
using quillmark_ui::domain::product::make_catalog_list;
using Kind = payment::PaymentMethodKind;

// stored_row spells this same id out in its JSON text, so the constant and that literal belong
// together.
const Uuid kShift = uuid("22222222-2222-4222-8222-222222222222");
const Uuid kOther = uuid("33333333-3333-4333-8333-333333333333");
const DateTime kT0 = *DateTime::from_civil(2025, 3, 7, 12, 0, 0);

// Builds a tab whose cart holds one line of 119 with 19 percent IVA. The random source is fixed,
// so two tabs built here get the same id, and a test that keeps both in one store has to give one
// of them its own.
parked::ParkedSale tab(const char* label, DateTime created) {
    auto t = parked::ParkedSale::make(kShift, label, fixed_random, created);
    t.cart.lines = {line("119", "19")};
    return t;
}

TEST(ParkedStore, NativeFormAndWhatTheBackEndKeeps) {
    auto host = std::make_shared<fakes::FakeDeskhost>();
    std::optional<common::json::Value> stored;
    // Both handlers capture stored by reference: this one fills it and the list handler
    // dereferences it, so an upsert has to run before the first list.
    host->handlers["pos_parked_upsert"] = [&](const common::json::Value& args) {
        // The back end keeps the ten keys of its own record only.
        auto row = *args.find("parked");
        // paymentDraftsJson and paymentModalOpen are not among the ten keys, so they are dropped
        // here even though the store sends them. A key that was not sent is not added either,
        // which leaves it absent rather than null.
        std::vector<common::json::Member> kept;
        for (auto& m : row.members())
            for (auto key : {"id", "shiftId", "label", "cartJson", "customerLabel", "paymentMethod",
                             "createdAt", "updatedAt", "customerJson", "paymentJson"})
                if (m.first == key) kept.push_back(m);
        stored = common::json::Value::object(kept);
        return fakes::CallOutcome::resolved(fakes::ScriptValue::of(common::json::Value::null()));
    };
    host->handlers["pos_parked_list"] = [&](const common::json::Value&) {
        return fakes::CallOutcome::resolved(fakes::ScriptValue::of(common::json::Value::array({*stored})));
    };
    parked::DeskhostParkedStore store(host, fixed_random);
    auto t = tab("Venta 1", kT0);
    // The two drafts, 100 and 19, add up to the 119 of the cart. Both come from the same builder
    // and share one id.
    t.payment_drafts = {draft(Kind::Cash, "100"), draft(Kind::Card, "19")};
    t.payment_modal_open = true;
    t.payment_method = Kind::CreditMemo;
    ASSERT_TRUE(run_now(store.upsert(t)));
    // The upsert is the first command this host receives, so its arguments are in calls[0].
    auto sent = *common::json::parse(host->calls[0].args_json);
    const auto& dto = *sent.find("parked");
    EXPECT_EQ(dto.find("paymentMethod")->as_text(), "CreditMemo");
    EXPECT_NE(dto.find("paymentDraftsJson"), nullptr);
    // An unset value is left out of the sent object altogether, so find gives a null pointer
    // instead of a JSON null.
    EXPECT_EQ(dto.find("paymentJson"), nullptr);
    EXPECT_EQ(dto.find("customerJson"), nullptr);
    EXPECT_TRUE(dto.find("paymentModalOpen")->as_bool());

    auto listed = run_now(store.list(kShift));
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    const auto& back = (*listed)[0];
    // The stored row has lost the drafts and the modal flag, and the reader falls back to an empty
    // list and false instead of failing.
    EXPECT_TRUE(back.payment_drafts.empty());
    EXPECT_FALSE(back.payment_modal_open);
    EXPECT_EQ(back.payment_method, Kind::Cash);  // CreditMemo reads back as Cash
    ASSERT_EQ(back.cart.lines.size(), 1u);
    EXPECT_EQ(back.cart.lines[0].product.id, kProduct);
    EXPECT_EQ(back.created_at, kT0);
}

// The id of the sale being charged travels inside cartJson because that is one of the keys the
// back end keeps; a key of its own would be dropped like paymentDraftsJson. The test goes through
// parked_to_dto and parked_from_dto directly, with no host.
TEST(ParkedStore, TheSaleBeingChargedRidesInTheStoredCartText) {
    const Uuid sale = uuid("44444444-4444-4444-8444-444444444444");
    struct Case {
        const char* name;
        bool empty_cart;
    };
    for (const Case& c : {Case{"a cart with lines", false}, Case{"an empty cart", true}}) {
        SCOPED_TRACE(c.name);
        auto t = tab("Venta 1", kT0);
        // An empty cart checks that the added key still leaves parseable JSON when there are no
        // lines beside it.
        if (c.empty_cart) t.cart = {};
        t.checkout_local_id = sale;
        auto dto = parked::parked_to_dto(t);
        ASSERT_TRUE(dto);
        EXPECT_NE(dto->cart_json.find(R"("checkoutLocalId":")" + sale.to_string() + "\""), std::string::npos);
        ASSERT_TRUE(common::json::parse(dto->cart_json));
        // The key is added by parked_to_dto and not by the cart's own serialiser, so other users
        // of the cart text never see it.
        EXPECT_EQ(t.cart.to_json().find("checkoutLocalId"), std::string::npos);  // the sale's own text
        auto back = parked::parked_from_dto(*dto, fixed_random);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->checkout_local_id, sale);
        EXPECT_EQ(back->cart.lines.size(), t.cart.lines.size());

        // Without an id the stored text has to equal the plain cart record exactly, and reading it
        // back gives no id rather than an error.
        t.checkout_local_id.reset();
        auto plain = parked::parked_to_dto(t);
        EXPECT_EQ(plain->cart_json, quillmark_ui::core::record::to_json(t.cart));  // as older rows are
        EXPECT_EQ(parked::parked_from_dto(*plain, fixed_random)->checkout_local_id, std::nullopt);
    }
}

// Builds one pos_parked_list row by hand. The cart text is written as a JSON string, so its quotes
// are escaped and it may itself be malformed, as in the "{not json" row below. A null payment_json
// becomes a JSON null.
std::string stored_row(const std::string& cart_json, const char* payment_json) {
    std::string row =
        R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","shiftId":"22222222-2222-4222-8222-222222222222",)"
        R"("label":"Venta","cartJson":)" +
        common::json::write(common::json::Value::string(cart_json)) +
        R"(,"customerLabel":null,"paymentMethod":"Cash","createdAt":"2025-03-07T12:00:00Z",)"
        R"("updatedAt":"2025-03-07T12:00:00Z","customerJson":null,"paymentJson":)";
    row += payment_json ? common::json::write(common::json::Value::string(payment_json)) : "null";
    return row + "}";
}

// A row from before drafts holds one payment object. The draft's amount is taken from the cart
// total, 119, while the 200 handed over becomes received_amount, so change can still be worked out
// as 81.
TEST(ParkedStore, OlderSinglePaymentBecomesOneDraftOfTheTotal) {
    cart::PosCart paid;
    paid.lines = {line("119", "19")};
    cart::PosCart gift;
    auto g = line("119", "19");
    // With this discount the cart yields no draft, although its stored payment still says 200 was
    // received.
    g.discount_value = dec("100");
    gift.lines = {g};
    auto host = std::make_shared<fakes::FakeDeskhost>();
    parked::DeskhostParkedStore store(host, fixed_random);
    const char* legacy = R"({"method":"Cash","received":"200","change":null,"reference":null})";

    host->answer("pos_parked_list", "[" + stored_row(paid.to_json(), legacy) + "]");
    auto one = run_now(store.list(kShift));
    ASSERT_TRUE(one) << one.error().text();
    ASSERT_EQ((*one)[0].payment_drafts.size(), 1u);
    EXPECT_EQ((*one)[0].payment_drafts[0].amount, dec("119"));
    EXPECT_EQ((*one)[0].payment_drafts[0].received_amount, dec("200"));

    host->answer("pos_parked_list", "[" + stored_row(gift.to_json(), legacy) + "]");
    EXPECT_TRUE(run_now(store.list(kShift))->at(0).payment_drafts.empty());

    // The first row is readable and the second has a broken cart, which shows that the good row is
    // not returned on its own.
    host->answer("pos_parked_list",
                 "[" + stored_row(paid.to_json(), nullptr) + "," + stored_row("{not json", nullptr) + "]");
    auto broken = run_now(store.list(kShift));
    ASSERT_FALSE(broken);  // one bad row: no partial list
    EXPECT_EQ(broken.error().kind(), PosError::Kind::InvalidResponse);
}

TEST(ParkedStore, MemoryKeepsWholeTabs) {
    parked::MemParkedStore store;
    // The later tab is saved first, so listing the earlier one first shows that the order follows
    // created_at and not insertion.
    auto late = tab("B", kT0.plus_seconds(60));
    auto early = tab("A", kT0);
    early.id = uuid("aaaaaaaa-0000-4000-8000-000000000009");
    early.payment_drafts = {draft(Kind::Card, "119")};
    early.payment_modal_open = true;
    ASSERT_TRUE(run_now(store.upsert(late)));
    ASSERT_TRUE(run_now(store.upsert(early)));
    auto listed = *run_now(store.list(kShift));
    ASSERT_EQ(listed.size(), 2u);
    // Whole-value equality covers the drafts and the open modal too, which the native round trip
    // above loses.
    EXPECT_EQ(listed[0], early);
    // Saving under a known id replaces the old entry, so changing shift_id moves the tab: one is
    // left in kShift and one appears in kOther, not three in total.
    early.shift_id = kOther;
    ASSERT_TRUE(run_now(store.upsert(early)));
    EXPECT_EQ(run_now(store.list(kShift))->size(), 1u);
    EXPECT_EQ(run_now(store.list(kOther))->size(), 1u);
    ASSERT_TRUE(run_now(store.remove(early.id)));
    // Removing an id that is already gone succeeds, so a caller may repeat a removal.
    ASSERT_TRUE(run_now(store.remove(early.id)));
    EXPECT_TRUE(run_now(store.list(kOther))->empty());
}

TEST(CatalogMeta, Freshness) {
    catalog::CatalogMeta meta;
    // With no cached_at the cache is stale whatever the limit.
    EXPECT_FALSE(meta.is_fresh(4, kT0));
    meta.cached_at = kT0;
    struct Case {
        std::int64_t hours;
        std::int64_t age_seconds;
        bool fresh;
    };
    // The limit itself is already stale: with 4 hours, 14340 seconds is fresh and 14400 is not. A
    // limit of 0 acts as one hour, so 3599 is fresh and 3600 is not. A negative age, where the
    // clock reads earlier than cached_at, counts as fresh.
    for (const auto& c : {Case{4, 4 * 3600 - 60, true}, Case{4, 4 * 3600, false}, Case{0, 3599, true},
                          Case{0, 3600, false}, Case{4, -600, true}})
        EXPECT_EQ(meta.is_fresh(c.hours, kT0.plus_seconds(c.age_seconds)), c.fresh)
            << c.hours << " " << c.age_seconds;
}

TEST(CatalogStore, MemoryCache) {
    DateTime now = kT0;
    // The clock reads now by reference, so assigning to now later in the test moves the store's
    // time.
    catalog::MemCatalogStore store([&] { return now; });
    auto a = product("10", "19");
    a.name = "Zanahoria";
    auto b = product("20", "19");
    b.id = uuid("c0ffee00-0000-4000-8000-000000000002");
    b.name = "Arroz";
    // b2 shares b's id and comes after it in the list. The later entry wins, which is why three
    // products give a count of 2 and the name "Arroz 1 kg".
    auto b2 = b;
    b2.name = "Arroz 1 kg";
    ASSERT_TRUE(run_now(store.replace(make_catalog_list({a, b, b2}), std::string("\"v1\""))));
    auto meta = *run_now(store.meta());
    EXPECT_EQ(meta.count, 2);
    EXPECT_EQ(meta.etag, "\"v1\"");
    EXPECT_EQ(meta.cached_at, kT0);
    auto all = *run_now(store.all());
    ASSERT_EQ(all->size(), 2u);
    // The list was given with Zanahoria first; the store answers it sorted by name.
    EXPECT_EQ((*all)[0].name, "Arroz 1 kg");
    EXPECT_EQ((*all)[1].name, "Zanahoria");
    EXPECT_EQ(*run_now(store.all()), all);  // put in order once

    // A list already one per id and in order is kept and answered as it was given.
    auto ordered = make_catalog_list({b2, a});
    ASSERT_TRUE(run_now(store.replace(ordered, std::nullopt)));
    EXPECT_EQ(*run_now(store.all()), ordered);

    const Uuid tenant = uuid("0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50");
    ASSERT_TRUE(run_now(store.invalidate_for_tenant(tenant)));  // no tenant stored yet: emptied
    EXPECT_EQ(run_now(store.meta())->count, 0);
    ASSERT_TRUE(run_now(store.replace(make_catalog_list(), std::nullopt)));
    // Moving the clock before the last replace gives that list a cached_at ten seconds after kT0,
    // so its age is 0 at the final freshness check.
    now = kT0.plus_seconds(10);
    ASSERT_TRUE(run_now(store.touch()));
    ASSERT_TRUE(run_now(store.replace(make_catalog_list({a}), std::nullopt)));
    // The earlier call recorded the tenant as well as emptying the cache, so this one finds a
    // match and leaves the product in place.
    ASSERT_TRUE(run_now(store.invalidate_for_tenant(tenant)));  // same tenant: kept
    meta = *run_now(store.meta());
    EXPECT_EQ(meta.count, 1);
    EXPECT_FALSE(meta.etag);
    EXPECT_TRUE(meta.is_fresh(store.ttl_hours(), now));
}

TEST(CatalogStore, NativeRowsAndArguments) {
    auto host = std::make_shared<fakes::FakeDeskhost>();
    catalog::DeskhostCatalogStore store(host, [] { return kT0; });
    auto good = product("10", "19");
    auto negative = good;
    negative.id = uuid("c0ffee00-0000-4000-8000-000000000002");
    negative.stock = dec("-3");
    // The productId values used below, such as "1", are not UUIDs, yet their rows load: the
    // product is read from productJson.
    auto row = [](const std::string& id, const std::string& json) {
        return R"({"productId":")" + id + R"(","productJson":)" +
               common::json::write(common::json::Value::string(json)) +
               R"(,"cachedAt":"2025-03-07T12:00:00Z"})";
    };
    std::string negative_json = negative.to_json();
    // The middle row's product has an unreadable id and is skipped, while the rows around it are
    // still answered. A parked list, by contrast, fails as a whole on one bad row.
    host->answer("pos_catalog_all", "[" + row("1", good.to_json()) + "," + row("2", R"({"id":"x"})") + "," +
                                        row("3", negative_json) + "]");
    auto all = run_now(store.all());
    ASSERT_TRUE(all);
    ASSERT_EQ((*all)->size(), 2u);
    EXPECT_EQ((**all)[0].stock, Decimal());  // absent stock normalised to 0
    // The stored stock of -3 is raised to 0 on reading.
    EXPECT_EQ((**all)[1].stock, Decimal());

    host->answer("pos_catalog_replace", "null");
    ASSERT_TRUE(run_now(store.replace(make_catalog_list({good}), std::nullopt)));
    auto args = *common::json::parse(host->last().args_json);
    // A missing etag is left out of the arguments, not sent as null.
    EXPECT_EQ(args.find("etag"), nullptr);
    const auto& dto = args.find("products")->items()[0];
    EXPECT_EQ(dto.find("productId")->as_text(), "c0ffee00-0000-4000-8000-000000000001");
    // cachedAt comes from the injected clock and is written with a numeric offset, not with Z.
    EXPECT_EQ(dto.find("cachedAt")->as_text(), "2025-03-07T12:00:00+00:00");

    // There is one meta record and nothing to skip to, so a bad date is an error here, unlike a
    // bad product row.
    host->answer("pos_catalog_meta", R"({"etag":null,"cachedAt":"ayer","count":2})");
    auto meta = run_now(store.meta());
    ASSERT_FALSE(meta);
    EXPECT_EQ(meta.error().kind(), PosError::Kind::InvalidResponse);
    // 07:00 at five hours behind UTC is 12:00 UTC, the same instant as kT0.
    host->answer("pos_catalog_meta", R"({"etag":"\"v\"","cachedAt":"2025-03-07T07:00:00-05:00","count":2})");
    EXPECT_EQ(run_now(store.meta())->cached_at, kT0);
}

}  // namespace

}  // namespace parked_catalog_store_test

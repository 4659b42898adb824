// Loading the catalogue: which entity tag is sent, what a new list, a 304 and a failure
// leave in the cache, and what the caller gets back.
#include <gtest/gtest.h>

#include "../infrastructure/fake_transport.hpp"
#include "../infrastructure/run_task.hpp"
#include "application/catalog_service.hpp"
#include "catalog_fixtures.hpp"

namespace catalog_load_test {

using namespace quillmark_ui;
using application::catalog_service::CatalogService;
using core::DateTime;
using core::PosError;
using domain::product::CatalogProduct;
using infrastructure::Task;
namespace http = infrastructure::api::http_client;
using fakes::names;
using fakes::product;
using infrastructure::storage::catalog_store::CatalogMeta;
using infrastructure::storage::catalog_store::CatalogStore;
using infrastructure::storage::catalog_store::MemCatalogStore;

namespace {

using Strings = std::vector<std::string>;

// CountingStore: a memory cache that records its calls, can lose one product on reading
// (a damaged cache) and can fail its writes.
class CountingStore final : public CatalogStore {
public:
    explicit CountingStore(std::function<DateTime()> clock) : mem_(std::move(clock)) {}
    Strings calls;
    bool lose_one = false;
    bool fail_replace = false;
    bool fail_meta = false;

    Task<core::Result<CatalogMeta>> meta() override {
        calls.push_back("meta");
        if (fail_meta) co_return tl::unexpected(PosError::local_db("meta"));
        auto t = mem_.meta();
        co_return co_await std::move(t);
    }
    Task<core::Result<domain::product::CatalogList>> all() override {
        calls.push_back("all");
        auto t = mem_.all();
        auto products = co_await std::move(t);
        if (lose_one && products && !(*products)->empty()) {
            auto fewer = **products;
            fewer.pop_back();
            co_return domain::product::make_catalog_list(std::move(fewer));
        }
        co_return products;
    }
    Task<core::Result<void>> replace(domain::product::CatalogList products,
                                     std::optional<std::string> etag) override {
        calls.push_back("replace");
        if (fail_replace) co_return tl::unexpected(PosError::local_db("lleno"));
        auto t = mem_.replace(std::move(products), std::move(etag));
        co_return co_await std::move(t);
    }
    Task<core::Result<void>> touch() override {
        calls.push_back("touch");
        auto t = mem_.touch();
        co_return co_await std::move(t);
    }
    Task<core::Result<void>> invalidate_for_tenant(core::Uuid tenant) override {
        auto t = mem_.invalidate_for_tenant(tenant);
        co_return co_await std::move(t);
    }

private:
    MemCatalogStore mem_;
};

const std::string two_products =
    R"([{"id":")" + fakes::product_id(1).to_string() +
    R"(","sku":"A","name":"Arroz","category":"","unitPrice":1,"ivaPercent":0},)"
    R"({"id":")" +
    fakes::product_id(2).to_string() +
    R"(","sku":"F","name":"Frijol","category":"","unitPrice":1,"ivaPercent":0}])";

class CatalogLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_shared<CountingStore>([this] { return now; });
    }
    // cache: the store filled `age_hours` ago with these products and tag.
    void cache(std::vector<CatalogProduct> products, std::optional<std::string> etag,
               std::int64_t age_hours) {
        DateTime real = now;
        now = real.plus_seconds(-age_hours * 3600);
        (void)fakes::run_now(
            store->replace(domain::product::make_catalog_list(std::move(products)), std::move(etag)));
        now = real;
        store->calls.clear();
    }
    std::optional<std::string> sent_tag() const {
        return net.transport->requests.at(0).header("If-None-Match");
    }
    std::string sent_url() const { return net.transport->requests.at(0).url; }
    http::ApiEnv api() {
        auto env = net.api();
        env.now_unix_ms = [this] { return now.unix_seconds() * 1000; };
        return env;
    }

    DateTime now = DateTime::from_unix(1'700'000'000);
    fakes::Env net;
    std::shared_ptr<CountingStore> store;
};

TEST_F(CatalogLoadTest, TheTagSent) {
    struct Case {
        const char* name;
        std::int64_t age_hours;
        bool lose_one;
        std::optional<std::string> tag;
    };
    const Case cases[] = {
        {"fresh cache read back whole", 1, false, std::string("\"v7\"")},
        {"fresh cache that lost a product", 1, true, std::nullopt},
        {"stale cache", 5, true, std::string("\"v7\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        net = fakes::Env{};
        cache({product(1, "Arroz"), product(2, "Frijol")}, "\"v7\"", c.age_hours);
        store->lose_one = c.lose_one;
        net.transport->reply(304, "");
        ASSERT_TRUE(fakes::run_now(CatalogService::load_or_seed(api(), store)));
        EXPECT_EQ(sent_tag(), c.tag);
    }
}

TEST_F(CatalogLoadTest, NotModifiedConfirmsTheCacheAndAnswersIt) {
    cache({product(1, "Arroz"), product(2, "Frijol")}, "\"v7\"", 5);
    net.transport->reply(304, "");
    auto loaded = fakes::run_now(CatalogService::load_or_seed(api(), store));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(names(**loaded), (Strings{"Arroz", "Frijol"}));
    EXPECT_EQ(store->calls, (Strings{"meta", "touch", "all"}));
    auto meta = *fakes::run_now(store->meta());
    EXPECT_EQ(meta.cached_at, now);
}

TEST_F(CatalogLoadTest, ANewListReplacesTheCacheWithItsTag) {
    net.transport->reply(200, two_products, {{"etag", "\"v8\""}});
    auto loaded = fakes::run_now(CatalogService::load_or_seed(api(), store));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(names(**loaded), (Strings{"Arroz", "Frijol"}));
    EXPECT_EQ(sent_tag(), std::nullopt);
    auto meta = *fakes::run_now(store->meta());
    EXPECT_EQ(meta.count, 2);
    EXPECT_EQ(meta.etag, "\"v8\"");
    // The cache keeps the very list the screens get, not a copy of it.
    EXPECT_EQ(*fakes::run_now(store->all()), *loaded);
}

TEST_F(CatalogLoadTest, AFailingCacheWriteIsReturned) {
    store->fail_replace = true;
    net.transport->reply(200, two_products);
    auto loaded = fakes::run_now(CatalogService::load_or_seed(api(), store));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().kind(), PosError::Kind::LocalDb);
}

TEST_F(CatalogLoadTest, ServerFailuresFallBackToANonEmptyCache) {
    for (bool forced : {false, true}) {
        for (bool cached : {false, true}) {
            SCOPED_TRACE(std::string(forced ? "forced" : "plain") + (cached ? ", cached" : ", empty cache"));
            SetUp();
            net = fakes::Env{};
            if (cached) cache({product(1, "Arroz")}, "\"v7\"", 1);
            net.transport->reply(500, "caído");
            auto loaded = fakes::run_now(forced ? CatalogService::force_refresh(api(), store)
                                                : CatalogService::load_or_seed(api(), store));
            if (cached) {
                ASSERT_TRUE(loaded);
                EXPECT_EQ(names(**loaded), Strings{"Arroz"});
            } else {
                ASSERT_FALSE(loaded);
                EXPECT_EQ(loaded.error().status(), 500);
            }
        }
    }
}

TEST_F(CatalogLoadTest, ForcedRefreshSendsNoTagAndDefeatsCaches) {
    cache({product(1, "Arroz")}, "\"v7\"", 1);
    net.transport->reply(200, two_products, {{"etag", "\"v9\""}});
    auto loaded = fakes::run_now(CatalogService::force_refresh(api(), store));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(names(**loaded), (Strings{"Arroz", "Frijol"}));
    EXPECT_EQ(sent_tag(), std::nullopt);
    EXPECT_NE(sent_url().find("pos-catalog?_="), std::string::npos);
    EXPECT_EQ(store->calls, (Strings{"meta", "replace"}));
}

// The forced answer of the list the cache holds (its tag, its count) is not written again;
// another count or tag, or no tag, is.
TEST_F(CatalogLoadTest, AForcedAnswerOfTheCachedListOnlyConfirmsTheCache) {
    struct Case {
        const char* name;
        const char* cached_tag;
        std::size_t cached_products;
        std::map<std::string, std::string> headers;
        const char* written;
    } cases[] = {
        {"same tag and count", "\"v9\"", 2, {{"etag", "\"v9\""}}, "touch"},
        {"another tag", "\"v7\"", 2, {{"etag", "\"v9\""}}, "replace"},
        {"another count", "\"v9\"", 1, {{"etag", "\"v9\""}}, "replace"},
        {"no tag", "\"v9\"", 2, {}, "replace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        net = fakes::Env{};
        std::vector<CatalogProduct> held{product(1, "Arroz"), product(2, "Frijol")};
        held.resize(c.cached_products);
        cache(held, c.cached_tag, 1);
        net.transport->reply(200, two_products, c.headers);
        auto loaded = fakes::run_now(CatalogService::force_refresh(api(), store));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(names(**loaded), (Strings{"Arroz", "Frijol"}));
        EXPECT_EQ(store->calls, (Strings{"meta", c.written}));
    }
}

// Another request's catalogue answer (the sign-in's probe) is stored as a download is; an
// answer that is not the catalogue stores nothing.
TEST_F(CatalogLoadTest, AnAnswerAlreadyGotIsKeptAsADownload) {
    quillmark_ui::infrastructure::api::http_client::HttpResponse answer{
        200, two_products, {{"etag", "\"v9\""}}};
    auto kept = fakes::run_now(CatalogService::keep_answer(api(), store, answer));
    ASSERT_TRUE(kept);
    EXPECT_EQ(names(**kept), (Strings{"Arroz", "Frijol"}));
    EXPECT_EQ(store->calls, Strings{"replace"});
    EXPECT_EQ(fakes::run_now(store->meta())->etag, "\"v9\"");

    store->calls.clear();
    answer = {500, "caído", {}};
    EXPECT_FALSE(fakes::run_now(CatalogService::keep_answer(api(), store, answer)));
    EXPECT_TRUE(store->calls.empty());
}

// The list is seen as soon as it is read, before the cache is written, and also when the
// write then fails (a full disk must not keep the catalogue off the screen).
TEST_F(CatalogLoadTest, AnAnswerAlreadyGotIsSeenBeforeItsCacheIsWritten) {
    for (const bool fails : {false, true}) {
        store->calls.clear();
        store->fail_replace = fails;
        Strings seen;
        Strings calls_then;
        quillmark_ui::infrastructure::api::http_client::HttpResponse answer{200, two_products, {}};
        auto kept =
            fakes::run_now(CatalogService::keep_answer(api(), store, answer, [&](const auto& products) {
                seen = names(*products);
                calls_then = store->calls;
            }));
        EXPECT_EQ(seen, (Strings{"Arroz", "Frijol"})) << fails;
        EXPECT_TRUE(calls_then.empty()) << fails;
        EXPECT_EQ(store->calls, Strings{"replace"}) << fails;
        EXPECT_EQ(kept.has_value(), !fails);
    }
}

TEST_F(CatalogLoadTest, AForcedRefreshFailingWithAnUnreadableMetaCountsTheCacheEmpty) {
    cache({product(1, "Arroz")}, "\"v7\"", 1);
    store->fail_meta = true;
    net.transport->fail("Failed to fetch");
    auto loaded = fakes::run_now(CatalogService::force_refresh(api(), store));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().kind(), PosError::Kind::Network);
}

}  // namespace

}  // namespace catalog_load_test

// Shop information with the logo cache, and the catalogue with its entity tag.
#include <map>

#include <gtest/gtest.h>

#include "fake_transport.hpp"
#include "infrastructure/api/catalog_api.hpp"
#include "infrastructure/api/tenant_api.hpp"
#include "run_task.hpp"
#include "sale_fixtures.hpp"

namespace shop_data_requests_test {

namespace {

using namespace quillmark_ui::infrastructure::api;
namespace logo = quillmark_ui::infrastructure::storage::tenant_logo_cache;
using fakes::run_now;
using fixtures::uuid;
using quillmark_ui::core::PosError;
using quillmark_ui::domain::tenant_info::TenantPosInfo;

class MapStorage final : public logo::KeyValueStorage {
public:
    std::map<std::string, std::string, std::less<>> items;
    bool writable = true;
    std::optional<std::string> get(std::string_view key) override {
        auto it = items.find(key);
        if (it == items.end()) return std::nullopt;
        return it->second;
    }
    bool set(std::string_view key, std::string_view value) override {
        if (!writable) return false;
        items[std::string(key)] = std::string(value);
        return true;
    }
};

const auto kA = uuid("0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50");
const auto kB = uuid("1b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d51");

TenantPosInfo info(quillmark_ui::core::Uuid tenant, std::optional<std::string> logo_text) {
    TenantPosInfo i;
    i.tenant_id = tenant;
    i.company_name = "Tienda";
    i.logo_base64 = std::move(logo_text);
    return i;
}

TEST(TenantLogoCache, OneShopsLogoAtATime) {
    auto storage = std::make_shared<MapStorage>();
    auto first = logo::merge_cached_logo(storage, info(kA, "  data:image/png;base64,AAA "));
    EXPECT_EQ(first.logo_base64, "  data:image/png;base64,AAA ");
    EXPECT_EQ(logo::merge_cached_logo(storage, info(kA, std::nullopt)).logo_base64,
              "data:image/png;base64,AAA");
    EXPECT_EQ(logo::merge_cached_logo(storage, info(kB, "  ")).logo_base64, "  ");
    EXPECT_FALSE(logo::merge_cached_logo(storage, info(kB, std::nullopt)).logo_base64);
    EXPECT_TRUE(logo::load_for_tenant(storage, kA));  // A's entry stays until B saves its own
    logo::save_for_tenant(storage, kB, "https://cdn.test/logo.png");
    EXPECT_TRUE(logo::load_for_tenant(storage, kA));
    logo::save_for_tenant(storage, kB, "data:image/svg+xml,<svg/>");
    EXPECT_FALSE(logo::load_for_tenant(storage, kA));
    storage->items[std::string(logo::storage_key)] = "{damaged";
    EXPECT_FALSE(logo::load_for_tenant(storage, kB));
    EXPECT_FALSE(logo::load_for_tenant(nullptr, kB));
    storage->writable = false;
    logo::save_for_tenant(storage, kB, "data:x");  // ignored, nothing reported
}

TEST(TenantRequest, ReadsAndMerges) {
    fakes::Env f;
    auto storage = std::make_shared<MapStorage>();
    logo::save_for_tenant(storage, kA, "data:cached");
    f.transport->reply(
        200,
        R"({"tenantId":"0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50","companyName":"Tienda","nit":null,"x":1})");
    auto merged = run_now(tenant_api::fetch_tenant_info(f.api(), storage));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->logo_base64, "data:cached");
    EXPECT_EQ(f.transport->requests[0].url, "http://shop.test/api/tenant/pos-info");

    auto upper = tenant_api::read_tenant(std::string(
        R"({"tenantId":"0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50","companyName":"T","LogoBase64":"data:u"})"));
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->logo_base64, "data:u");
    auto nameless =
        tenant_api::read_tenant(std::string(R"({"tenantId":"0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50"})"));
    ASSERT_FALSE(nameless);
    EXPECT_EQ(nameless.error().kind(), PosError::Kind::InvalidResponse);
    EXPECT_EQ(tenant_api::tenant_url("").error().text(),
              "Configura la URL del BFF para obtener datos del tenant.");
}

TEST(CatalogRequest, ImageAddresses) {
    struct Case {
        const char* base;
        const char* image;
        const char* expected;
    };
    for (const auto& c : {Case{"http://s.test/", "  /img/a.png ", "http://s.test/img/a.png"},
                          Case{"http://s.test//", "img/a.png", "http://s.test/img/a.png"},
                          Case{"http://s.test", " https://cdn.test/a.png ", "https://cdn.test/a.png"},
                          Case{"http://s.test/", "   ", "http://s.test/"}})
        EXPECT_EQ(catalog_api::absolutize_image_url(c.base, c.image), c.expected) << c.image;
}

TEST(CatalogRequest, ConditionalAndForcedRequests) {
    fakes::Env f;
    f.transport->reply(304, "", {{"etag", "\"v1\""}});
    auto not_modified = run_now(catalog_api::fetch_catalog(f.api(), std::string("\"v1\"")));
    ASSERT_TRUE(not_modified);
    EXPECT_TRUE(std::holds_alternative<catalog_api::NotModified>(*not_modified));
    const auto& plain = f.transport->requests[0];
    EXPECT_EQ(plain.url, "http://shop.test/api/tenant/pos-catalog");
    EXPECT_EQ(plain.header("If-None-Match"), "\"v1\"");
    EXPECT_FALSE(plain.header("Cache-Control"));

    f.transport->reply(
        200, R"([{"id":"c0ffee00-0000-4000-8000-000000000001","sku":"A","name":"Café","category":"D",
        "unitPrice":"10","ivaPercent":"19","imageUrl":"/img/c.png","stock":"-2"},
        {"id":"c0ffee00-0000-4000-8000-000000000002","sku":"B","name":"Pan","category":"D","unitPrice":5000,"ivaPercent":0}])");
    auto forced = run_now(catalog_api::fetch_catalog_forced(f.api()));
    ASSERT_TRUE(forced) << forced.error().text();
    const auto& fetched = std::get<catalog_api::Fetched>(*forced);
    EXPECT_FALSE(fetched.etag);
    ASSERT_EQ(fetched.products.size(), 2u);
    EXPECT_EQ(fetched.products[0].image_url, "http://shop.test/img/c.png");
    EXPECT_EQ(fetched.products[0].stock, fixtures::Decimal());
    EXPECT_FALSE(fetched.products[1].image_url);
    const auto& sent = f.transport->requests[1];
    EXPECT_EQ(sent.url, "http://shop.test/api/tenant/pos-catalog?_=1700000000123");
    EXPECT_FALSE(sent.header("If-None-Match"));
    EXPECT_EQ(sent.header("Pragma"), "no-cache");

    f.transport->reply(204, "");
    auto empty = run_now(catalog_api::fetch_catalog(f.api(), std::nullopt));
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind(), PosError::Kind::Http);
    EXPECT_EQ(empty.error().status(), 204);

    f.transport->reply(200, "[]", {{"etag", "\"v2\""}});
    auto tagged = run_now(catalog_api::fetch_catalog(f.api(), std::nullopt));
    EXPECT_EQ(std::get<catalog_api::Fetched>(*tagged).etag, "\"v2\"");

    f.base = "";
    auto unconfigured = run_now(catalog_api::fetch_catalog(f.api(), std::nullopt));
    EXPECT_EQ(unconfigured.error().text(), "Configura la URL del BFF para sincronizar el catálogo.");
}

}  // namespace

}  // namespace shop_data_requests_test

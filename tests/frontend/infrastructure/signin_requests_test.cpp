// Pairing, sign-in, reload and sign-out requests, and the product-group answer.
#include <gtest/gtest.h>

#include "fake_transport.hpp"
#include "infrastructure/api/auth_api.hpp"
#include "infrastructure/api/product_group_api.hpp"
#include "infrastructure/api/register_api.hpp"
#include "run_task.hpp"

namespace signin_requests_test {

namespace {

using namespace quillmark_ui::infrastructure::api;
using fakes::run_now;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Uuid;

const Uuid kRegister = *Uuid::parse("5f0e6d2c-8a41-4b3e-a2f7-9c1d0e4b6a11");

TEST(SignInRequests, LoginBodyLeavesOutWhatTheTerminalLacks) {
    struct Case {
        std::optional<Uuid> register_id;
        std::optional<std::string> device_id;
        std::string body;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, R"({"companyCode":"DEMO","username":"ana","password":"p\"w"})"},
        {kRegister, "dev-1",
         R"({"companyCode":"DEMO","username":"ana","password":"p\"w","registerId":"5f0e6d2c-8a41-4b3e-a2f7-9c1d0e4b6a11","deviceId":"dev-1"})"},
    };
    for (const auto& c : cases) {
        auto r = auth_api::build_login_request("http://shop.test/",
                                               {"DEMO", "ana", "p\"w", c.register_id, c.device_id});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->url, "http://shop.test/pos/auth/login");
        EXPECT_EQ(r->body, c.body);
    }
}

TEST(SignInRequests, MissingBaseUrlSendsNothing) {
    fakes::Env f;
    f.base = "";
    auto env = f.api();
    auto login = run_now(auth_api::post_pos_login(env, "D", "u", "p", std::nullopt, std::nullopt));
    ASSERT_FALSE(login);
    EXPECT_EQ(login.error().kind(), PosError::Kind::Message);
    EXPECT_EQ(login.error().text(),
              "Configura window.__POS_BFF_BASE__ con la URL del BFF (ej. http://127.0.0.1:5080).");
    auto reload = run_now(auth_api::post_pos_reload(env));
    EXPECT_EQ(reload.error().text(), "Configura la URL del BFF para sincronizar la sesión.");
    auto token = run_now(register_api::resolve_register_token(env, "T", std::nullopt));
    EXPECT_EQ(token.error().text(), "Configura window.__POS_BFF_BASE__ con la URL del BFF.");
    EXPECT_TRUE(run_now(auth_api::post_pos_logout(env)));
    auto groups = run_now(product_group_api::fetch_active_product_groups(env, kRegister));
    ASSERT_TRUE(groups);
    EXPECT_TRUE(groups->empty());
    EXPECT_TRUE(f.transport->requests.empty());
}

TEST(SignInRequests, LogoutIgnoresEveryFailure) {
    fakes::Env f;
    auto env = f.api();
    f.transport->fail("Failed to fetch");
    EXPECT_TRUE(run_now(auth_api::post_pos_logout(env)));
    f.transport->reply(500, "x");
    EXPECT_TRUE(run_now(auth_api::post_pos_logout(env)));
    ASSERT_EQ(f.transport->requests.size(), 2u);
    EXPECT_EQ(f.transport->requests[0].url, "http://shop.test/pos/auth/logout");
    EXPECT_EQ(f.transport->requests[0].body, "{}");
}

TEST(SignInRequests, WrongCredentialsAreTheBadCredentialsError) {
    fakes::Env f;
    auto env = f.api();
    f.transport->reply(401, R"({"message":"no"})");
    auto r = run_now(auth_api::post_pos_login(env, "D", "u", "p", kRegister, std::nullopt));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), PosError::Kind::Unauthorized);
}

TEST(RegisterAnswer, Readings) {
    const std::string base =
        R"("registerId":"5f0e6d2c-8a41-4b3e-a2f7-9c1d0e4b6a11","registerName":"Caja 1","branchId":"7c2d9e4f-1a3b-4c5d-8e6f-0a1b2c3d4e5f","tenantId":"0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50","companyCode":"DEMO")";
    auto ok = register_api::read_register_answer("{" + base +
                                                 R"(,"branchName":"Centro","isActive":true,"extra":1})");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->is_active);
    EXPECT_FALSE(ok->allows_layaway);
    EXPECT_FALSE(ok->register_code);
    EXPECT_EQ(ok->register_id, kRegister);

    auto nameless = register_api::read_register_answer("{" + base + "}");
    ASSERT_FALSE(nameless);
    EXPECT_EQ(nameless.error().kind(), PosError::Kind::InvalidResponse);

    auto not_found = register_api::read_register_answer(tl::unexpected(PosError::http(404, "no")));
    ASSERT_FALSE(not_found);
    EXPECT_EQ(not_found.error().status(), 404);
}

TEST(ProductGroups, ActiveOnesInDisplayOrder) {
    auto groups = product_group_api::read_groups(std::string(R"([
        {"productGroupId":"9a000000-0000-4000-8000-000000000001","name":"B","sortOrder":2,"isActive":true},
        {"productGroupId":"9a000000-0000-4000-8000-000000000002","name":"Z","sortOrder":1,"isActive":true,"color":"#fff"},
        {"productGroupId":"9a000000-0000-4000-8000-000000000003","name":"A","sortOrder":1,"isActive":true},
        {"productGroupId":"9a000000-0000-4000-8000-000000000004","name":"0","sortOrder":0,"isActive":false}])"));
    ASSERT_TRUE(groups);
    std::vector<std::string> names;
    for (const auto& g : *groups) names.push_back(g.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "Z", "B"}));
    EXPECT_EQ((*groups)[1].color, "#fff");

    auto no_order = product_group_api::read_groups(std::string(
        R"([{"productGroupId":"9a000000-0000-4000-8000-000000000001","name":"B","isActive":true}])"));
    ASSERT_FALSE(no_order);
    EXPECT_EQ(no_order.error().kind(), PosError::Kind::InvalidResponse);
    EXPECT_EQ(product_group_api::groups_url("http://s/", kRegister),
              "http://s/api/productgroup/tenant/5f0e6d2c-8a41-4b3e-a2f7-9c1d0e4b6a11/active");
}

}  // namespace

}  // namespace signin_requests_test

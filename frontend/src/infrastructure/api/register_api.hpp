// register_api: resolving the register pairing token typed on the sign-in page.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "core/record.hpp"
#include "core/uuid.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::register_api {

using core::Result;
using core::Uuid;

// Defines the two records of register pairing and the calls that use them. ResolveTokenBody is the
// JSON sent, PosRegisterInfo the JSON received, and each maps its members to keys in fields(). The
// coroutine builds the first, posts it and decodes the second.
struct ResolveTokenBody {
    std::string token;
    std::optional<std::string> device_id;
    static constexpr auto fields() {
        using namespace core::record;
        // With omit_none the deviceId key is left out when there is no device id, instead of being
        // written as null.
        return std::tuple{required("token", &ResolveTokenBody::token),
                          optional("deviceId", &ResolveTokenBody::device_id).omit_none()};
    }
};

// The register together with its branch and tenant. Identifiers and names must be present apart
// from the register code, so an answer lacking one of them fails as a whole.
struct PosRegisterInfo {
    Uuid register_id;
    std::string register_name;
    std::optional<std::string> register_code;
    Uuid branch_id;
    std::string branch_name;
    Uuid tenant_id;
    std::string company_code;
    // This flag and the five below start as false and are defaulted in fields(), so a key the
    // server leaves out reads as not active or not allowed, and the answer is still accepted.
    bool is_active = false;
    bool is_connected = false;
    bool allows_partial_payments = false;
    bool allows_credit_payments = false;
    bool allows_inventory_adjustment = false;
    bool allows_layaway = false;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosRegisterInfo;
        return std::tuple{required("registerId", &R::register_id),
                          required("registerName", &R::register_name),
                          optional("registerCode", &R::register_code),
                          required("branchId", &R::branch_id),
                          required("branchName", &R::branch_name),
                          required("tenantId", &R::tenant_id),
                          required("companyCode", &R::company_code),
                          defaulted("isActive", &R::is_active),
                          defaulted("isConnected", &R::is_connected),
                          defaulted("allowsPartialPayments", &R::allows_partial_payments),
                          defaulted("allowsCreditPayments", &R::allows_credit_payments),
                          defaulted("allowsInventoryAdjustment", &R::allows_inventory_adjustment),
                          defaulted("allowsLayaway", &R::allows_layaway)};
    }
};

// Fails when the base address is empty; the token itself is not checked here and goes out as
// given.
Result<JsonRequest> build_resolve_request(std::string_view base_url, const std::string& token,
                                          const std::optional<std::string>& device_id);
// read_register_answer: the post's outcome read as the register (errors passed on).
Result<PosRegisterInfo> read_register_answer(Result<std::string> answer);

// Token and device id are taken by value so that they stay alive in the coroutine's frame until
// the request is built.
Task<Result<PosRegisterInfo>> resolve_register_token(http_client::ApiEnv env, std::string token,
                                                     std::optional<std::string> device_id);

}  // namespace quillmark_ui::infrastructure::api::register_api

// auth_service: signing the cashier in, reading the cashier's profile from the server's
// answers, the session snapshot in local storage (so a reload or a server outage does not
// sign the cashier out), reloading and confirming the session, and signing out.
// Invariant: the snapshot only ever completes the server's identity of the same cashier,
// shop and register; one cashier's rights never pass to another.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "application/app_env.hpp"
#include "core/error.hpp"
#include "core/record.hpp"
#include "domain/auth.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::auth_service {

using app_env::AppEnv;
using core::Result;
using core::Uuid;
using domain::auth::PosCashierIdentity;
using infrastructure::Task;
using infrastructure::api::http_client::ApiEnv;
using state::app_state::PosContext;

inline constexpr const char* session_snapshot_key = "velmora.pos.session_snapshot_v1";

// PosProfileWire: the cashier's profile as the server sends it; every key optional.
struct PosProfileWire {
    bool is_authenticated = false;
    std::optional<Uuid> user_id;
    std::optional<Uuid> tenant_id;
    std::optional<std::string> display_name;
    std::optional<std::string> email;
    std::optional<std::vector<std::string>> roles;
    std::optional<std::vector<std::string>> permissions;
    std::optional<Uuid> register_id;
    std::optional<std::string> register_name;
    std::optional<std::string> register_code;
    std::optional<Uuid> branch_id;
    std::optional<std::string> branch_name;
    std::vector<domain::auth::PosPaymentMethodConfig> allowed_payment_methods;
    std::vector<Uuid> allowed_warehouse_ids;
    std::vector<domain::auth::PosWarehouseConfig> allowed_warehouses;
    std::vector<domain::auth::PosInvoiceTermConfig> invoice_terms;
    std::vector<domain::auth::CostCenterConfig> allowed_cost_centers;
    bool allows_partial_payments = false;
    bool allows_credit_payments = false;
    std::optional<std::string> register_mode;
    bool allow_order_payment_from_pos = false;
    bool allows_inventory_adjustment = false;
    bool allows_layaway = false;
    std::optional<std::string> pos_access_token;

    static constexpr auto fields() {
        using namespace core::record;
        using W = PosProfileWire;
        return std::tuple{defaulted("isAuthenticated", &W::is_authenticated),
                          optional("userId", &W::user_id).alias("UserId"),
                          optional("tenantId", &W::tenant_id).alias("TenantId"),
                          optional("displayName", &W::display_name).alias("DisplayName"),
                          optional("email", &W::email).alias("Email"),
                          optional("roles", &W::roles),
                          optional("permissions", &W::permissions),
                          optional("registerId", &W::register_id),
                          optional("registerName", &W::register_name),
                          optional("registerCode", &W::register_code),
                          optional("branchId", &W::branch_id),
                          optional("branchName", &W::branch_name),
                          defaulted("allowedPaymentMethods", &W::allowed_payment_methods),
                          defaulted("allowedWarehouseIds", &W::allowed_warehouse_ids),
                          defaulted("allowedWarehouses", &W::allowed_warehouses),
                          defaulted("invoiceTerms", &W::invoice_terms),
                          defaulted("allowedCostCenters", &W::allowed_cost_centers),
                          defaulted("allowsPartialPayments", &W::allows_partial_payments),
                          defaulted("allowsCreditPayments", &W::allows_credit_payments),
                          defaulted("allowOrderPaymentFromPos", &W::allow_order_payment_from_pos),
                          defaulted("allowsInventoryAdjustment", &W::allows_inventory_adjustment),
                          defaulted("allowsLayaway", &W::allows_layaway),
                          optional("registerMode", &W::register_mode),
                          optional("posAccessToken", &W::pos_access_token)};
    }
};

// identity_from_profile_wire: none unless the profile is signed in and names user and shop.
std::optional<PosCashierIdentity> identity_from_profile_wire(const PosProfileWire& wire);
// parse_profile_json: blank or "null" is nobody signed in; a token in the answer is kept.
Result<std::optional<PosCashierIdentity>> parse_profile_json(std::string_view text);

std::optional<PosCashierIdentity> read_session_snapshot();
void persist_session_snapshot(const PosCashierIdentity& identity);
// clear_session_snapshot: also drops the access token of token mode.
void clear_session_snapshot();

// complete_from_snapshot: the server's identity with its empty lists and the two register
// flags taken from a snapshot of the same user, shop and register (only when the server
// sent no payment methods).
PosCashierIdentity complete_from_snapshot(PosCashierIdentity server,
                                          const std::optional<PosCashierIdentity>& snapshot);

struct AuthService {
    static Task<Result<PosCashierIdentity>> login_pos_cashier(ApiEnv api, std::string company_code,
                                                              std::string username, std::string password,
                                                              std::optional<Uuid> paired_register_id,
                                                              std::string device_id);
    // load_current_session: the server's view of the session; none without a base URL.
    static Task<Result<std::optional<PosCashierIdentity>>> load_current_session(ApiEnv api);
    static Task<Result<void>> reload_session(AppEnv env);
    // logout: signs out on the server, then drops the token and the session snapshot
    // whatever the server answered.
    static Task<Result<void>> logout(ApiEnv api);
    static void mark_session_active(PosContext ctx);
    // log_connectivity_probe: console lines only; answers the catalogue's answer, if any, so
    // the caller can keep the products it already downloaded.
    static Task<std::optional<infrastructure::api::http_client::HttpResponse>> log_connectivity_probe(
        ApiEnv api);
};

}  // namespace quillmark_ui::application::auth_service

#include "application/auth_service.hpp"

#include <utility>

#include "core/text.hpp"
#include "infrastructure/api/auth_api.hpp"
#include "pos_auth_token/pos_auth_token.hpp"
#include "toolkit/web/page.hpp"

namespace quillmark_ui::application::auth_service {

namespace auth_api = infrastructure::api::auth_api;
namespace http = infrastructure::api::http_client;
using core::PosError;
using toolkit::web::page;
using toolkit::web::StorageKind;

namespace {

bool blank(std::string_view s) {
    return core::text::trim(s).empty();
}

std::string session_url(const std::string& base) {
    return base + "/pos/auth/session";
}

template <class T>
void take_if_empty(std::vector<T>& server, const std::vector<T>& stored) {
    if (server.empty() && !stored.empty()) server = stored;
}

}  // namespace

std::optional<PosCashierIdentity> identity_from_profile_wire(const PosProfileWire& wire) {
    bool signed_in = wire.is_authenticated || (wire.user_id && wire.tenant_id);
    if (!signed_in || !wire.user_id || !wire.tenant_id) return std::nullopt;
    PosCashierIdentity id;
    id.user_id = *wire.user_id;
    id.tenant_id = *wire.tenant_id;
    id.display_name = wire.display_name.value_or("");
    id.internal_email = wire.email.value_or("");
    id.roles = wire.roles.value_or(std::vector<std::string>{});
    id.permissions = wire.permissions.value_or(std::vector<std::string>{});
    id.register_id = wire.register_id;
    id.register_name = wire.register_name;
    id.register_code = wire.register_code;
    id.branch_id = wire.branch_id;
    id.branch_name = wire.branch_name;
    id.allowed_payment_methods = wire.allowed_payment_methods;
    id.allowed_warehouse_ids = wire.allowed_warehouse_ids;
    id.allowed_warehouses = wire.allowed_warehouses;
    id.invoice_terms = wire.invoice_terms;
    id.allowed_cost_centers = wire.allowed_cost_centers;
    id.allows_partial_payments = wire.allows_partial_payments;
    id.allows_credit_payments = wire.allows_credit_payments;
    id.register_mode = wire.register_mode && !blank(*wire.register_mode) ? *wire.register_mode : "invoice";
    id.allow_order_payment_from_pos = wire.allow_order_payment_from_pos;
    id.allows_inventory_adjustment = wire.allows_inventory_adjustment;
    id.allows_layaway = wire.allows_layaway;
    return id;
}

Result<std::optional<PosCashierIdentity>> parse_profile_json(std::string_view text) {
    if (blank(text) || text == "null") return std::optional<PosCashierIdentity>{};
    auto wire = core::record::from_json<PosProfileWire>(text);
    if (!wire) return tl::unexpected(PosError::invalid_response(std::move(wire).error()));
    if (wire->pos_access_token && !blank(*wire->pos_access_token))
        pos_auth_token::persist_pos_access_token(*wire->pos_access_token);
    return identity_from_profile_wire(*wire);
}

std::optional<PosCashierIdentity> read_session_snapshot() {
    auto stored = page().storage_get(StorageKind::Local, session_snapshot_key);
    if (!stored) return std::nullopt;
    auto identity = PosCashierIdentity::from_json(*stored);
    if (!identity) return std::nullopt;
    return *identity;
}

void persist_session_snapshot(const PosCashierIdentity& identity) {
    (void)page().storage_set(StorageKind::Local, session_snapshot_key, identity.to_json());
}

void clear_session_snapshot() {
    (void)page().storage_remove(StorageKind::Local, session_snapshot_key);
    pos_auth_token::clear_pos_access_token();
}

PosCashierIdentity complete_from_snapshot(PosCashierIdentity server,
                                          const std::optional<PosCashierIdentity>& snapshot) {
    if (!server.allowed_payment_methods.empty() || !snapshot) return server;
    // A snapshot left by another cashier, shop or register describes someone else's rights.
    if (snapshot->user_id != server.user_id || snapshot->tenant_id != server.tenant_id ||
        snapshot->register_id != server.register_id)
        return server;
    take_if_empty(server.allowed_payment_methods, snapshot->allowed_payment_methods);
    take_if_empty(server.allowed_warehouse_ids, snapshot->allowed_warehouse_ids);
    take_if_empty(server.allowed_warehouses, snapshot->allowed_warehouses);
    take_if_empty(server.invoice_terms, snapshot->invoice_terms);
    take_if_empty(server.allowed_cost_centers, snapshot->allowed_cost_centers);
    server.allows_inventory_adjustment =
        server.allows_inventory_adjustment || snapshot->allows_inventory_adjustment;
    server.allows_layaway = server.allows_layaway || snapshot->allows_layaway;
    return server;
}

Task<Result<PosCashierIdentity>> AuthService::login_pos_cashier(ApiEnv api, std::string company_code,
                                                                std::string username, std::string password,
                                                                std::optional<Uuid> paired_register_id,
                                                                std::string device_id) {
    QM_CO_AWAIT_TRY(answer,
                    auth_api::post_pos_login(api, std::move(company_code), std::move(username),
                                             std::move(password), paired_register_id, std::move(device_id)));
    auto parsed = QM_CO_TRY(parse_profile_json(answer));

    if (auto identity = std::move(parsed)) {
        if (paired_register_id) {
            if (!identity->register_id)
                co_return tl::unexpected(PosError::message(
                    "El servidor aceptó las credenciales pero no vinculó la caja. El usuario podría no tener "
                    "acceso a esta caja."));
            if (*identity->register_id != *paired_register_id)
                co_return tl::unexpected(
                    PosError::message("La caja vinculada en la sesión no coincide con la caja emparejada. "
                                      "Cierra sesión y vuelve a "
                                      "intentarlo."));
        }
        co_return std::move(*identity);
    }
    if (paired_register_id)
        co_return tl::unexpected(
            PosError::message("No se pudo obtener el perfil del cajero para esta caja. Verifica que el "
                              "usuario tenga acceso a la "
                              "caja seleccionada y que sus credenciales sean correctas."));
    QM_CO_AWAIT_TRY(session, load_current_session(api));
    if (!session)
        co_return tl::unexpected(PosError::message(
            "El servidor no devolvió datos del cajero. Comprueba que el BFF esté actualizado."));
    co_return std::move(*session);
}

Task<Result<std::optional<PosCashierIdentity>>> AuthService::load_current_session(ApiEnv api) {
    std::string base = api.base_url();
    if (base.empty()) co_return std::optional<PosCashierIdentity>{};
    QM_CO_AWAIT_TRY(body, http::get_text_credentials(api, session_url(base)));
    auto parsed = QM_CO_TRY(parse_profile_json(body));
    if (!parsed) co_return std::optional<PosCashierIdentity>{};
    PosCashierIdentity identity = complete_from_snapshot(std::move(*parsed), read_session_snapshot());
    persist_session_snapshot(identity);
    co_return std::optional<PosCashierIdentity>(std::move(identity));
}

Task<Result<void>> AuthService::reload_session(AppEnv env) {
    QM_CO_AWAIT_TRY(answer, auth_api::post_pos_reload(env.api));
    auto parsed = QM_CO_TRY(parse_profile_json(answer));
    if (!parsed) co_return tl::unexpected(PosError::message("No se pudo recargar la sesión POS."));
    persist_session_snapshot(*parsed);
    env.ctx.session.sign_in(std::move(*parsed));
    co_return Result<void>{};
}

Task<Result<void>> AuthService::logout(ApiEnv api) {
    auto posting = auth_api::post_pos_logout(api);
    auto result = co_await std::move(posting);
    // A signed-out cashier must not be restored offline from the snapshot.
    clear_session_snapshot();
    co_return result;
}

void AuthService::mark_session_active(PosContext ctx) {
    ctx.session.mark_auth_active();
}

Task<std::optional<http::HttpResponse>> AuthService::log_connectivity_probe(ApiEnv api) {
    std::string base = api.base_url();
    if (base.empty()) {
        page().console_error("[POS] BFF no configurado");
        co_return std::nullopt;
    }
    auto getting = http::get_text_credentials(api, session_url(base));
    auto session = co_await std::move(getting);
    if (session)
        page().console_log("[POS] GET /pos/auth/session → OK");
    else
        page().console_error("[POS] GET /pos/auth/session → " + session.error().display());

    auto probing = http::get_conditional(api, base + "/api/tenant/pos-catalog", std::nullopt, true);
    auto catalog = co_await std::move(probing);
    if (!catalog) {
        page().console_error("[POS] GET /api/tenant/pos-catalog → " + catalog.error().display());
        co_return std::nullopt;
    }
    page().console_log("[POS] GET /api/tenant/pos-catalog → " + std::to_string(catalog->status));
    co_return std::move(*catalog);
}

}  // namespace quillmark_ui::application::auth_service

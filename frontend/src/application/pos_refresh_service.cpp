// pos_refresh_service: session, then catalogue.
#include "application/pos_refresh_service.hpp"

#include <utility>

#include "application/auth_service.hpp"
#include "application/catalog_service.hpp"

namespace quillmark_ui::application::pos_refresh_service {

Task<core::TextResult<domain::product::CatalogList>> refresh_session_and_catalog(AppEnv env) {
    auto reloading = auth_service::AuthService::reload_session(env);
    auto reloaded = co_await std::move(reloading);
    if (!reloaded) co_return tl::unexpected(reloaded.error().display());
    auto refreshing = catalog_service::CatalogService::force_refresh(env.api, env.catalog_store);
    auto products = co_await std::move(refreshing);
    if (!products) co_return tl::unexpected(products.error().display());
    env.ctx.catalog.apply_catalog_products(*products, env.ctx.tabs);
    co_return std::move(*products);
}

}  // namespace quillmark_ui::application::pos_refresh_service

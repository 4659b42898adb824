// sale_screen: what the sale screen asks when it is shown and refreshed: the upload loop,
// the shop's information, the open shift and its tabs, the session and catalogue reload,
// the product groups, and the shift an order voucher is printed for.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/product.hpp"
#include "infrastructure/api/product_group_api.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::sale_screen {

using ProductGroup = infrastructure::api::product_group_api::PosProductGroup;
using Shift = infrastructure::storage::shift_store::ShiftLocal;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

class SaleScreen {
public:
    virtual ~SaleScreen() = default;
    // start_sync: starts the upload loop (only the first call does).
    virtual void start_sync() = 0;
    // load_tenant_info: the shop's information into the session, when there is a server and
    // a session; a failure changes nothing.
    virtual Answer<void> load_tenant_info() = 0;
    virtual Answer<std::optional<Shift>> active_shift() = 0;
    virtual Answer<void> load_tabs(core::Uuid shift_id) = 0;
    virtual Answer<void> reload_session() = 0;
    virtual Answer<domain::product::CatalogList> force_refresh() = 0;
    // cached_catalogue: the products the local cache holds (none without a cache).
    virtual Answer<domain::product::CatalogList> cached_catalogue() = 0;
    // downloaded_at_sign_in: the sign-in downloaded the catalogue shown, a moment ago (taken
    // once: later entries download it again).
    virtual bool downloaded_at_sign_in() = 0;
    virtual Answer<std::vector<ProductGroup>> product_groups(core::Uuid tenant_id) = 0;
    // resolve_shift: the open shift an order voucher is printed for.
    virtual Answer<Shift> resolve_shift() = 0;
};

std::shared_ptr<SaleScreen> live_sale_screen(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::sale_screen

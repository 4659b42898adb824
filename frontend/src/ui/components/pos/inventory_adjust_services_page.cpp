// The stock adjustment screens bound to the application: the local catalogue store and
// the inventory endpoints.
#include "application/app_env.hpp"
#include "ui/components/pos/inventory_adjust_services.hpp"

namespace quillmark_ui::ui::components::pos::inventory_adjust_services {

namespace api = infrastructure::api;

namespace {
// The requests are held here, by value, until their answers arrive.
Task<Result<void>> send_adjust(api::http_client::ApiEnv env, InventoryAdjustRequest request) {
    // `env` and `request` are coroutine parameters and so live in this frame. Awaiting here,
    // instead of returning the inner task, keeps the frame alive until the call has finished.
    auto sending = api::inventory_api::adjust_inventory(env, request);
    co_return co_await std::move(sending);
}
Task<Result<BulkInventoryAdjustmentResult>> send_bulk(api::http_client::ApiEnv env,
                                                      BulkInventoryAdjustmentRequest request) {
    auto sending = api::inventory_api::adjust_inventory_bulk(env, request);
    co_return co_await std::move(sending);
}
// The shared pointer is taken by value so that the store outlives the suspension, even if its
// other owners let go meanwhile.
Task<Result<std::vector<CatalogProduct>>> read_catalog(
    std::shared_ptr<infrastructure::storage::catalog_store::CatalogStore> store) {
    auto reading = store->all();
    auto products = co_await std::move(reading);
    if (!products) co_return tl::unexpected(std::move(products).error());
    // One dereference opens the result and the other reaches the list behind it; the caller gets a
    // copy of its own.
    co_return **products;
}
}  // namespace

// The environment is looked up once, here. Each service captures the handle it needs, so later
// calls do not look it up again.
InventoryAdjustServices page_inventory_adjust_services() {
    auto env = application::app_env::expect_app_env();
    auto store = env.catalog_store;
    return InventoryAdjustServices{
        [store] { return read_catalog(store); },
        [api = env.api](InventoryAdjustRequest request) { return send_adjust(api, std::move(request)); },
        [api = env.api](BulkInventoryAdjustmentRequest request) {
            return send_bulk(api, std::move(request));
        },
    };
}

}  // namespace quillmark_ui::ui::components::pos::inventory_adjust_services

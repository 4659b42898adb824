#include "application/inventory_adjustments.hpp"

#include <utility>

#include "application/app_env.hpp"

namespace quillmark_ui::application::inventory_adjustments {

namespace api = infrastructure::api;
using core::Result;
using toolkit::async::Task;

namespace {

// The requests are held here, by value, until their answers arrive.
Task<Result<void>> send_adjust(api::http_client::ApiEnv env, InventoryAdjustRequest request) {
    auto sending = api::inventory_api::adjust_inventory(env, request);
    co_return co_await std::move(sending);
}
Task<Result<BulkInventoryAdjustmentResult>> send_bulk(api::http_client::ApiEnv env,
                                                      BulkInventoryAdjustmentRequest request) {
    auto sending = api::inventory_api::adjust_inventory_bulk(env, request);
    co_return co_await std::move(sending);
}

Task<Result<std::vector<domain::product::CatalogProduct>>> read_catalogue(
    std::shared_ptr<infrastructure::storage::catalog_store::CatalogStore> store) {
    QM_CO_AWAIT_TRY(products, store->all());
    co_return *products;
}

class LiveInventoryAdjustments final : public InventoryAdjustments {
public:
    explicit LiveInventoryAdjustments(const app_env::AppEnv& env)
        : api_(env.api), store_(env.catalog_store) {}

    Task<Result<std::vector<domain::product::CatalogProduct>>> catalogue() override {
        return read_catalogue(store_);
    }
    Task<Result<void>> adjust(InventoryAdjustRequest request) override {
        return send_adjust(api_, std::move(request));
    }
    Task<Result<BulkInventoryAdjustmentResult>> adjust_bulk(BulkInventoryAdjustmentRequest request) override {
        return send_bulk(api_, std::move(request));
    }

private:
    api::http_client::ApiEnv api_;
    std::shared_ptr<infrastructure::storage::catalog_store::CatalogStore> store_;
};

}  // namespace

std::shared_ptr<InventoryAdjustments> live_inventory_adjustments(const app_env::AppEnv& env) {
    return std::make_shared<LiveInventoryAdjustments>(env);
}

}  // namespace quillmark_ui::application::inventory_adjustments

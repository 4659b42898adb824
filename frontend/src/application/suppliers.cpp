/*
 * Implements the Suppliers interface by forwarding both operations to ExpenseService, along with
 * the environment kept in the object. live_suppliers is the way in: callers hold the interface and
 * do not see the concrete class.
 */
#include "application/suppliers.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/expense_service.hpp"

namespace quillmark_ui::application::suppliers {

using domain::expense::CreatePosSupplierRequest;
using domain::expense::PosSupplier;
using expense_service::ExpenseService;

namespace {

class LiveSuppliers final : public Suppliers {
public:
    explicit LiveSuppliers(app_env::AppEnv env) : env_(std::move(env)) {}

    toolkit::async::Task<core::Result<std::optional<std::vector<PosSupplier>>>> search(
        std::shared_ptr<debounced_search::DebouncedSearch> typing, std::string query) override {
        // env_ is passed without a move because later calls need it again; typing and query serve
        // this one search.
        return ExpenseService::search_suppliers_debounced(std::move(typing), env_, std::move(query));
    }
    toolkit::async::Task<core::Result<PosSupplier>> create(CreatePosSupplierRequest request) override {
        return ExpenseService::create_supplier(env_, std::move(request));
    }

private:
    // A copy, so the object does not depend on how long the caller's env lives.
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<Suppliers> live_suppliers(const app_env::AppEnv& env) {
    return std::make_shared<LiveSuppliers>(env);
}

}  // namespace quillmark_ui::application::suppliers

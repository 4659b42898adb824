#include "application/customers.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/customer_service.hpp"

namespace quillmark_ui::application::customers {

namespace {

using customer_service::CustomerService;

class LiveCustomers final : public Customers {
public:
    explicit LiveCustomers(app_env::AppEnv env) : env_(std::move(env)) {}
    infrastructure::Task<core::Result<std::optional<std::vector<CustomerSummary>>>> search(
        std::shared_ptr<debounced_search::DebouncedSearch> debounce, std::string text) override {
        return CustomerService::search_debounced(std::move(debounce), env_, std::move(text));
    }
    infrastructure::Task<core::Result<CustomerSummary>> create(
        domain::customer::NewCustomer customer) override {
        return CustomerService::create(env_, std::move(customer));
    }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<Customers> live_customers(const app_env::AppEnv& env) {
    return std::make_shared<LiveCustomers>(env);
}

}  // namespace quillmark_ui::application::customers

// customer_service: customer search, creation and the page's customer cache.
#include "application/customer_service.hpp"

#include <utility>

#include "infrastructure/api/customers_api.hpp"
#include "toolkit/async/timers.hpp"

namespace quillmark_ui::application::customer_service {

namespace customers_api = infrastructure::api::customers_api;
using core::PosError;

Task<Result<std::optional<std::vector<CustomerSummary>>>> CustomerService::search_debounced(
    std::shared_ptr<DebouncedSearch> search, AppEnv env, std::string query) {
    const auto token = search->next_token();
    co_await toolkit::async::sleep(debounced_search::search_debounce);
    if (!search->is_current(token)) co_return std::nullopt;
    QM_CO_AWAIT_TRY(
        found, customers_api::search_customers(env.api, std::move(query), debounced_search::search_limit));
    for (const auto& customer : found) cache_insert(env, customer);
    if (!search->is_current(token)) co_return std::nullopt;
    co_return std::move(found);
}

Task<Result<CustomerSummary>> CustomerService::create(AppEnv env, NewCustomer customer) {
    if (auto valid = customer.validate(); !valid) co_return tl::unexpected(PosError::message(valid.error()));
    QM_CO_AWAIT_TRY(created, customers_api::create_customer(env.api, customer));
    cache_insert(env, created);
    co_return std::move(created);
}

void CustomerService::cache_insert(const AppEnv& env, const CustomerSummary& customer) {
    auto& cache = *env.customer_cache;
    cache.by_id.insert_or_assign(customer.id, customer);
}

CustomerDraft CustomerService::to_draft(const CustomerSummary& customer) {
    CustomerDraft draft;
    draft.id = customer.id;
    draft.label = customer.name;
    draft.identification = customer.identification;
    return draft;
}

}  // namespace quillmark_ui::application::customer_service

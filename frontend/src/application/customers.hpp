// customers: what the customer picker and its quick-add dialog ask of the shop: a search
// as the cashier types (debounced) and a new customer. Provided with the environment, so a
// view that picks customers needs nothing else of it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/debounced_search.hpp"
#include "core/error.hpp"
#include "domain/customer.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::customers {

using domain::customer::CustomerSummary;

class Customers {
public:
    virtual ~Customers() = default;
    // search: none when a newer search started meanwhile.
    virtual infrastructure::Task<core::Result<std::optional<std::vector<CustomerSummary>>>> search(
        std::shared_ptr<debounced_search::DebouncedSearch> debounce, std::string text) = 0;
    virtual infrastructure::Task<core::Result<CustomerSummary>> create(
        domain::customer::NewCustomer customer) = 0;
};

std::shared_ptr<Customers> live_customers(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::customers

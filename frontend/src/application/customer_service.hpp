// customer_service: finding customers as the cashier types (debounced), creating them,
// and the page's cache of every customer seen, which labels sales whose customer is known
// only by id.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/app_env.hpp"
#include "application/debounced_search.hpp"
#include "core/error.hpp"
#include "domain/customer.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::customer_service {

using app_env::AppEnv;
using core::Result;
using debounced_search::DebouncedSearch;
using domain::customer::CustomerDraft;
using domain::customer::CustomerSummary;
using domain::customer::NewCustomer;
using infrastructure::Task;

struct CustomerService {
    // search_debounced: waits 250 ms, then asks the server unless a newer search started;
    // none when superseded. Every customer answered is cached, even when superseded.
    static Task<Result<std::optional<std::vector<CustomerSummary>>>> search_debounced(
        std::shared_ptr<DebouncedSearch> search, AppEnv env, std::string query);
    static Task<Result<CustomerSummary>> create(AppEnv env, NewCustomer customer);
    static void cache_insert(const AppEnv& env, const CustomerSummary& customer);
    static CustomerDraft to_draft(const CustomerSummary& customer);
};

}  // namespace quillmark_ui::application::customer_service

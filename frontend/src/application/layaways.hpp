// layaways: what the layaways page reads and does: the customers found for a typed text,
// a customer's layaways, a further deposit into one, and settling a paid one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/debounced_search.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/customer.hpp"
#include "domain/layaway.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::layaways {

using Customer = domain::customer::CustomerSummary;
using Layaway = domain::layaway::SalesLayaway;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

class Layaways {
public:
    virtual ~Layaways() = default;
    // search: the customers for `text` after the typing pause; none when a newer search of
    // the same field (`typing`) started meanwhile.
    virtual Answer<std::optional<std::vector<Customer>>> search(
        std::shared_ptr<debounced_search::DebouncedSearch> typing, std::string text) = 0;
    virtual Answer<std::vector<Layaway>> list_by_customer(core::Uuid customer_id) = 0;
    virtual Answer<Layaway> add_deposit(core::Uuid layaway_id, core::Decimal amount,
                                        core::Uuid method_id) = 0;
    virtual Answer<Layaway> complete(core::Uuid layaway_id) = 0;
};

std::shared_ptr<Layaways> live_layaways(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::layaways

// layaways_services: what the layaways page asks of the rest of the program, gathered so
// the page's rules are tested with fakes; `page_layaways_services` binds the real ones.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/customer.hpp"
#include "domain/layaway.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::pages {

struct LayawaysServices {
    using Customer = domain::customer::CustomerSummary;
    using Layaway = domain::layaway::SalesLayaway;
    template <class T>
    using Call = infrastructure::Task<core::Result<T>>;

    // search: the customers for a typed text, none when a newer search superseded it.
    toolkit::Fn<Call<std::optional<std::vector<Customer>>>(std::string text)> search;
    toolkit::Fn<Call<std::vector<Layaway>>(core::Uuid customer_id)> list_by_customer;
    toolkit::Fn<Call<Layaway>(core::Uuid layaway_id, core::Decimal amount, core::Uuid method_id)> add_deposit;
    toolkit::Fn<Call<Layaway>(core::Uuid layaway_id)> complete;
};

// page_layaways_services: the page's services over the application's environment, with
// one debounce state for the page's customer field.
LayawaysServices page_layaways_services();

}  // namespace quillmark_ui::ui::pages

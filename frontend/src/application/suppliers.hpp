// suppliers: the business parties a cash-out names: searched as the cashier types, and
// created on the spot when the party is not there yet.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/debounced_search.hpp"
#include "core/error.hpp"
#include "domain/expense.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::suppliers {

class Suppliers {
public:
    virtual ~Suppliers() = default;
    // search: the parties matching `query` after the typing pause; none when a newer search
    // of the same field (`typing`) started meanwhile.
    virtual toolkit::async::Task<core::Result<std::optional<std::vector<domain::expense::PosSupplier>>>>
    search(std::shared_ptr<debounced_search::DebouncedSearch> typing, std::string query) = 0;
    // create: a name, and a document number when its type asks for one.
    virtual toolkit::async::Task<core::Result<domain::expense::PosSupplier>> create(
        domain::expense::CreatePosSupplierRequest request) = 0;
};

std::shared_ptr<Suppliers> live_suppliers(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::suppliers

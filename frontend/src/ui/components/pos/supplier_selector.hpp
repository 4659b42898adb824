// supplier_selector: the field in which the cashier picks the business party of a cash-out
// (supplier, customer or both), searching the server as they type, with a quick add for a
// party that does not exist yet. The selection belongs to the caller.
// Invariant: only the newest search fills the list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/debounced_search.hpp"
#include "core/error.hpp"
#include "domain/expense.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::supplier_selector {

using application::debounced_search::DebouncedSearch;
using core::Result;
using domain::expense::CreatePosSupplierRequest;
using domain::expense::PosSupplier;
using infrastructure::Task;

// SupplierServices: the searches and the creation, injectable for tests.
struct SupplierServices {
    // search: none when a newer search started meanwhile.
    toolkit::Fn<Task<Result<std::optional<std::vector<PosSupplier>>>>(std::shared_ptr<DebouncedSearch>,
                                                                      std::string query)>
        search;
    toolkit::Fn<Task<Result<PosSupplier>>(CreatePosSupplierRequest)> create;
};

// page_supplier_services: the expense service over the application's environment.
SupplierServices page_supplier_services();

// supplier_result_detail: "{identification}  ·  {phone}", or whichever one is present.
std::string supplier_result_detail(const PosSupplier& s);

struct SupplierSelectorProps {
    toolkit::reactive::Signal<std::optional<PosSupplier>> selected;
    SupplierServices services;
    bool compact = false;  // taller touch targets
};

toolkit::dom::Node SupplierSelector(SupplierSelectorProps props);

}  // namespace quillmark_ui::ui::components::pos::supplier_selector

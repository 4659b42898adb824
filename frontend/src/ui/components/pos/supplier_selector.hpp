// supplier_selector: the field in which the cashier picks the business party of a cash-out
// (supplier, customer or both), searching the server as they type, with a quick add for a
// party that does not exist yet. The selection belongs to the caller.
// Invariant: only the newest search fills the list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "domain/expense.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::supplier_selector {

using core::Result;
using domain::expense::CreatePosSupplierRequest;
using domain::expense::PosSupplier;

// supplier_result_detail: "{identification}  ·  {phone}", or whichever one is present.
std::string supplier_result_detail(const PosSupplier& s);

struct SupplierSelectorProps {
    toolkit::reactive::Signal<std::optional<PosSupplier>> selected;
    bool compact = false;  // taller touch targets
};

// SupplierSelector: searches through the provided `application::suppliers::Suppliers`.

toolkit::dom::Node SupplierSelector(SupplierSelectorProps props);

}  // namespace quillmark_ui::ui::components::pos::supplier_selector

/*
 * Works out what a cashier may do, where they start and how their warehouse is labelled, from the
 * roles, register flags and warehouse lists of the identity. The role tests share one comparison,
 * and the rights are built from those tests, so a change to the comparison reaches all of them.
 * Reading and writing JSON is handed to the record templates. The answers are computed on each
 * call and nothing is cached.
 */
#include "domain/auth.hpp"

#include <algorithm>

#include "core/ascii.hpp"
#include "core/text.hpp"

namespace quillmark_ui::domain::auth {

namespace record = core::record;

namespace {

// ascii_iequals: equal when ASCII letters are compared without case, every other byte exactly.
bool ascii_iequals(std::string_view a, std::string_view b) {
    return core::ascii::iequals(a, b);
}

}  // namespace

core::record::ReadResult<PosPaymentMethodConfig> PosPaymentMethodConfig::from_json(std::string_view text) {
    return record::from_json<PosPaymentMethodConfig>(text);
}
std::string PosPaymentMethodConfig::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<PosWarehouseConfig> PosWarehouseConfig::from_json(std::string_view text) {
    return record::from_json<PosWarehouseConfig>(text);
}
std::string PosWarehouseConfig::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<PosInvoiceTermConfig> PosInvoiceTermConfig::from_json(std::string_view text) {
    return record::from_json<PosInvoiceTermConfig>(text);
}
std::string PosInvoiceTermConfig::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<CostCenterConfig> CostCenterConfig::from_json(std::string_view text) {
    return record::from_json<CostCenterConfig>(text);
}
std::string CostCenterConfig::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<PosCashierIdentity> PosCashierIdentity::from_json(std::string_view text) {
    return record::from_json<PosCashierIdentity>(text);
}
std::string PosCashierIdentity::to_json() const {
    return record::to_json(*this);
}

// An empty role list answers false, so an identity without roles fails every role test.
bool PosCashierIdentity::has_role(std::string_view role) const {
    return std::any_of(roles.begin(), roles.end(),
                       [role](const std::string& r) { return ascii_iequals(r, role); });
}

bool PosCashierIdentity::is_admin_pos() const {
    return has_role("Admin POS");
}
bool PosCashierIdentity::is_supervisor() const {
    return has_role("Supervisor POS");
}
bool PosCashierIdentity::is_cajero_gasto() const {
    return has_role("Cajero Gasto");
}

// With the flag set, a cashier holding only "Cajero Gasto" passes here but fails
// can_adjust_inventory_admin.
bool PosCashierIdentity::can_adjust_inventory() const {
    return allows_inventory_adjustment && can_manage_expenses();
}

bool PosCashierIdentity::can_adjust_inventory_admin() const {
    return allows_inventory_adjustment && is_admin_pos();
}

// can_adjust_inventory rests on this test, so a role added here also gains inventory adjustment
// wherever the register allows it.
bool PosCashierIdentity::can_manage_expenses() const {
    return is_supervisor() || is_admin_pos() || is_cajero_gasto();
}

bool PosCashierIdentity::is_order_mode() const {
    return ascii_iequals(register_mode, "order");
}

// The view refers to a string literal, so it stays valid after the identity is gone.
std::string_view PosCashierIdentity::pos_home_path() const {
    return is_cajero_gasto() ? "/expenses" : "/pos";
}

std::optional<std::string> PosCashierIdentity::warehouse_display_label(
    const std::optional<Uuid>& selected) const {
    // Points into allowed_warehouses or at the local bare, so it must not leave this call; the
    // label is returned as a string of its own.
    const PosWarehouseConfig* chosen = nullptr;
    if (selected) {
        auto it = std::find_if(allowed_warehouses.begin(), allowed_warehouses.end(),
                               [&](const PosWarehouseConfig& w) { return w.warehouse_id == *selected; });
        if (it != allowed_warehouses.end()) chosen = &*it;
    }
    // No selection, or one that is not in the list, falls back to the first listed warehouse.
    if (!chosen && !allowed_warehouses.empty()) chosen = &allowed_warehouses.front();

    // Declared outside the block below because chosen may still point at it when the label is
    // read.
    PosWarehouseConfig bare;
    if (!chosen) {
        // Reached only when allowed_warehouses is empty. With two allowed ids, selecting the
        // second gives the second, selecting a foreign id gives the first, and no allowed ids at
        // all gives no label.
        bool selected_is_allowed =
            selected && std::find(allowed_warehouse_ids.begin(), allowed_warehouse_ids.end(), *selected) !=
                            allowed_warehouse_ids.end();
        if (selected_is_allowed)
            bare.warehouse_id = *selected;
        else if (!allowed_warehouse_ids.empty())
            bare.warehouse_id = allowed_warehouse_ids.front();
        else
            return std::nullopt;
        chosen = &bare;
    }

    // Blank text counts as absent: a name of two spaces with the code " B1 " yields "B1".
    if (chosen->name) {
        auto name = core::text::trim(*chosen->name);
        if (!name.empty()) return std::string(name);
    }
    if (chosen->code) {
        auto code = core::text::trim(*chosen->code);
        if (!code.empty()) return std::string(code);
    }
    // An entry known by id alone has neither name nor code, so it ends here.
    return chosen->warehouse_id.to_string();
}

}  // namespace quillmark_ui::domain::auth

// inventory_adjust_rules: the session's warehouses and the adjustment date.
#include "ui/components/pos/inventory_adjust_rules.hpp"

#include "core/time.hpp"

namespace quillmark_ui::ui::components::pos::inventory_adjust_rules {

using domain::auth::PosWarehouseConfig;

// Either list is taken whole: once one configured warehouse exists, ids found only in
// `allowed_warehouse_ids` are left out, since the two lists are not merged.
std::vector<PosWarehouseConfig> warehouses_from_session(
    const std::optional<domain::auth::PosCashierIdentity>& cashier) {
    if (!cashier) return {};
    if (!cashier->allowed_warehouses.empty()) return cashier->allowed_warehouses;
    std::vector<PosWarehouseConfig> out;
    // With neither code nor name set, `warehouse_label` falls through to the id for these entries.
    for (const auto& id : cashier->allowed_warehouse_ids) out.push_back(PosWarehouseConfig{id, {}, {}});
    return out;
}

std::string warehouse_label(const PosWarehouseConfig& warehouse) {
    // Tested first, because either single test below would also match and drop the other half of
    // the label.
    if (warehouse.code && warehouse.name) return *warehouse.code + " — " + *warehouse.name;
    if (warehouse.code) return *warehouse.code;
    if (warehouse.name) return *warehouse.name;
    return warehouse.warehouse_id.to_string();
}

std::optional<std::string> adjustment_date_text(std::string_view date_text) {
    auto at = core::time::parse_local_date_yyyy_mm_dd(date_text);
    // The parser's own error is dropped here, so a caller must supply its own message.
    if (!at) return std::nullopt;
    return at->to_rfc3339_offset();
}

}  // namespace quillmark_ui::ui::components::pos::inventory_adjust_rules

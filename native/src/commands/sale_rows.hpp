// commands::sale_rows: the one column list every outbox read selects, and the array answer
// built from its rows, shared by the outbox and upload families.
#pragma once

#include <string_view>
#include <vector>

#include "commands/frame.hpp"
#include "db/sqlite.hpp"

namespace quillmark_lib::commands {

inline constexpr std::string_view sale_select =
    "SELECT local_id, shift_id, created_at, cart_json, totals_json, payment_method, customer_id, notes, "
    "status, "
    "attempts, last_error, server_invoice_id, customer_snapshot_json, payment_json, server_invoice_number, "
    "seller_name FROM offline_sale";

// sales_json: the rows as a JSON array of OfflineSaleDto, in row order.
[[nodiscard]] CommandResult sales_json(const std::vector<db::Row>& rows);

}  // namespace quillmark_lib::commands

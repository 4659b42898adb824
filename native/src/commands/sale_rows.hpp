// commands::sale_rows: the one column list every outbox read selects, the array answer
// built from its rows, and the counts per status, shared by the outbox, upload and diagnosis
// families.
#pragma once

#include <string_view>
#include <vector>

#include "commands/frame.hpp"
#include "commands/records.hpp"
#include "db/pool.hpp"

namespace quillmark_lib::commands {

inline constexpr std::string_view sale_select =
    "SELECT local_id, shift_id, created_at, cart_json, totals_json, payment_method, customer_id, notes, "
    "status, "
    "attempts, last_error, server_invoice_id, customer_snapshot_json, payment_json, server_invoice_number, "
    "seller_name FROM offline_sale";

// sales_json: the rows as a JSON array of OfflineSaleDto, in row order.
[[nodiscard]] CommandResult sales_json(const std::vector<db::Row>& rows);

// read_sale_counts: the counts the triggers keep (migration_repair/sale_counts.hpp), in one
// statement so the four are one snapshot; the cost does not grow with the outbox.
[[nodiscard]] db::DbResult<SaleCountsDto> read_sale_counts(const db::Pool& pool);

}  // namespace quillmark_lib::commands

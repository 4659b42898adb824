// commands::sale_rows: rows of the outbox as the answer array, and the kept counts.
#include "commands/sale_rows.hpp"

#include "common/result/result.hpp"

namespace quillmark_lib::commands {

// Turns outbox rows into the JSON array answer and reads the counts per status. Every row is
// decoded before any JSON is written, so one unreadable row makes the whole answer an error.
// Columns are found by name, so the rows must carry those of sale_select.
CommandResult sales_json(const std::vector<db::Row>& rows) {
    std::vector<OfflineSaleDto> sales;
    sales.reserve(rows.size());
    for (const auto& row : rows) {
        auto sale = QM_TRY(offline_sale_from_row(row));
        sales.push_back(std::move(sale));
    }
    return to_json_array(sales);
}

db::DbResult<SaleCountsDto> read_sale_counts(const db::Pool& pool) {
    // A status without a row would yield NULL; COALESCE makes it 0, so the integer reads below
    // also work on an empty table.
    const auto row = QM_TRY(pool.fetch_one(
        "SELECT "
        "COALESCE((SELECT n FROM velmora_offline_sale_counts WHERE status = 'pending'), 0) AS pending, "
        "COALESCE((SELECT n FROM velmora_offline_sale_counts WHERE status = 'syncing'), 0) AS syncing, "
        "COALESCE((SELECT n FROM velmora_offline_sale_counts WHERE status = 'synced'), 0) AS synced, "
        "COALESCE((SELECT n FROM velmora_offline_sale_counts WHERE status = 'failed'), 0) AS failed"));
    SaleCountsDto counts;
    counts.pending = QM_TRY(row.int64("pending"));
    counts.syncing = QM_TRY(row.int64("syncing"));
    counts.synced = QM_TRY(row.int64("synced"));
    counts.failed = QM_TRY(row.int64("failed"));
    return counts;
}

}  // namespace quillmark_lib::commands

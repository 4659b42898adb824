// commands::sale_rows: rows of the outbox as the answer array.
#include "commands/sale_rows.hpp"

#include "commands/records.hpp"
#include "common/result/result.hpp"

namespace quillmark_lib::commands {

CommandResult sales_json(const std::vector<db::Row>& rows) {
    std::vector<OfflineSaleDto> sales;
    sales.reserve(rows.size());
    for (const auto& row : rows) {
        auto sale = QM_TRY(offline_sale_from_row(row));
        sales.push_back(std::move(sale));
    }
    return to_json_array(sales);
}

}  // namespace quillmark_lib::commands

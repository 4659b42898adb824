// commands::sale_rows: rows of the outbox as the answer array.
#include "commands/sale_rows.hpp"

#include "commands/records.hpp"

namespace quillmark_lib::commands {

CommandResult sales_json(const std::vector<db::Row>& rows) {
    std::vector<OfflineSaleDto> sales;
    sales.reserve(rows.size());
    for (const auto& row : rows) {
        auto sale = offline_sale_from_row(row);
        if (!sale) return tl::make_unexpected(sale.error());
        sales.push_back(std::move(*sale));
    }
    return to_json_array(sales);
}

}  // namespace quillmark_lib::commands

#include "domain/return_order.hpp"

namespace quillmark_ui::domain::return_order {

namespace record = core::record;

core::record::ReadResult<PosReturnLineSubmit> PosReturnLineSubmit::from_json(std::string_view text) {
    return record::from_json<PosReturnLineSubmit>(text);
}
std::string PosReturnLineSubmit::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<PosReturnRequest> PosReturnRequest::from_json(std::string_view text) {
    return record::from_json<PosReturnRequest>(text);
}
std::string PosReturnRequest::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<PosReturnResponse> PosReturnResponse::from_json(std::string_view text) {
    return record::from_json<PosReturnResponse>(text);
}
std::string PosReturnResponse::to_json() const {
    return record::to_json(*this);
}

namespace {

const Decimal zero{};

Decimal at_least_zero(const Decimal& d) {
    return d.is_negative() ? zero : d;
}

// The quantity to return: the typed one capped by what the line may still return and by
// what it invoiced.
Decimal returned_quantity(const invoice::InvoiceLineDetail& line, Decimal quantity) {
    Decimal returnable = at_least_zero(line.quantity_returnable);
    if (quantity > returnable) quantity = returnable;
    if (quantity > line.quantity) quantity = line.quantity;
    return quantity;
}

}  // namespace

core::CheckedResult<std::vector<PosReturnLineSubmit>> build_return_lines(
    std::span<const invoice::InvoiceLineDetail> invoice_lines,
    const std::unordered_map<Uuid, Decimal>& typed_quantities) {
    std::vector<PosReturnLineSubmit> lines;
    for (const auto& line : invoice_lines) {
        auto typed = typed_quantities.find(line.sales_detail_id);
        if (typed == typed_quantities.end()) continue;
        Decimal wanted = at_least_zero(typed->second).round_dp(4);
        if (wanted.is_zero() || !line.product_variant_id) continue;
        Decimal quantity = returned_quantity(line, wanted);
        // The line's tax shared by the part returned; a line invoiced with no quantity has
        // no share to take, so its tax is 0 rather than a division by zero.
        Decimal tax = zero;
        if (!line.quantity.is_zero()) {
            auto share = QM_TRY(line.tax_amount * (quantity / line.quantity));
            tax = share.round_dp(2);
        }
        lines.push_back(PosReturnLineSubmit{line.sales_detail_id, *line.product_variant_id, line.product_name,
                                            quantity, line.unit_price, tax, line.tax_id});
    }
    return lines;
}

}  // namespace quillmark_ui::domain::return_order

#include "domain/invoice.hpp"

namespace quillmark_ui::domain::invoice {

namespace record = core::record;

tl::expected<ShiftInvoiceSummary, std::string> ShiftInvoiceSummary::from_json(std::string_view text) {
    return record::from_json<ShiftInvoiceSummary>(text);
}
std::string ShiftInvoiceSummary::to_json() const {
    return record::to_json(*this);
}

tl::expected<InvoiceLineReturnInfo, std::string> InvoiceLineReturnInfo::from_json(std::string_view text) {
    return record::from_json<InvoiceLineReturnInfo>(text);
}
std::string InvoiceLineReturnInfo::to_json() const {
    return record::to_json(*this);
}

tl::expected<InvoiceLineDetail, std::string> InvoiceLineDetail::from_json(std::string_view text) {
    return record::from_json<InvoiceLineDetail>(text);
}
std::string InvoiceLineDetail::to_json() const {
    return record::to_json(*this);
}

tl::expected<InvoicePaymentLine, std::string> InvoicePaymentLine::from_json(std::string_view text) {
    return record::from_json<InvoicePaymentLine>(text);
}
std::string InvoicePaymentLine::to_json() const {
    return record::to_json(*this);
}

tl::expected<PaymentBreakdownItem, std::string> PaymentBreakdownItem::from_json(std::string_view text) {
    return record::from_json<PaymentBreakdownItem>(text);
}
std::string PaymentBreakdownItem::to_json() const {
    return record::to_json(*this);
}

tl::expected<DailySellerBreakdown, std::string> DailySellerBreakdown::from_json(std::string_view text) {
    return record::from_json<DailySellerBreakdown>(text);
}
std::string DailySellerBreakdown::to_json() const {
    return record::to_json(*this);
}

tl::expected<DailySummary, std::string> DailySummary::from_json(std::string_view text) {
    return record::from_json<DailySummary>(text);
}
std::string DailySummary::to_json() const {
    return record::to_json(*this);
}

tl::expected<ShiftReturnLine, std::string> ShiftReturnLine::from_json(std::string_view text) {
    return record::from_json<ShiftReturnLine>(text);
}
std::string ShiftReturnLine::to_json() const {
    return record::to_json(*this);
}

tl::expected<ShiftReturnSummary, std::string> ShiftReturnSummary::from_json(std::string_view text) {
    return record::from_json<ShiftReturnSummary>(text);
}
std::string ShiftReturnSummary::to_json() const {
    return record::to_json(*this);
}

}  // namespace quillmark_ui::domain::invoice

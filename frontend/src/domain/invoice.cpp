#include "domain/invoice.hpp"

namespace quillmark_ui::domain::invoice {

namespace record = core::record;

core::record::ReadResult<ShiftInvoiceSummary> ShiftInvoiceSummary::from_json(std::string_view text) {
    return record::from_json<ShiftInvoiceSummary>(text);
}
std::string ShiftInvoiceSummary::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<InvoiceLineReturnInfo> InvoiceLineReturnInfo::from_json(std::string_view text) {
    return record::from_json<InvoiceLineReturnInfo>(text);
}
std::string InvoiceLineReturnInfo::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<InvoiceLineDetail> InvoiceLineDetail::from_json(std::string_view text) {
    return record::from_json<InvoiceLineDetail>(text);
}
std::string InvoiceLineDetail::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<InvoicePaymentLine> InvoicePaymentLine::from_json(std::string_view text) {
    return record::from_json<InvoicePaymentLine>(text);
}
std::string InvoicePaymentLine::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<PaymentBreakdownItem> PaymentBreakdownItem::from_json(std::string_view text) {
    return record::from_json<PaymentBreakdownItem>(text);
}
std::string PaymentBreakdownItem::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<DailySellerBreakdown> DailySellerBreakdown::from_json(std::string_view text) {
    return record::from_json<DailySellerBreakdown>(text);
}
std::string DailySellerBreakdown::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<DailySummary> DailySummary::from_json(std::string_view text) {
    return record::from_json<DailySummary>(text);
}
std::string DailySummary::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<ShiftReturnLine> ShiftReturnLine::from_json(std::string_view text) {
    return record::from_json<ShiftReturnLine>(text);
}
std::string ShiftReturnLine::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<ShiftReturnSummary> ShiftReturnSummary::from_json(std::string_view text) {
    return record::from_json<ShiftReturnSummary>(text);
}
std::string ShiftReturnSummary::to_json() const {
    return record::to_json(*this);
}

}  // namespace quillmark_ui::domain::invoice

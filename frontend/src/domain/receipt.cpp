#include "domain/receipt.hpp"

namespace quillmark_ui::domain::receipt {

namespace record = core::record;


tl::expected<CashReceiptInvoiceApplication, std::string> CashReceiptInvoiceApplication::from_json(std::string_view text) {
    return record::from_json<CashReceiptInvoiceApplication>(text);
}
std::string CashReceiptInvoiceApplication::to_json() const { return record::to_json(*this); }

tl::expected<PosReceipt, std::string> PosReceipt::from_json(std::string_view text) {
    return record::from_json<PosReceipt>(text);
}
std::string PosReceipt::to_json() const { return record::to_json(*this); }

tl::expected<PendingInvoiceSummary, std::string> PendingInvoiceSummary::from_json(std::string_view text) {
    return record::from_json<PendingInvoiceSummary>(text);
}
std::string PendingInvoiceSummary::to_json() const { return record::to_json(*this); }

tl::expected<CreatePosReceiptRequest, std::string> CreatePosReceiptRequest::from_json(std::string_view text) {
    return record::from_json<CreatePosReceiptRequest>(text);
}
std::string CreatePosReceiptRequest::to_json() const { return record::to_json(*this); }

}  // namespace quillmark_ui::domain::receipt

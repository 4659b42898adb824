/*
 * Reads and writes the refund records as JSON by handing each type to the shared record templates,
 * which work from that type's fields() table. A key is therefore added or renamed in the table,
 * not here. Reading returns a ReadResult, so callers check the outcome before using the value.
 */
#include "domain/credit_refund.hpp"

namespace quillmark_ui::domain::credit_refund {

namespace record = core::record;

core::record::ReadResult<CustomerCreditRefundLine> CustomerCreditRefundLine::from_json(
    std::string_view text) {
    return record::from_json<CustomerCreditRefundLine>(text);
}
std::string CustomerCreditRefundLine::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<CustomerCreditRefund> CustomerCreditRefund::from_json(std::string_view text) {
    return record::from_json<CustomerCreditRefund>(text);
}
std::string CustomerCreditRefund::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<CreateCustomerCreditRefundRequest> CreateCustomerCreditRefundRequest::from_json(
    std::string_view text) {
    return record::from_json<CreateCustomerCreditRefundRequest>(text);
}
std::string CreateCustomerCreditRefundRequest::to_json() const {
    return record::to_json(*this);
}

}  // namespace quillmark_ui::domain::credit_refund

#include "domain/credit_refund.hpp"

namespace quillmark_ui::domain::credit_refund {

namespace record = core::record;

tl::expected<CustomerCreditRefundLine, std::string> CustomerCreditRefundLine::from_json(
    std::string_view text) {
    return record::from_json<CustomerCreditRefundLine>(text);
}
std::string CustomerCreditRefundLine::to_json() const {
    return record::to_json(*this);
}

tl::expected<CustomerCreditRefund, std::string> CustomerCreditRefund::from_json(std::string_view text) {
    return record::from_json<CustomerCreditRefund>(text);
}
std::string CustomerCreditRefund::to_json() const {
    return record::to_json(*this);
}

tl::expected<CreateCustomerCreditRefundRequest, std::string> CreateCustomerCreditRefundRequest::from_json(
    std::string_view text) {
    return record::from_json<CreateCustomerCreditRefundRequest>(text);
}
std::string CreateCustomerCreditRefundRequest::to_json() const {
    return record::to_json(*this);
}

}  // namespace quillmark_ui::domain::credit_refund

#include "domain/layaway.hpp"

namespace quillmark_ui::domain::layaway {

namespace record = core::record;

core::record::ReadResult<SalesLayawayDetail> SalesLayawayDetail::from_json(std::string_view text) {
    return record::from_json<SalesLayawayDetail>(text);
}
std::string SalesLayawayDetail::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<LayawayAdvanceSummary> LayawayAdvanceSummary::from_json(std::string_view text) {
    return record::from_json<LayawayAdvanceSummary>(text);
}
std::string LayawayAdvanceSummary::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<SalesLayaway> SalesLayaway::from_json(std::string_view text) {
    return record::from_json<SalesLayaway>(text);
}
std::string SalesLayaway::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<SalesLayawayDepositRequest> SalesLayawayDepositRequest::from_json(
    std::string_view text) {
    return record::from_json<SalesLayawayDepositRequest>(text);
}
std::string SalesLayawayDepositRequest::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<CreateSalesLayawayRequest> CreateSalesLayawayRequest::from_json(
    std::string_view text) {
    return record::from_json<CreateSalesLayawayRequest>(text);
}
std::string CreateSalesLayawayRequest::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<CompleteSalesLayawayRequest> CompleteSalesLayawayRequest::from_json(
    std::string_view text) {
    return record::from_json<CompleteSalesLayawayRequest>(text);
}
std::string CompleteSalesLayawayRequest::to_json() const {
    return record::to_json(*this);
}

Decimal SalesLayaway::remaining() const {
    if (amount_remaining.is_positive()) return amount_remaining;
    auto owed = total_amount - amount_paid;
    // Only amounts far beyond any currency overflow; such a layaway owes nothing we can show.
    if (!owed || owed->is_negative()) return Decimal{};
    return *owed;
}

}  // namespace quillmark_ui::domain::layaway

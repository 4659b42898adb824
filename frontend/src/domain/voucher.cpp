#include "domain/voucher.hpp"

namespace quillmark_ui::domain::voucher {

namespace record = core::record;

tl::expected<PosShiftCloseVoucher, std::string> PosShiftCloseVoucher::from_json(std::string_view text) {
    return record::from_json<PosShiftCloseVoucher>(text);
}
std::string PosShiftCloseVoucher::to_json() const {
    return record::to_json(*this);
}

tl::expected<CloseShiftWithVoucherRequest, std::string> CloseShiftWithVoucherRequest::from_json(
    std::string_view text) {
    return record::from_json<CloseShiftWithVoucherRequest>(text);
}
std::string CloseShiftWithVoucherRequest::to_json() const {
    return record::to_json(*this);
}

}  // namespace quillmark_ui::domain::voucher

/*
 * Passes the shift-close voucher and its request between JSON text and structs through
 * core::record, driven by each struct's `fields()` table; a text that cannot be read comes back as
 * the ReadResult's error.
 */
#include "domain/voucher.hpp"

namespace quillmark_ui::domain::voucher {

namespace record = core::record;

core::record::ReadResult<PosShiftCloseVoucher> PosShiftCloseVoucher::from_json(std::string_view text) {
    return record::from_json<PosShiftCloseVoucher>(text);
}
std::string PosShiftCloseVoucher::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<CloseShiftWithVoucherRequest> CloseShiftWithVoucherRequest::from_json(
    std::string_view text) {
    return record::from_json<CloseShiftWithVoucherRequest>(text);
}
std::string CloseShiftWithVoucherRequest::to_json() const {
    return record::to_json(*this);
}

}  // namespace quillmark_ui::domain::voucher

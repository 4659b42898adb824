// FakeShiftRecords: the closed shifts a test scripts: the vouchers answered at once, each
// shift's sales answered after its own delay, and every voucher request asked.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "application/shift_records.hpp"
#include "later.hpp"
#include "toolkit/async/timers.hpp"

namespace fakes {

class FakeShiftRecords final : public quillmark_ui::application::shift_records::ShiftRecords {
public:
    template <class T>
    using Answer = toolkit::async::Task<quillmark_ui::core::Result<T>>;
    using Vouchers = std::vector<quillmark_ui::domain::voucher::PosShiftCloseVoucher>;
    using Sales = std::vector<quillmark_ui::domain::invoice::ShiftInvoiceSummary>;
    struct Ask {
        quillmark_ui::core::DateTime from, to;
        std::optional<quillmark_ui::core::Uuid> register_id;
    };

    quillmark_ui::core::Result<Vouchers> vouchers = Vouchers{};
    std::vector<Ask> asked;
    // By shift: the delay and the answer; a shift not listed has no sales.
    std::map<quillmark_ui::core::Uuid,
             std::pair<std::chrono::milliseconds, quillmark_ui::core::Result<Sales>>>
        sales;

    Answer<Vouchers> close_vouchers(quillmark_ui::core::DateTime from, quillmark_ui::core::DateTime to,
                                    std::optional<quillmark_ui::core::Uuid> register_id) override {
        asked.push_back({from, to, register_id});
        return toolkit::async::ready(vouchers);
    }
    Answer<Sales> shift_sales(quillmark_ui::core::Uuid shift_id) override {
        auto it = sales.find(shift_id);
        if (it == sales.end()) return toolkit::async::ready(quillmark_ui::core::Result<Sales>(Sales{}));
        return later(it->second.first, it->second.second);
    }
};

}  // namespace fakes

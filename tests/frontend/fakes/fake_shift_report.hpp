// FakeShiftReport: the open shift a test scripts for the close-of-day page: every read
// answers at once what the test set (the counts in order, the last one repeating), every
// close and upload attempt is kept.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "application/shift_report.hpp"
#include "core/error.hpp"

namespace fakes {

// Lets a test take a shift through its end-of-day close, from reading the figures to submitting
// the counted cash. Reads ignore the shift they are given and return the preset fields. The server
// report, the balance and the close itself fail until a test sets them, so the error paths are
// what an unprepared test meets. Upload progress is scripted through successive entries of
// `counts`, because flush_one() does not alter them.
class FakeShiftReport final : public quillmark_ui::application::shift_report::ShiftReport {
public:
    using Shift = quillmark_ui::application::shift_report::Shift;
    using Sale = quillmark_ui::application::shift_report::Sale;
    using SaleCounts = quillmark_ui::application::shift_report::SaleCounts;
    using ServerReport = quillmark_ui::application::shift_report::ServerReport;
    using Expense = quillmark_ui::domain::expense::PosExpense;
    using Receipt = quillmark_ui::domain::receipt::PosReceipt;
    using Balance = quillmark_ui::application::shift_cash_balance::ShiftCashBalance;
    using Voucher = quillmark_ui::domain::voucher::PosShiftCloseVoucher;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::shift_report::Answer<T>;
    struct Close {
        quillmark_ui::core::Uuid id;
        quillmark_ui::core::Decimal counted;
        // An absent note and an empty one stay distinguishable here.
        std::optional<std::string> notes;
    };

    Result<std::optional<Shift>> shift = std::optional<Shift>();
    Result<std::vector<Sale>> sales = std::vector<Sale>{};
    // Needs at least one entry. These are plain values, so unlike the other reads the counts
    // cannot be made to fail.
    std::vector<SaleCounts> counts{SaleCounts{}};  // in order; the last one repeats
    std::size_t count_calls = 0;
    Result<ServerReport> report = tl::unexpected(quillmark_ui::core::PosError::message("sin servidor"));
    // Named apart from expenses() because a C++ class cannot have a data member and a method of
    // the same name; `receipt_list` follows suit.
    Result<std::vector<Expense>> expense_list = std::vector<Expense>{};
    Result<std::vector<Receipt>> receipt_list = std::vector<Receipt>{};
    Result<Balance> balance = tl::unexpected(quillmark_ui::core::PosError::message("sin saldo"));
    Result<Voucher> close = tl::unexpected(quillmark_ui::core::PosError::message("no"));
    std::vector<Close> closes;
    int flushes = 0;

    Answer<std::optional<Shift>> active_shift() override { return toolkit::async::ready(shift); }
    Answer<std::vector<Sale>> shift_sales(quillmark_ui::core::Uuid) override {
        return toolkit::async::ready(sales);
    }
    Answer<SaleCounts> sale_counts() override {
        // Advances one entry per call and then stays on the last: with three entries, the fourth
        // call reads index 2 again.
        auto i = std::min(count_calls++, counts.size() - 1);
        return toolkit::async::ready(Result<SaleCounts>(counts.at(i)));
    }
    Answer<ServerReport> server_report(quillmark_ui::core::Uuid) override {
        return toolkit::async::ready(report);
    }
    Answer<std::vector<Expense>> expenses(quillmark_ui::core::Uuid) override {
        return toolkit::async::ready(expense_list);
    }
    Answer<std::vector<Receipt>> receipts(quillmark_ui::core::Uuid) override {
        return toolkit::async::ready(receipt_list);
    }
    Answer<Balance> cash_balance(Shift) override { return toolkit::async::ready(balance); }
    Answer<Voucher> close_shift(quillmark_ui::core::Uuid id, quillmark_ui::core::Decimal counted,
                                std::optional<std::string> notes) override {
        // Recorded before the answer, so a refused close also appears in `closes`, and a second
        // attempt adds a second entry.
        closes.push_back({id, counted, notes});
        return toolkit::async::ready(close);
    }
    Answer<void> flush_one() override {
        ++flushes;
        return toolkit::async::ready(Result<void>{});
    }
};

}  // namespace fakes

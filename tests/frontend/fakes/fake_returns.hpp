// FakeReturns: the shift, invoices, lines and returns a test scripts: each answers at once
// (an invoice's lines after its own delay, when given), and every search, return, credit
// read, voucher and reprint is kept.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "application/returns.hpp"
#include "later.hpp"
#include "toolkit/async/timers.hpp"

namespace fakes {

// Serves the returns screen's data from preset results and records what was requested. Everything
// answers at once except an invoice's lines, which can be delayed per invoice so that answers
// arrive in a different order from the requests. Submitting a return does not add it to returns or
// change balance; a test that expects either to move must set the new value itself before the next
// read.
class FakeReturns final : public quillmark_ui::application::returns::Returns {
public:
    using Uuid = quillmark_ui::core::Uuid;
    using Invoice = quillmark_ui::application::returns::Invoice;
    using Line = quillmark_ui::application::returns::Line;
    using ShiftReturn = quillmark_ui::application::returns::ShiftReturn;
    using Request = quillmark_ui::application::returns::Request;
    using Registered = quillmark_ui::application::returns::Registered;
    using Sent = quillmark_ui::application::returns::Sent;
    using CreditBalance = quillmark_ui::application::returns::CreditBalance;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::returns::Answer<T>;

    Result<std::optional<Uuid>> shift = std::optional<Uuid>();
    Result<std::vector<Invoice>> invoices = std::vector<Invoice>{};
    Result<std::vector<ShiftReturn>> returns = std::vector<ShiftReturn>{};
    // Keyed by invoice, and an entry may hold an error, so one invoice can fail to load while
    // others succeed. A missing key gives a successful empty list.
    std::unordered_map<Uuid, Result<std::vector<Line>>> lines;  // an invoice not listed has none
    std::unordered_map<Uuid, int> lines_delay_ms;
    // Starts as a success with a default invoice, so a test of a failed search has to set an error
    // here.
    Result<Invoice> found = Invoice{};
    Result<Registered> submitted = Registered{};
    Result<CreditBalance> balance = CreditBalance{};

    std::vector<std::string> searched;
    std::vector<Request> requests;
    std::vector<Uuid> balance_asked, lines_asked;
    // These count calls alone; the shift id passed in is not kept.
    int invoices_calls = 0, returns_calls = 0;
    std::vector<std::pair<std::string, Uuid>> vouchers;  // return number, shift id
    std::vector<std::pair<std::string, Uuid>> reprints;

    Answer<std::optional<Uuid>> active_shift() override { return toolkit::async::ready(shift); }
    Answer<std::vector<Invoice>> shift_invoices(Uuid) override {
        ++invoices_calls;
        return toolkit::async::ready(invoices);
    }
    Answer<std::vector<ShiftReturn>> shift_returns(Uuid) override {
        ++returns_calls;
        return toolkit::async::ready(returns);
    }
    Answer<std::vector<Line>> invoice_lines(Uuid invoice_id) override {
        lines_asked.push_back(invoice_id);
        auto it = lines.find(invoice_id);
        // Copies the stored result, so the map still holds it for the next request and later edits
        // do not affect an answer that is waiting.
        Result<std::vector<Line>> answer =
            it == lines.end() ? Result<std::vector<Line>>(std::vector<Line>{}) : it->second;
        // Indexing the map inserts 0 for an invoice without a delay, giving a wait of zero. With
        // 200 set for invoice A and nothing for B, asking for A and then B brings B's lines first.
        return later(std::chrono::milliseconds(lines_delay_ms[invoice_id]), std::move(answer));
    }
    Answer<Invoice> invoice_by_number(std::string invoice_number) override {
        searched.push_back(std::move(invoice_number));
        return toolkit::async::ready(found);
    }
    Answer<Registered> submit_return(Request request) override {
        requests.push_back(std::move(request));
        return toolkit::async::ready(submitted);
    }
    Answer<CreditBalance> credit_balance(Uuid customer_id) override {
        balance_asked.push_back(customer_id);
        return toolkit::async::ready(balance);
    }
    void show_voucher(const Invoice&, const Sent&, const Registered& answer, const Uuid& shift_id) override {
        // The number comes from the registered answer, so it matches whatever the test put in
        // submitted; the invoice and the sent return are not recorded.
        vouchers.emplace_back(answer.return_number, shift_id);
    }
    void reprint(const ShiftReturn& summary, const Uuid& shift_id) override {
        reprints.emplace_back(summary.return_number, shift_id);
    }
};

}  // namespace fakes

// FakePendingPayments: the open shift and its owing invoices a test scripts: the shift
// answered at once, the lists in order (the last one repeating; every one after the first
// after `answer_after`), and every payment kept and answered with `paid`.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "application/pending_payments.hpp"
#include "later.hpp"
#include "toolkit/async/timers.hpp"

namespace fakes {

class FakePendingPayments final : public quillmark_ui::application::pending_payments::PendingPayments {
public:
    using Shift = quillmark_ui::application::pending_payments::Shift;
    using Pending = quillmark_ui::application::pending_payments::Pending;
    using Paid = quillmark_ui::application::pending_payments::Paid;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::pending_payments::Answer<T>;
    struct Payment {
        quillmark_ui::core::Uuid invoice;
        std::optional<quillmark_ui::core::Uuid> register_id;
        quillmark_ui::core::Uuid method;
        std::string name;
        quillmark_ui::core::Decimal amount;
    };

    Result<std::optional<Shift>> shift = std::optional<Shift>(Shift{});
    std::vector<Result<Pending>> fetches{Pending{}};  // in order; the last one repeats
    std::size_t fetch_calls = 0;
    std::chrono::milliseconds answer_after{0};  // how long a list takes after the first
    Result<Paid> paid = Paid{};
    std::vector<Payment> payments;

    Answer<std::optional<Shift>> active_shift() override { return toolkit::async::ready(shift); }
    Answer<Pending> pending_for_shift(quillmark_ui::core::Uuid) override {
        auto i = std::min(fetch_calls++, fetches.size() - 1);
        return later(i > 0 ? answer_after : std::chrono::milliseconds(0), fetches.at(i));
    }
    Answer<Paid> apply_payment(quillmark_ui::core::Uuid invoice,
                               std::optional<quillmark_ui::core::Uuid> register_id,
                               quillmark_ui::core::Uuid method_id, std::string method_name,
                               quillmark_ui::core::Decimal amount) override {
        payments.push_back({invoice, register_id, method_id, method_name, amount});
        return toolkit::async::ready(paid);
    }
};

}  // namespace fakes

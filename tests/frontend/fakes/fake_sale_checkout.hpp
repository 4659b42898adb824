// FakeSaleCheckout: the payment dialog's sale and credit as a test scripts them: the sales
// answer in order after `submit_delay`; a customer's balance, by id, after `balance_delay`
// (a network failure when it has none); the supervisor checks answer in order after
// `verify_delay` (a refusal when none is left); every request is counted or kept.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "application/sale_checkout.hpp"
#include "later.hpp"
#include "toolkit/async/timers.hpp"

namespace fakes {

class FakeSaleCheckout final : public quillmark_ui::application::sale_checkout::SaleCheckout {
public:
    using Outcome = quillmark_ui::application::checkout_service::CheckoutOutcomeView;
    using Balance = quillmark_ui::domain::credit_balance::CustomerCreditBalance;
    using Approval = quillmark_ui::application::sale_checkout::SupervisorApproval;
    using Uuid = quillmark_ui::core::Uuid;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::sale_checkout::Answer<T>;

    std::vector<Result<Outcome>> answers;  // in order
    int submits = 0;
    std::map<std::string, Result<Balance>> balances;  // by customer id
    std::vector<Uuid> balance_asks;
    std::vector<Result<Approval>> approvals;                       // in order
    std::vector<std::pair<std::string, std::string>> verify_asks;  // username, password
    std::chrono::milliseconds submit_delay{100};
    std::chrono::milliseconds balance_delay{50};
    std::chrono::milliseconds verify_delay{50};

    Answer<Outcome> submit_active_tab() override {
        auto n = static_cast<std::size_t>(submits++);
        return later(submit_delay, answers.at(n));
    }
    Answer<Balance> fetch_balance(Uuid customer_id) override {
        balance_asks.push_back(customer_id);
        auto it = balances.find(customer_id.to_string());
        Result<Balance> answer =
            it == balances.end()
                ? Result<Balance>(tl::unexpected(quillmark_ui::core::PosError::network("sin red")))
                : it->second;
        return later(balance_delay, std::move(answer));
    }
    Answer<Approval> verify_supervisor(std::string username, std::string password) override {
        auto n = verify_asks.size();
        verify_asks.emplace_back(std::move(username), std::move(password));
        Result<Approval> answer =
            n < approvals.size()
                ? approvals[n]
                : Result<Approval>(tl::unexpected(quillmark_ui::core::PosError::unauthorized()));
        return later(verify_delay, std::move(answer));
    }
};

}  // namespace fakes

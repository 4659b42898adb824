// credit_balance: a customer's credit with the shop (advances and credit memos) as the server
// reports it, and how much of it pays a sale. Invariant: an allocation never draws more than
// the sale total, advances always before memos, each in the server's order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "core/record.hpp"

namespace quillmark_ui::domain::credit_balance {

using core::Decimal;
using core::Uuid;

struct AdvanceSummary {
    Uuid customer_advance_id;
    std::string display_number;
    std::optional<std::string> reference;
    Decimal total_amount;
    Decimal amount_applied;
    Decimal amount_available;

    static constexpr auto fields() {
        using namespace core::record;
        using R = AdvanceSummary;
        return std::tuple{defaulted("customerAdvanceId", &R::customer_advance_id).alias("CustomerAdvanceId"),
                          defaulted("displayNumber", &R::display_number).alias("DisplayNumber"),
                          optional("reference", &R::reference).alias("Reference"),
                          defaulted("totalAmount", &R::total_amount).alias("TotalAmount"),
                          defaulted("amountApplied", &R::amount_applied).alias("AmountApplied"),
                          defaulted("amountAvailable", &R::amount_available).alias("AmountAvailable")};
    }
    static core::record::ReadResult<AdvanceSummary> from_json(std::string_view text);
};

struct CreditMemoSummary {
    Uuid sales_credit_memo_id;
    std::string credit_memo_number;
    Decimal total_amount;
    Decimal amount_applied;
    Decimal amount_available;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CreditMemoSummary;
        return std::tuple{defaulted("salesCreditMemoId", &R::sales_credit_memo_id).alias("SalesCreditMemoId"),
                          defaulted("creditMemoNumber", &R::credit_memo_number).alias("CreditMemoNumber"),
                          defaulted("totalAmount", &R::total_amount).alias("TotalAmount"),
                          defaulted("amountApplied", &R::amount_applied).alias("AmountApplied"),
                          defaulted("amountAvailable", &R::amount_available).alias("AmountAvailable")};
    }
    static core::record::ReadResult<CreditMemoSummary> from_json(std::string_view text);
};

struct CustomerCreditBalance {
    Uuid customer_id;
    Decimal total_available;
    std::vector<AdvanceSummary> advances;
    std::vector<CreditMemoSummary> memos;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CustomerCreditBalance;
        return std::tuple{defaulted("customerId", &R::customer_id),
                          defaulted("totalAvailable", &R::total_available).alias("TotalAvailable"),
                          defaulted("advances", &R::advances), defaulted("memos", &R::memos)};
    }
    static core::record::ReadResult<CustomerCreditBalance> from_json(std::string_view text);
};

struct AdvanceAllocation {
    AdvanceSummary advance;
    Decimal amount;
};

struct CreditMemoAllocation {
    CreditMemoSummary memo;
    Decimal amount;
};

// SaldoFavorAllocation: one item of credit and the amount (above 0) taken from it.
using SaldoFavorAllocation = std::variant<AdvanceAllocation, CreditMemoAllocation>;

bool advance_is_usable(const AdvanceSummary& advance);
bool memo_is_usable(const CreditMemoSummary& memo);
// has_usable_saldo_favor: the stated total is above 0 and some item can pay.
bool has_usable_saldo_favor(const CustomerCreditBalance& balance);

// allocate_credit_for_sale: usable advances first, then usable memos, until the total is
// covered; exact, no rounding; empty for a total of 0 or less.
std::vector<SaldoFavorAllocation> allocate_credit_for_sale(const CustomerCreditBalance& balance,
                                                           const Decimal& sale_total);
Decimal total_credit_to_apply(const CustomerCreditBalance& balance, const Decimal& sale_total);
Decimal cash_remainder_after_credit(const CustomerCreditBalance& balance, const Decimal& sale_total);
// unused_credit_after_sale: from the server's stated total, never below 0.
Decimal unused_credit_after_sale(const CustomerCreditBalance& balance, const Decimal& sale_total);

}  // namespace quillmark_ui::domain::credit_balance

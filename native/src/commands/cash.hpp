// commands::cash: how the back end reads the payment and totals JSON inside a stored sale,
// and the cash amount it derives from them.
//
// Invariant: nothing a sale holds can make the cash total fail; an unreadable text only
// makes its source undecided, down to an amount of 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.hpp"

namespace quillmark_lib::commands {

// PaymentDraftWire: one element of the payment list.
struct PaymentDraftWire {
    std::optional<std::string> method_kind;
    std::optional<common::json::Value> amount;
};

// LegacyPaymentWire: the older single payment.
struct LegacyPaymentWire {
    std::optional<std::string> method;
    std::optional<common::json::Value> received;
};

// TotalsWire: the sale's totals, of which only `total` is read.
struct TotalsWire {
    std::optional<common::json::Value> total;
};

// The readers answer none when the text is unreadable as that record.
[[nodiscard]] std::optional<std::vector<PaymentDraftWire>> read_payment_list(std::string_view text);
[[nodiscard]] std::optional<LegacyPaymentWire> read_legacy_payment(std::string_view text);
[[nodiscard]] std::optional<TotalsWire> read_totals(std::string_view text);

// numeric_text_value: the number a text stands for by the amount grammar, or none.
[[nodiscard]] std::optional<double> numeric_text_value(std::string_view text);
// amount_value: the amount rule (numbers and numeric texts count, everything else is 0).
[[nodiscard]] double amount_value(const std::optional<common::json::Value>& value);

[[nodiscard]] bool is_cash_method(std::string_view method);

// sale_cash_amount: payment list, then the older single payment, then the total.
// An absent `payment_json` is none; an absent other column is taken as unreadable.
[[nodiscard]] double sale_cash_amount(const std::optional<std::string>& totals_json,
                                      const std::optional<std::string>& payment_method,
                                      const std::optional<std::string>& payment_json);

// cash_total_text: whole totals without a point, others in shortest round-trip form.
[[nodiscard]] std::string cash_total_text(double total);

}  // namespace quillmark_lib::commands

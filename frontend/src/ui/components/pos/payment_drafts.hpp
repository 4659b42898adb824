// payment_drafts: the payments editor's model: the sums over a list of payment drafts and
// the rows' own rules, shared by the payment dialog and the order fulfilment. Every sum is checked: one that
// does not fit the decimal type is an error the dialog shows, never a partial sum passed off as the total.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "domain/payment.hpp"

namespace quillmark_ui::ui::components::pos::payment_drafts {

using core::Decimal;
using domain::payment::PaymentDraft;

// Sum: a checked amount; the error is the text shown to the cashier.
using Sum = core::TextResult<Decimal>;

// overflow_text: what the cashier reads when the payments add up past what an amount holds.
inline constexpr std::string_view overflow_text =
    "Los montos suman más de lo que se puede registrar. Revisa los montos escritos.";

// paid_of: the rows' amounts. received_of: what the sale records as handed over: each cash
// row's received amount (never below its amount), each other row's amount. change_of: the
// rows' change.
[[nodiscard]] Sum paid_of(const std::vector<PaymentDraft>& drafts);
[[nodiscard]] Sum received_of(const std::vector<PaymentDraft>& drafts);
[[nodiscard]] Sum change_of(const std::vector<PaymentDraft>& drafts);

// shortfall: how much `a` is above `b` (what is missing when a is the total and b the paid
// amount), 0 when it is not; an error of either side is the answer.
[[nodiscard]] Sum shortfall(const Sum& a, const Sum& b);

// shown: the amount as the summary writes it, or the sum's error text.
std::string shown(const Sum& sum);
// worth_a_line: whether a summary line ("Falta", "Vuelto") shows: a positive amount, or an
// overflow, whose text then stands where the amount would be.
bool worth_a_line(const Sum& sum);

// The rows' own rules.

// marked: `rows` with `id` listed or not as `listed` says; none when it already is so.
std::optional<std::vector<core::Uuid>> marked(std::vector<core::Uuid> rows, const core::Uuid& id,
                                              bool listed);
// draft_of: the draft `id` of `all`, if it is still there.
std::optional<PaymentDraft> draft_of(const std::vector<PaymentDraft>& all, const core::Uuid& id);
// order_option_label: an order's method as configured: its name, else its code, else "Pago".
std::string order_option_label(const domain::auth::PosPaymentMethodConfig& m);
// order_method: an order's payment takes the method as configured; credit is not asked there.
void order_method(PaymentDraft& d, const domain::auth::PosPaymentMethodConfig& m);
// order_received: what an order's cash row records as received, as typed; none when blank.
[[nodiscard]] core::TextResult<std::optional<Decimal>> order_received(std::string_view text);

}  // namespace quillmark_ui::ui::components::pos::payment_drafts

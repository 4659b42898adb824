// payment_modal: the dialog in which the cashier says how the active tab is paid and
// confirms the sale. Everything typed lives on the active tab (drafts, term, cost centre)
// and is stored at once, so a reload reopens the dialog as it was. The dialog never charges
// twice: its processing flag is set before the checkout starts and stays on for 300 ms
// after a success, while the dialog itself closes at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "application/checkout_service.hpp"
#include "application/draft_commands.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "domain/cart.hpp"
#include "domain/credit_balance.hpp"
#include "domain/payment.hpp"
#include "state/app_state.hpp"
#include "state/tabs_state.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components::pos::payment_modal {

using application::draft_commands::DraftCommands;
using core::Decimal;
using core::PosError;
using core::Result;
using core::Uuid;
using domain::auth::CostCenterConfig;
using domain::auth::PosInvoiceTermConfig;
using domain::auth::PosPaymentMethodConfig;
using domain::credit_balance::AdvanceSummary;
using domain::credit_balance::CreditMemoSummary;
using domain::credit_balance::CustomerCreditBalance;
using domain::payment::PaymentDraft;
using domain::payment::PaymentMethodKind;
using state::app_state::PosContext;
using state::tabs_state::ParkedSale;

using Methods = std::vector<PosPaymentMethodConfig>;

// is_receivable_credit_account: the account code, leading blanks removed, begins with "13".
bool is_receivable_credit_account(const std::optional<std::string>& account_code);
bool is_credit_method(const PosPaymentMethodConfig& method);
bool is_saldo_favor_kind(PaymentMethodKind kind);

// method_kind / method_label: what a draft paid with `method` carries.
PaymentMethodKind method_kind(const PosPaymentMethodConfig& method);
std::optional<std::string> method_label(const PosPaymentMethodConfig& method);
// method_option_text: the method's name (or code), with " · Crédito" for a credit method.
std::string method_option_text(const PosPaymentMethodConfig& method);

std::optional<PosPaymentMethodConfig> resolve_default_pos_method(const Methods& methods);
PaymentDraft default_cash_draft(const Decimal& amount, const Methods& methods);
void prepopulate_default_payment(const DraftCommands& drafts, const Decimal& amount, const Methods& methods);
PaymentDraft credit_memo_draft(const CreditMemoSummary& memo, const Decimal& amount);
PaymentDraft advance_draft(const AdvanceSummary& advance, const Decimal& amount);
// apply_customer_credit: the error is the text shown to the cashier.
core::TextResult<void> apply_customer_credit(const DraftCommands& drafts,
                                             const CustomerCreditBalance& balance, const Decimal& total,
                                             const Methods& methods);
void strip_stale_saldo_favor_drafts(const DraftCommands& drafts,
                                    const std::optional<CustomerCreditBalance>& balance);
bool tab_has_saldo_favor_draft(const ParkedSale& tab);
std::optional<PosInvoiceTermConfig> pick_default_invoice_term(const std::vector<PosInvoiceTermConfig>& terms);
std::optional<Uuid> pick_default_cost_center_id(const std::vector<CostCenterConfig>& centres);
// invoice_term_option_text: "{title} — {content}", else the content, the title or the id.
std::string invoice_term_option_text(const PosInvoiceTermConfig& term);

// read_payment_amount: a typed amount as a row holds it (`read_typed_amount`: "20.000" is
// 20000, "1,5" is 1.5), negatives as 0, rounded to 2 places half to even; blank is 0; the
// error is the text to show under the field. parse_draft_amount: the same, 0 when
// unreadable. parse_received_amount: the same, none when blank or unreadable.
[[nodiscard]] core::TextResult<Decimal> read_payment_amount(std::string_view text);
Decimal parse_draft_amount(std::string_view text);
std::optional<Decimal> parse_received_amount(std::string_view text);

// Amounts no cashier is handed at a till: more than this in one row is far likelier a slip
// (a scan or an extra group of zeros typed into "Monto") than a real payment.
inline const Decimal max_row_amount{10'000'000};
// A till does not hold this much change; above it, "Recibido" was most likely mistyped.
inline const Decimal max_change{1'000'000};

// UnlikelyPayment: the largest row amount and the change of drafts that need the cashier's
// confirmation before the sale is sent.
struct UnlikelyPayment {
    Decimal amount;
    Decimal change;
};
// unlikely_payment: some when a row's amount is above max_row_amount or the change above
// max_change (drafts whose sums overflow never get this far: confirm_block_reason_inner
// refuses them).
std::optional<UnlikelyPayment> unlikely_payment(const std::vector<PaymentDraft>& drafts);

// amount_text: how an amount is written back into its field.
std::string amount_text(const Decimal& amount);

// Draft edits, as a row applies them.
void apply_amount(PaymentDraft& draft, const Decimal& amount);
void apply_method(PaymentDraft& draft, const PosPaymentMethodConfig& method);

struct ConfirmInputs {
    Decimal total;
    std::vector<PaymentDraft> drafts;
    bool partial_payments_allowed = false;
    bool full_gift_sale = false;
    bool terms_required = false;
    bool term_selected = false;
};
// confirm_block_reason_inner: why the sale cannot be confirmed yet; none when it can. Sums
// that overflow are a reason, named as such.
std::optional<std::string> confirm_block_reason_inner(const ConfirmInputs& in);

std::string friendly_error(const PosError& error);

// PaymentModal: shown while the active tab's payment-dialog-open flag is set; the sale and
// the customer's credit go through the provided checkout service.
toolkit::dom::Node PaymentModal();

}  // namespace quillmark_ui::ui::components::pos::payment_modal

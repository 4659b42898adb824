// payment_modal_rules: the payment dialog's rules over drafts, methods, terms and credit,
// free of the document so they are tested as tables.
#include <algorithm>
#include <variant>

#include <fmt/format.h>

#include "application/ids.hpp"
#include "core/ascii.hpp"
#include "core/error.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "ui/components/pos/payment_drafts.hpp"
#include "ui/components/pos/payment_modal.hpp"

namespace quillmark_ui::ui::components::pos::payment_modal {

using application::ids::random_bytes;
using domain::credit_balance::AdvanceAllocation;
using domain::credit_balance::CreditMemoAllocation;

namespace {

// A negative amount becomes 0 instead of an error, so -5 typed in a row is stored as 0 and it is
// confirm_block_reason_inner that stops the sale if nothing positive is left to charge.
Decimal non_negative_2dp(const Decimal& d) {
    return d.is_negative() ? Decimal(0) : d.round_dp(2);
}

}  // namespace

bool is_receivable_credit_account(const std::optional<std::string>& account_code) {
    if (!account_code) return false;
    // The view borrows the characters of account_code, so trimming copies nothing. Only spaces and
    // tabs are skipped: " 1305" counts as receivable, "1105" does not, and an empty or all-blank
    // code is false.
    std::string_view code(*account_code);
    while (!code.empty() && (code.front() == ' ' || code.front() == '\t')) code.remove_prefix(1);
    return code.starts_with("13");
}

bool is_credit_method(const PosPaymentMethodConfig& method) {
    return is_receivable_credit_account(method.account_code);
}

bool is_saldo_favor_kind(PaymentMethodKind kind) {
    return kind == PaymentMethodKind::CreditMemo || kind == PaymentMethodKind::CustomerAdvance;
}

// The account decides before the code does. A method on a "13" account is Other even if its code
// would infer Cash, which keeps it out of the received-amount handling that cash rows get here and
// in confirm_block_reason_inner.
PaymentMethodKind method_kind(const PosPaymentMethodConfig& method) {
    if (is_credit_method(method)) return PaymentMethodKind::Other;
    return domain::payment::infer_kind_from_pos_code(method.pos_payment_method_code);
}

// The code is used only when the name is null; with both null there is no label. The suffix is
// added once: on a "13" account "Fiado" becomes "Fiado (Crédito)", while "Crédito 30 días" already
// says it and stays as it is.
std::optional<std::string> method_label(const PosPaymentMethodConfig& method) {
    std::optional<std::string> label =
        method.pos_payment_method_name ? method.pos_payment_method_name : method.pos_payment_method_code;
    if (label && is_credit_method(method) && core::ascii::lower(*label).find("crédito") == std::string::npos)
        label = fmt::format("{} (Crédito)", *label);
    return label;
}

std::string method_option_text(const PosPaymentMethodConfig& method) {
    std::string text = method.pos_payment_method_name.value_or(method.pos_payment_method_code.value_or(""));
    return is_credit_method(method) ? fmt::format("{} · Crédito", text) : text;
}

// The first method flagged as default wins if several are. With none flagged the first in the list
// is taken, so the result is empty only for an empty list.
std::optional<PosPaymentMethodConfig> resolve_default_pos_method(const Methods& methods) {
    for (const auto& m : methods)
        if (m.is_default) return m;
    if (methods.empty()) return std::nullopt;
    return methods.front();
}

// The draft starts as Cash but takes the kind, id and label of the default method, so it can end
// up as another kind. With no methods configured it stays Cash without a method id.
PaymentDraft default_cash_draft(const Decimal& amount, const Methods& methods) {
    PaymentDraft draft = PaymentDraft::make(PaymentMethodKind::Cash, amount, random_bytes);
    auto method = resolve_default_pos_method(methods);
    bool credit = false;
    if (method) {
        draft.pos_payment_method_id = method->pos_payment_method_id;
        draft.method_kind = method_kind(*method);
        draft.method_label = method_label(*method);
        credit = is_credit_method(*method);
    }
    // This must come after the method is applied, since it tests the final kind. Received starts
    // equal to the amount so that an untouched cash row already passes the cash check in
    // confirm_block_reason_inner.
    if (draft.method_kind == PaymentMethodKind::Cash && !credit) draft.received_amount = amount;
    return draft;
}

void prepopulate_default_payment(const DraftCommands& drafts, const Decimal& amount, const Methods& methods) {
    // A zero or negative amount leaves the tab's drafts as they are; a positive one puts a single
    // draft in their place.
    if (!amount.is_positive()) return;
    drafts.replace({default_cash_draft(amount, methods)});
}

PaymentDraft credit_memo_draft(const CreditMemoSummary& memo, const Decimal& amount) {
    PaymentDraft draft = PaymentDraft::make(PaymentMethodKind::CreditMemo, amount, random_bytes);
    draft.method_label = fmt::format("Saldo a favor ({})", memo.credit_memo_number);
    draft.reference = memo.credit_memo_number;
    // is_stale later looks this id up in the customer's balance. A credit memo draft without it
    // counts as stale, and the same holds for customer_advance_id in advance_draft.
    draft.credit_memo_id = memo.sales_credit_memo_id;
    return draft;
}

PaymentDraft advance_draft(const AdvanceSummary& advance, const Decimal& amount) {
    PaymentDraft draft = PaymentDraft::make(PaymentMethodKind::CustomerAdvance, amount, random_bytes);
    draft.method_label = fmt::format("Saldo a favor (Anticipo {})", advance.display_number);
    draft.reference = advance.display_number;
    draft.customer_advance_id = advance.customer_advance_id;
    return draft;
}

// Turns the customer's credit into one draft per allocation, then adds a default-method draft for
// what the credit leaves uncovered. If the credit covers 30000 of a 50000 total, that last draft
// is for 20000. The allocations and the remainder must be worked out from the same balance and
// total, or the drafts would not add up to the sale.
core::TextResult<void> apply_customer_credit(const DraftCommands& commands,
                                             const CustomerCreditBalance& balance, const Decimal& total,
                                             const Methods& methods) {
    auto allocations = domain::credit_balance::allocate_credit_for_sale(balance, total);
    if (allocations.empty()) {
        if (domain::credit_balance::has_usable_saldo_favor(balance))
            return tl::unexpected(std::string("Saldo a favor no disponible."));
        return tl::unexpected(std::string("No se pudo vincular el saldo a favor."));
    }
    std::vector<PaymentDraft> drafts;
    for (const auto& allocation : allocations) {
        if (const auto* a = std::get_if<AdvanceAllocation>(&allocation))
            drafts.push_back(advance_draft(a->advance, a->amount));
        else if (const auto* m = std::get_if<CreditMemoAllocation>(&allocation))
            drafts.push_back(credit_memo_draft(m->memo, m->amount));
    }
    Decimal rest = domain::credit_balance::cash_remainder_after_credit(balance, total);
    if (rest.is_positive()) drafts.push_back(default_cash_draft(rest, methods));
    // The tab is written once, after the whole list is built, so both error returns above leave
    // the cashier's drafts untouched.
    commands.replace(std::move(drafts));
    return {};
}

namespace {

bool is_stale(const PaymentDraft& d, const std::optional<CustomerCreditBalance>& balance) {
    // Settles two cases at once: without a balance every credit draft is stale, and a draft of any
    // other kind never is. Below this line the balance is present and the kind is CreditMemo or
    // CustomerAdvance.
    if (!balance || !is_saldo_favor_kind(d.method_kind)) return is_saldo_favor_kind(d.method_kind);
    if (d.method_kind == PaymentMethodKind::CreditMemo)
        return !d.credit_memo_id ||
               std::none_of(balance->memos.begin(), balance->memos.end(), [&](const CreditMemoSummary& m) {
                   return m.sales_credit_memo_id == *d.credit_memo_id;
               });
    return !d.customer_advance_id ||
           std::none_of(balance->advances.begin(), balance->advances.end(), [&](const AdvanceSummary& a) {
               return a.customer_advance_id == *d.customer_advance_id;
           });
}

}  // namespace

// One stale credit draft removes all credit drafts, including those still found in the balance,
// because the split was made as a whole. The other rows keep their amounts: with a stale memo of
// 30000 and cash of 20000 on a 50000 sale, only the 20000 remains, and the sale is then blocked as
// not covered unless partial payments are allowed. When nothing is stale, nothing is written.
void strip_stale_saldo_favor_drafts(const DraftCommands& commands,
                                    const std::optional<CustomerCreditBalance>& balance) {
    const auto drafts = commands.list_untracked();
    if (std::none_of(drafts.begin(), drafts.end(),
                     [&](const PaymentDraft& d) { return is_stale(d, balance); }))
        return;
    std::vector<PaymentDraft> kept;
    for (const auto& d : drafts)
        if (!is_saldo_favor_kind(d.method_kind)) kept.push_back(d);
    commands.replace(std::move(kept));
}

bool tab_has_saldo_favor_draft(const ParkedSale& tab) {
    return std::any_of(tab.payment_drafts.begin(), tab.payment_drafts.end(),
                       [](const PaymentDraft& d) { return is_saldo_favor_kind(d.method_kind); });
}

std::optional<PosInvoiceTermConfig> pick_default_invoice_term(
    const std::vector<PosInvoiceTermConfig>& terms) {
    for (const auto& t : terms)
        if (t.is_default) return t;
    if (terms.empty()) return std::nullopt;
    return terms.front();
}

// Unlike the invoice term, an unflagged centre is chosen only when it is the sole one. With two or
// more and no default the result is empty, so no centre is picked arbitrarily.
std::optional<Uuid> pick_default_cost_center_id(const std::vector<CostCenterConfig>& centres) {
    for (const auto& c : centres)
        if (c.is_default) return c.cost_center_id;
    if (centres.size() == 1) return centres.front().cost_center_id;
    return std::nullopt;
}

std::string invoice_term_option_text(const PosInvoiceTermConfig& term) {
    if (!term.title.empty() && !term.content.empty()) return fmt::format("{} — {}", term.title, term.content);
    if (!term.content.empty()) return term.content;
    if (!term.title.empty()) return term.title;
    // The id is the last resort, so a term with neither title nor content can still be told apart
    // in the list.
    return term.id.to_string();
}

core::TextResult<Decimal> read_payment_amount(std::string_view text) {
    return non_negative_2dp(QM_TRY(core::money::read_typed_amount(text)));
}

// Blank, zero and unreadable text all give 0 here; a caller that must tell the cashier about a bad
// entry needs read_payment_amount.
Decimal parse_draft_amount(std::string_view text) {
    return read_payment_amount(text).value_or(Decimal(0));
}

std::optional<Decimal> parse_received_amount(std::string_view text) {
    // Blank has to be caught first because read_payment_amount reads it as 0. None means no
    // received amount was stated, whereas a typed "0" is a stated zero.
    if (core::text::trim(text).empty()) return std::nullopt;
    auto read = read_payment_amount(text);
    if (!read) return std::nullopt;
    return *read;
}

std::optional<UnlikelyPayment> unlikely_payment(const std::vector<PaymentDraft>& drafts) {
    const auto change = payment_drafts::change_of(drafts);
    // The emptiness check also guards the front() call below.
    if (!change || drafts.empty()) return std::nullopt;
    Decimal largest = drafts.front().amount;
    for (const auto& d : drafts) largest = std::max(largest, d.amount);
    // Both limits are exclusive and the first applies to each row, not to the sum: a row of
    // exactly 10000000 passes, as do two rows of 6000000, while a single row of 10000001 asks for
    // confirmation.
    if (!(largest > max_row_amount) && !(*change > max_change)) return std::nullopt;
    return UnlikelyPayment{largest, *change};
}

std::string amount_text(const Decimal& amount) {
    return amount.round_dp(2).normalize().to_string();
}

// For cash, received is raised to the new amount but never lowered. Going from 20000 to 30000
// lifts a received 20000 to 30000, while a received 50000 stays because the cashier may have typed
// it.
void apply_amount(PaymentDraft& draft, const Decimal& amount) {
    draft.amount = amount;
    if (draft.method_kind == PaymentMethodKind::Cash &&
        (!draft.received_amount || *draft.received_amount < amount))
        draft.received_amount = amount;
}

void apply_method(PaymentDraft& draft, const PosPaymentMethodConfig& method) {
    draft.pos_payment_method_id = method.pos_payment_method_id;
    draft.method_kind = method_kind(method);
    draft.method_label = method_label(method);
    // Depends on the kind assigned just above. A switch to cash fills a missing received amount
    // with the row's amount and lifts one that is too low; a switch to any other method clears it,
    // so no cash figure lingers on a card or credit row.
    if (draft.method_kind == PaymentMethodKind::Cash && !is_credit_method(method))
        draft.received_amount = std::max(draft.received_amount.value_or(draft.amount), draft.amount);
    else
        draft.received_amount = std::nullopt;
}

std::optional<std::string> confirm_block_reason_inner(const ConfirmInputs& in) {
    // A total of zero or less is accepted only for a full gift sale, and then no drafts are looked
    // at.
    if (!in.total.is_positive()) {
        if (!in.full_gift_sale) return std::string("El total debe ser mayor a cero.");
    } else {
        if (in.drafts.empty()) return std::string("Agrega al menos una forma de pago.");
        const auto paid = payment_drafts::paid_of(in.drafts);
        if (!paid) return paid.error();
        if (auto received = payment_drafts::received_of(in.drafts); !received) return received.error();
        // Needed besides the coverage check: with partial payments allowed, a paid sum of 0 would
        // otherwise go through.
        if (!paid->is_positive()) return std::string("Indica el monto a cobrar.");
        if (*paid < in.total && !in.partial_payments_allowed)
            return std::string("El pago no cubre el total de la cuenta.");
        // Checked row by row, so extra cash received in one row cannot make up for a shortfall in
        // another.
        for (const auto& d : in.drafts)
            if (d.method_kind == PaymentMethodKind::Cash &&
                (!d.received_amount || *d.received_amount < d.amount))
                return std::string(
                    "Indica cuánto recibió en efectivo (debe ser al menos el monto de la fila).");
    }
    // Stands outside both branches, so a full gift sale also needs a term when terms are required.
    if (in.terms_required && !in.term_selected) return std::string("Selecciona el término de factura.");
    return std::nullopt;
}

std::string friendly_error(const PosError& error) {
    return core::error::pos_user_error_message(error);
}

}  // namespace quillmark_ui::ui::components::pos::payment_modal

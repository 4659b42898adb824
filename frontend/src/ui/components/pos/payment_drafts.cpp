// payment_drafts: checked sums over the drafts (see payment_drafts.hpp).
#include "ui/components/pos/payment_drafts.hpp"

#include <algorithm>

#include "core/error.hpp"
#include "core/money.hpp"
#include "core/text.hpp"

namespace quillmark_ui::ui::components::pos::payment_drafts {

using domain::payment::PaymentMethodKind;

namespace {

// Gives sum_of and shortfall the same error text. The copy into a string is needed because
// `overflow_text` is a view.
tl::unexpected<std::string> overflow() {
    return tl::unexpected(std::string(overflow_text));
}

// Adds up what `part` picks from each row and stops at the first addition that does not fit,
// dropping what was summed so far. An empty list gives the starting value of `sum`, not an error.
template <class Part>
Sum sum_of(const std::vector<PaymentDraft>& drafts, Part part) {
    Decimal sum;
    for (const auto& d : drafts) {
        auto next = sum + part(d);
        if (!next) return overflow();
        sum = *next;
    }
    return sum;
}

}  // namespace

Sum paid_of(const std::vector<PaymentDraft>& drafts) {
    return sum_of(drafts, [](const PaymentDraft& d) { return d.amount; });
}

// A cash row for 40000 with 50000 received counts 50000; with 30000 received it counts 40000, and
// so it does with nothing recorded. A row of another kind counts its amount even if it carries a
// received amount.
Sum received_of(const std::vector<PaymentDraft>& drafts) {
    return sum_of(drafts, [](const PaymentDraft& d) {
        return d.method_kind == PaymentMethodKind::Cash && d.received_amount
                   ? std::max(*d.received_amount, d.amount)
                   : d.amount;
    });
}

Sum change_of(const std::vector<PaymentDraft>& drafts) {
    // A row's change that does not fit is none (change_amount), and so is its part here.
    return sum_of(drafts, [](const PaymentDraft& d) {
        auto change = d.change_amount();
        return change ? *change : Decimal(0);
    });
}

// When both sides are errors, the one of `a` is returned. With 100 and 70 the answer is 30; with
// 70 and 100 the gap is -30 and the answer is 0.
Sum shortfall(const Sum& a, const Sum& b) {
    if (!a) return a;
    if (!b) return b;
    auto gap = *a - *b;
    if (!gap) return overflow();
    return gap->is_positive() ? *gap : Decimal(0);
}

std::string shown(const Sum& sum) {
    return sum ? core::money::format_cop_columbia(*sum) : sum.error();
}

bool worth_a_line(const Sum& sum) {
    return !sum || sum->is_positive();
}

// Works on its own copy of the rows. With A listed, asking to list A gives none, and asking to
// unlist it gives the rows without A. Only the first match is erased.
std::optional<std::vector<core::Uuid>> marked(std::vector<core::Uuid> rows, const core::Uuid& id,
                                              bool listed) {
    auto at = std::find(rows.begin(), rows.end(), id);
    if (listed == (at != rows.end())) return std::nullopt;
    if (listed)
        rows.push_back(id);
    else
        rows.erase(at);
    return rows;
}

// The result is a copy: changing it leaves the list as it was.
std::optional<PaymentDraft> draft_of(const std::vector<PaymentDraft>& all, const core::Uuid& id) {
    for (const auto& d : all)
        if (d.id == id) return d;
    return std::nullopt;
}

std::string order_option_label(const domain::auth::PosPaymentMethodConfig& m) {
    if (m.pos_payment_method_name) return *m.pos_payment_method_name;
    if (m.pos_payment_method_code) return *m.pos_payment_method_code;
    return "Pago";
}

// The kind comes from the code, never from the name, and must be set before the received amount is
// settled. For a cash row of 40000, no received amount becomes 40000, 30000 is raised to 40000 and
// 50000 stays. Any other kind clears it.
void order_method(PaymentDraft& d, const domain::auth::PosPaymentMethodConfig& m) {
    d.pos_payment_method_id = m.pos_payment_method_id;
    d.method_label = m.pos_payment_method_name ? m.pos_payment_method_name : m.pos_payment_method_code;
    d.method_kind = domain::payment::infer_kind_from_pos_code(m.pos_payment_method_code);
    if (d.method_kind == PaymentMethodKind::Cash)
        d.received_amount = std::max(d.received_amount.value_or(d.amount), d.amount);
    else
        d.received_amount.reset();
}

// Blank text is a success holding none, which the caller must keep apart from the error given for
// text that cannot be read as an amount.
core::TextResult<std::optional<Decimal>> order_received(std::string_view text) {
    if (core::text::trim(text).empty()) return std::nullopt;
    return QM_TRY(core::money::read_typed_amount(text));
}

}  // namespace quillmark_ui::ui::components::pos::payment_drafts

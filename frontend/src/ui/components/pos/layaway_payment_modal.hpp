// layaway_payment_modal: collects one deposit for a layaway: an amount up to a maximum and
// one of the register's enabled payment methods. It only collects and checks: the caller
// creates the layaway or registers the payment, and owns busy, error and closing after a
// confirm. Amount and method are reset at every opening.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "state/app_state.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::layaway_payment_modal {

using core::Decimal;
using core::Uuid;
using domain::auth::PosPaymentMethodConfig;

struct LayawayPaymentConfirm {
    Decimal amount;  // > 0
    Uuid pos_payment_method_id;
};

struct LayawayPaymentModalProps {
    std::string title;
    std::string total_label;
    toolkit::Fn<Decimal()> max_amount;
    std::optional<std::string> hint;
    toolkit::reactive::Signal<bool> open;  // the dialog sets it false on cancel
    toolkit::Fn<bool()> busy;
    toolkit::reactive::Signal<std::optional<std::string>> error;  // cleared at opening and confirm
    toolkit::Fn<std::optional<Decimal>()> suggested_amount;       // empty: no suggestion
    toolkit::Fn<void(LayawayPaymentConfirm)> on_confirm;
    toolkit::Fn<void()> on_cancel;
};

// enabled_payment_methods: the session's enabled methods in its order; none without one.
std::vector<PosPaymentMethodConfig> enabled_payment_methods(const state::app_state::PosContext& ctx);
// payment_label: the name, else the code, else "Forma de pago".
std::string payment_label(const PosPaymentMethodConfig& method);

// initial_method: the first enabled default method, else the first one.
std::optional<Uuid> initial_method(const std::vector<PosPaymentMethodConfig>& methods);
// amount_field_text: what the amount field shows for an amount put there by the dialog.
std::string amount_field_text(const Decimal& amount);

enum class HintTone { None, Red, Amber, Green };
struct AmountHint {
    std::string text;
    HintTone tone = HintTone::None;
    bool operator==(const AmountHint&) const = default;
};
// amount_hint: the line under the amount field.
AmountHint amount_hint(std::string_view amount_text, const Decimal& max);

// check_layaway_payment: the typed amount and the chosen method, checked in order; the
// first failure is its Spanish message.
core::TextResult<LayawayPaymentConfirm> check_layaway_payment(std::string_view amount_text,
                                                              const Decimal& max,
                                                              const std::optional<Uuid>& method);

toolkit::dom::Node LayawayPaymentModal(LayawayPaymentModalProps props);

}  // namespace quillmark_ui::ui::components::pos::layaway_payment_modal

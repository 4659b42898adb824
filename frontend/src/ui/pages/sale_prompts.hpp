// sale_prompts: the sale screen's open questions about one cart line: the line in the
// editor, a discount held back for a supervisor, and the gift VAT question. The sale page
// provides them to both layouts, whose cart rows, line editor and dialogs read and set
// them; they live and go with the page.
// Invariant: a question names a line (or holds a discount request) until it is answered or
// dropped; a line that is no longer in the active tab asks nothing.
#pragma once

#include <optional>

#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "state/tabs_state.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::pages::sale_prompts {

using core::Decimal;
using core::Uuid;
using domain::cart::DiscountKind;
using state::tabs_state::ParkedSale;
using toolkit::reactive::ReadSignal;
using toolkit::reactive::Signal;

// PendingDiscountRequest: a discount above the payment method's limit, waiting for a
// supervisor's approval.
struct PendingDiscountRequest {
    Uuid line_id;
    Decimal value;
    DiscountKind kind;
    Decimal max_percent;
};

// SalePrompts: a handle; copies share the cells, so the mutators are const.
class SalePrompts {
public:
    // editing_line: the line open in the editor.
    ReadSignal<std::optional<Uuid>> editing_line() const { return ReadSignal(editing_line_); }
    void edit_line(Uuid line_id) const { editing_line_.set(line_id); }
    void close_line_editor() const { editing_line_.set(std::nullopt); }

    ReadSignal<std::optional<PendingDiscountRequest>> pending_discount() const {
        return ReadSignal(pending_discount_);
    }
    void hold_discount(PendingDiscountRequest request) const { pending_discount_.set(std::move(request)); }
    void drop_pending_discount() const { pending_discount_.set(std::nullopt); }

    // gift_iva_line: the line whose gift VAT is asked about.
    ReadSignal<std::optional<Uuid>> gift_iva_line() const { return ReadSignal(gift_iva_line_); }
    void ask_gift_iva(Uuid line_id) const { gift_iva_line_.set(line_id); }
    void close_gift_iva() const { gift_iva_line_.set(std::nullopt); }
    // maybe_prompt_gift_iva_after_discount: asks about the line of `tab` (the active one)
    // when its discount left it needing the gift confirmation; otherwise closes the question.
    void maybe_prompt_gift_iva_after_discount(const std::optional<ParkedSale>& tab,
                                              const Uuid& line_id) const;

private:
    Signal<std::optional<Uuid>> editing_line_{std::nullopt};
    Signal<std::optional<PendingDiscountRequest>> pending_discount_{std::nullopt};
    Signal<std::optional<Uuid>> gift_iva_line_{std::nullopt};
};

// provide_sale_prompts: places `prompts` for the screen's components below.
void provide_sale_prompts(SalePrompts prompts);

// expect_sale_prompts: the screen's prompts; asking outside the screen stops the interface.
SalePrompts expect_sale_prompts();

}  // namespace quillmark_ui::ui::pages::sale_prompts

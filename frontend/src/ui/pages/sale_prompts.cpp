/*
 * Decides whether a discounted cart line raises the gift VAT question, and passes the shared
 * prompts handle through the reactive context, where it must be provided before it is expected.
 */
#include "ui/pages/sale_prompts.hpp"

#include "toolkit/reactive/context.hpp"

namespace quillmark_ui::ui::pages::sale_prompts {

void SalePrompts::maybe_prompt_gift_iva_after_discount(const std::optional<ParkedSale>& tab,
                                                       const Uuid& line_id) const {
    std::optional<Uuid> prompt;
    if (tab) {
        for (const auto& line : tab->cart.lines) {
            if (line.product.id != line_id) continue;
            if (line.needs_gift_confirmation()) prompt = line_id;
            break;
        }
    }
    // Set on each path, so a missing tab or line clears an earlier question.
    gift_iva_line_.set(prompt);
}

void provide_sale_prompts(SalePrompts prompts) {
    toolkit::reactive::provide_context(std::move(prompts));
}

SalePrompts expect_sale_prompts() {
    return toolkit::reactive::expect_context<SalePrompts>();
}

}  // namespace quillmark_ui::ui::pages::sale_prompts

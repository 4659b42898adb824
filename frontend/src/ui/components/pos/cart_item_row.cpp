/*
 * Draws one cart line as a card from a copy of the line, working out the figures first and then
 * laying them out. Nothing in it follows the cart: the values are plain constants, so a changed
 * line needs a new card. The two buttons act through the line's product id, one by asking the sale
 * prompts to open the editor and the other by sending a remove command to the active tabs.
 */
#include "ui/components/pos/cart_item_row.hpp"

#include <optional>
#include <string>
#include <utility>

#include "application/cart_service.hpp"
#include "core/money.hpp"
#include "domain/product.hpp"
#include "state/app_state.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/pages/sale_prompts.hpp"

namespace quillmark_ui::ui::components::pos::cart_item_row {

using namespace toolkit::dom;
using core::Decimal;
using core::DecimalResult;
using core::money::format_cop_columbia;
using domain::cart::CartLine;
using domain::cart::DiscountKind;

namespace {

// An amount beyond the decimal type has no figure to show.
std::string money(const DecimalResult& amount) {
    return amount ? format_cop_columbia(*amount) : std::string("—");
}

// An amount is shown as money and a percent without trailing zeros, so a stored 10.00 reads 10%.
std::string discount_label(const CartLine& line) {
    if (line.discount_kind == DiscountKind::Amount) return format_cop_columbia(line.discount_value);
    return line.discount_value.normalize().to_string() + "%";
}

}  // namespace

Node CartItemRow(CartLine line) {
    auto ctx = state::app_state::expect_pos_context();
    auto prompts = pages::sale_prompts::expect_sale_prompts();
    const Decimal effective = line.effective_unit_price();
    // An override equal to the catalogue price is not shown as adjusted, since striking out a
    // price to repeat it would tell the cashier nothing.
    const bool adjusted = line.override_price && *line.override_price != line.product.unit_price;
    // The multiplication can go out of range, so the result is kept unopened and money() shows a
    // dash for a failure.
    const DecimalResult gross = effective * line.quantity;
    const DecimalResult discount = line.discount_amount();
    // A discount that cannot be computed counts as none here, which hides both the struck-out
    // gross and the discount row; the total still goes through money().
    const bool has_discount = discount && discount->is_positive();
    const auto attributes = domain::product::format_variant_attributes(line.product.attributes);
    // Copied out so that the click handlers hold just the id and not the whole line.
    const auto id = line.product.id;

    // The VAT part is left out for a rate of zero. A line of 2 units at 19% reads "Inc. IVA 19% ·
    // 2 u."; without VAT it is just "2 u.".
    std::string tax_note = line.product.iva_percent.is_positive()
                               ? "Inc. IVA " + line.product.iva_percent.to_string() + "% · "
                               : std::string();
    tax_note += line.quantity.to_string() + " u.";

    // The top row pairs the name with the totals, the discount row appears only when there is one,
    // and the bottom row pairs the unit price with the buttons. Absent parts are empty fragments.
    return div(
        cls("rounded-xl border border-slate-200 bg-white p-3 flex flex-col gap-1"),
        div(cls("flex items-start justify-between gap-3"),
            div(cls("min-w-0 flex flex-col"),
                span(cls("font-medium text-slate-900 break-words"), line.product.name),
                attributes && !attributes->empty() ? span(cls("text-xs text-slate-500"), *attributes)
                                                   : Node::fragment({})),
            div(cls("shrink-0 flex flex-col items-end"),
                has_discount ? span(cls("text-xs text-slate-400 line-through"), money(gross))
                             : Node::fragment({}),
                span(cls("font-semibold text-slate-900"), money(line.discounted_total())))),
        has_discount ? div(cls("flex justify-between gap-2 text-xs text-emerald-700"),
                           span("Descuento (" + discount_label(line) + ")"), span("-" + money(discount)))
                     : Node::fragment({}),
        div(cls("flex items-end justify-between gap-3"),
            div(cls("min-w-0 flex flex-col text-sm text-slate-600"),
                adjusted ? div(span(cls("text-slate-400 line-through mr-1"),
                                    format_cop_columbia(line.product.unit_price)),
                               span(format_cop_columbia(effective) + " c/u (precio ajustado)"))
                         : div(format_cop_columbia(effective) + " c/u"),
                span(cls("text-xs text-slate-400"), tax_note)),
            div(cls("shrink-0 flex gap-1"),
                button(attr("type", "button"), attr("title", "Editar línea"),
                       cls("w-9 h-9 rounded-lg border border-slate-200 text-slate-600 hover:bg-slate-50"),
                       on("click", [prompts, id] { prompts.edit_line(id); }), "✎"),
                button(attr("type", "button"),
                       cls("w-9 h-9 rounded-lg border border-slate-200 text-rose-600 hover:bg-rose-50"),
                       on("click",
                          [ctx, id] { application::cart_service::CartCommands(ctx.tabs).remove_line(id); }),
                       "✕"))));
}

}  // namespace quillmark_ui::ui::components::pos::cart_item_row

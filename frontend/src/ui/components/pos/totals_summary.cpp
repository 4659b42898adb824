/*
 * Shows subtotal, discounts, tax and amount due for the active cart. The store's totals pass
 * through one memo that turns a failed sum into an empty value, and the row texts read that memo,
 * so they change together. The layout variant is picked once, when the component is built.
 */
#include "ui/components/pos/totals_summary.hpp"

#include <optional>
#include <string>

#include "core/money.hpp"
#include "state/app_state.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"

namespace quillmark_ui::ui::components::pos::totals_summary {

using namespace toolkit::dom;
using core::Decimal;
using core::money::format_cop_columbia;
using domain::cart::CartTotals;

Node TotalsSummary(TotalsSummaryProps props) {
    auto ctx = state::app_state::expect_pos_context();
    // A cart whose sums do not fit the decimal type shows dashes, never a wrong total.
    // The store sums the active cart once per change; this only reads its answer.
    auto totals = toolkit::reactive::create_memo([ctx]() -> std::optional<CartTotals> {
        // Whatever the store holds in place of a sum is reduced to "no value" here, so the rows
        // below have a single case to handle.
        return ctx.till.totals.with([](const auto& t) -> std::optional<CartTotals> {
            if (!t) return std::nullopt;
            return *t;
        });
    });
    const bool dense = props.dense;
    // Takes a pointer to a field of the totals and returns a text function for it. The totals are
    // read inside the inner function, when the text is drawn, which is what keeps the row live.
    auto amount = [totals](Decimal CartTotals::*field) {
        return [totals, field] {
            auto t = totals.get();
            return t ? format_cop_columbia((*t).*field) : std::string("—");
        };
    };
    return div(
        cls(dense ? "flex flex-col gap-1 text-sm" : "flex flex-col gap-2 text-sm"),
        div(cls("flex justify-between text-slate-600"), span("Subtotal (base)"),
            span(amount(&CartTotals::subtotal_base))),
        show(
            [totals] {
                // The row is left out for a zero discount and also when there are no totals, while
                // the tax row stays even at zero.
                auto t = totals.get();
                return t && t->total_discount.is_positive();
            },
            [totals] {
                return div(cls("flex justify-between text-rose-600"), span("Descuentos"), span([totals] {
                               // This text subscribes to the memo by itself, so it checks for
                               // missing totals again and does not lean on the condition above.
                               auto t = totals.get();
                               return t ? "- " + format_cop_columbia(t->total_discount) : std::string("—");
                           }));
            }),
        div(cls(dense ? "flex justify-between text-slate-600 pb-1 border-b border-slate-200"
                      : "flex justify-between text-slate-600 pb-2 border-b border-slate-200"),
            span("IVA"), span(amount(&CartTotals::total_iva))),
        div(cls("flex justify-between items-baseline text-slate-900"),
            span(cls(dense ? "text-base font-bold" : "text-lg font-bold"), "Total a pagar"),
            span(cls(dense ? "text-xl font-bold" : "text-3xl font-bold"), amount(&CartTotals::total))));
}

}  // namespace quillmark_ui::ui::components::pos::totals_summary

// cart_checkout_column_android: the compact cart column.
#include "ui/components/pos/android/cart_checkout_column_android.hpp"

#include <memory>
#include <vector>

#include <fmt/format.h>

#include "application/sale_actions.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "state/app_state.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/components/pos/cart_item_row.hpp"
#include "ui/components/pos/customer_selector.hpp"
#include "ui/components/pos/totals_summary.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::android::cart_checkout_column_android {

using namespace toolkit::dom;
using core::money::format_cop_columbia;

// Busy is tested first, so the progress text replaces the amount while work runs. With busy false
// and order mode true the result is "Publicar orden " followed by the formatted total; with both
// false it is "Cobrar " and the total.
std::string primary_button_label(bool busy, bool order_mode, const core::Decimal& total) {
    if (busy) return order_mode ? "Publicando orden…" : "Abriendo cobro…";
    return (order_mode ? "Publicar orden " : "Cobrar ") + format_cop_columbia(total);
}

// Lays out the column once; what changes later is read through closures over the shared properties
// and the provided context. The cart lines come from that context even when the owner passes its
// own `screen`, which serves only the "Usar Consumidor final" button.
Node CartCheckoutColumnAndroid(CartCheckoutColumnAndroidProps props) {
    auto m = std::make_shared<CartCheckoutColumnAndroidProps>(std::move(props));
    auto ctx = state::app_state::expect_pos_context();
    // Filled in before any closure is made, so the click handler below can dereference `screen`
    // without a test. The sale actions service is looked up only when the owner gave no screen.
    if (!m->screen)
        m->screen = pos_actions::SaleScreen{
            ctx, application::services::use_service<application::sale_actions::SaleActions>()};
    // These are the owner's own signals, the same ones the alert, the message and the buttons
    // below read, so what an action writes to them shows up in this column.
    pos_actions::PrimaryActionSignals signals{m->primary_busy, m->primary_msg, m->customer_required_alert,
                                              m->customer_alert_generation};
    // Both callbacks are needed: one says whether the button shows, the other does the work. The
    // test is made once, at build time, and lets the code below call them unguarded; with either
    // one absent, an empty node takes the button's place.
    const bool with_apartar = static_cast<bool>(m->allows_layaway) && static_cast<bool>(m->on_apartar);

    return div(
        cls("flex flex-col gap-3 p-3 overflow-y-auto min-h-0"),
        h2(cls("text-base font-semibold text-slate-900"),
           [m] { return std::string(m->is_order_mode() ? "Orden actual" : "Factura actual"); }),
        customer_selector::CustomerSelector({m->customer_required_alert, m->customer_alert_generation, true}),
        show([m] { return m->customer_required_alert.get(); },
             [m, signals] {
                 return div(
                     cls("rounded-lg border border-red-200 bg-red-50 p-3 flex flex-col gap-2"),
                     p(cls("text-sm text-red-800"), "Debes seleccionar un cliente antes de continuar."),
                     kit::Button({.label = "Usar Consumidor final",
                                  .on_click =
                                      [m, signals] {
                                          (void)pos_actions::apply_consumidor_final(*m->screen, signals);
                                      },
                                  .tone = kit::Tone::Danger,
                                  .place = "self-start"}));
             }),
        show([ctx] { return ctx.tabs.active().cart.with([](const auto& c) { return c.lines.empty(); }); },
             [] {
                 return div(cls("py-8 text-center text-slate-500"),
                            p(cls("font-medium"), "El carrito está vacío"),
                            p(cls("text-sm"), "Agrega productos desde la pestaña Productos"));
             },
             [ctx] {
                 // The surrounding `show` only decides between empty and not empty. The dynamic
                 // body reads the lines again, so a change from two lines to three redraws the
                 // rows although that condition stays the same.
                 return dynamic([ctx] {
                     std::vector<Node> rows;
                     for (auto& line : ctx.tabs.active_cart().lines)
                         rows.push_back(cart_item_row::CartItemRow(line));
                     return div(cls("flex flex-col gap-2"), std::move(rows));
                 });
             }),
        div(cls("flex flex-col gap-2 border-t border-slate-200 pt-3"), totals_summary::TotalsSummary({true}),
            show([m] { return m->primary_msg.get().has_value(); },
                 [m] {
                     // The fallback to an empty text covers a message that is cleared while this
                     // paragraph still exists; reading the optional directly would then fail.
                     return p(cls("rounded-lg bg-amber-50 border border-amber-200 text-amber-900 text-sm "
                                  "px-3 py-2"),
                              [m] { return m->primary_msg.get().value_or(""); });
                 }),
            with_apartar ? show([m] { return m->allows_layaway(); },
                                [m] {
                                    return button(
                                        attr("type", "button"),
                                        cls("w-full py-3 rounded-xl border border-indigo-300 text-indigo-700 "
                                            "font-semibold disabled:opacity-50"),
                                        attr("disabled",
                                             [m] {
                                                 // `cart_empty` is optional, so its presence is
                                                 // tested before the call; when absent, the cart
                                                 // counts as not empty. With checkout allowed,
                                                 // nothing busy and no `cart_empty` given, the button
                                                 // is enabled.
                                                 return !m->can_checkout() || m->primary_busy.get() ||
                                                        (m->cart_empty && m->cart_empty());
                                             }),
                                        on("click", [m] { m->on_apartar(); }), "Apartar");
                                })
                         : Node(),
            kit::Button({.label =
                             [m] {
                                 // The label reads the same busy flag that disables the button, so
                                 // the progress text and the block on a second press begin and end
                                 // together.
                                 return primary_button_label(m->primary_busy.get(), m->is_order_mode(),
                                                             m->total());
                             },
                         .on_click = [m] { m->on_primary(); },
                         .disabled = [m] { return !m->can_checkout() || m->primary_busy.get(); },
                         .large = true,
                         .name = "primary"})));
}

}  // namespace quillmark_ui::ui::components::pos::android::cart_checkout_column_android

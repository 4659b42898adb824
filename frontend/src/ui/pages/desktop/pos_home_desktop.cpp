// pos_home_desktop: the desktop arrangement of the sale screen.
#include "ui/pages/desktop/pos_home_desktop.hpp"

#include <fmt/format.h>

#include "core/money.hpp"
#include "state/app_state.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "ui/components/pos/active_shift_info_bar_desktop.hpp"
#include "ui/components/pos/cart_panel.hpp"
#include "ui/components/pos/customer_selector.hpp"
#include "ui/components/pos/pos_header.hpp"
#include "ui/components/pos/totals_summary.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/pos_home_model.hpp"
#include "ui/pages/pos_home_parts.hpp"

namespace quillmark_ui::ui::pages::desktop::pos_home_desktop {

using namespace toolkit::dom;
using namespace pos_home_parts;
using core::money::format_cop_columbia;

namespace {

// The header gets closures rather than values, so it can read both flags from the model whenever
// it needs them; the third closure is its refresh action.
Node screen_header(const PosHomeModelPtr& m) {
    return components::pos::pos_header::PosHeader({[m] { return m->catalog_loading.get(); },
                                                   [m] { return m->session_syncing.get(); },
                                                   [m] { refresh_screen(m); }});
}

// Both tabs only write visible_panel. ProductsPanel and CartPanel read it and hide themselves, so
// switching tabs does not rebuild a panel or lose what it holds.
Node Switcher(PosHomeModelPtr m) {
    // The conditions complement each other: the chosen tab gets the indigo background and white
    // text, the other the white background, so a button never has both backgrounds.
    auto tab_button = [m](MobileTab tab, toolkit::Fn<std::string()> label) {
        return button(attr("type", "button"), cls("flex-1 py-2 rounded-lg text-sm font-medium"),
                      class_if("bg-indigo-600", [m, tab] { return m->visible_panel.get() == tab; }),
                      class_if("text-white", [m, tab] { return m->visible_panel.get() == tab; }),
                      class_if("bg-white", [m, tab] { return m->visible_panel.get() != tab; }),
                      on("click", [m, tab] { m->visible_panel.set(tab); }), std::move(label));
    };
    return div(cls("md:hidden flex gap-2 px-3 pt-3"),
               tab_button(MobileTab::Products, [] { return std::string("Productos"); }),
               tab_button(MobileTab::Cart, [m] { return fmt::format("Carrito ({})", m->line_count.get()); }));
}

// Built twice on the page, in the cart panel and in NarrowBar, over one model. Because processing
// is read from that model, a run started from one button disables the other as well.
Node PrimaryButton(PosHomeModelPtr m, toolkit::Fn<std::string()> label) {
    return kit::Button({.label = std::move(label),
                        .on_click = [m] { (void)run_primary(m, false); },
                        .disabled = [m] { return !m->can_checkout.get() || m->primary.processing.get(); },
                        .large = true,
                        .name = "primary"});
}

// The button exists only while layaway_allowed holds; the disabled state is decided separately
// inside it.
Node ApartarButton(PosHomeModelPtr m) {
    return show([m] { return m->layaway_allowed.get(); },
                [m] {
                    return button(
                        attr("type", "button"),
                        cls("w-full py-2 rounded-xl border border-indigo-300 text-indigo-700 font-semibold "
                            "disabled:opacity-50"),
                        attr("disabled",
                             [m] {
                                 // An empty cart blocks this button in addition to the two
                                 // conditions of PrimaryButton. With can_checkout true, nothing
                                 // processing and no lines in the cart, the primary button is
                                 // enabled and this one is not.
                                 return !m->can_checkout.get() || m->primary.processing.get() ||
                                        m->cart_empty.get();
                             }),
                        on("click", [m] { open_layaway(m); }), "Apartar");
                });
}

Node ProductsPanel(PosHomeModelPtr m) {
    // From the medium breakpoint up, md:flex wins over hidden, so the tab choice matters only on
    // narrow screens. The min-h-0 classes let the catalogue area shrink and scroll inside the
    // panel instead of stretching the page.
    return section(
        cls("flex-1 min-w-0 min-h-0 flex flex-col gap-2 bg-white rounded-2xl border border-slate-200 p-3 "
            "md:flex"),
        class_if("hidden", [m] { return m->visible_panel.get() == MobileTab::Cart; }), SearchBar(m, false),
        WarehouseLine(m), Banners(m), div(cls("flex-1 min-h-0 overflow-y-auto"), CatalogueArea(m, false)));
}

Node CartPanel(PosHomeModelPtr m) {
    // Mirror image of ProductsPanel: it hides when Products is chosen. Only the cart lines scroll;
    // the totals and buttons come after the scrolling area and so stay in view.
    return section(
        cls("w-full md:w-96 lg:w-[26rem] shrink-0 min-h-0 flex flex-col gap-3 bg-white rounded-2xl border "
            "border-slate-200 p-3 md:flex"),
        class_if("hidden", [m] { return m->visible_panel.get() == MobileTab::Products; }),
        h2(cls("text-base font-semibold text-slate-900"),
           [m] { return std::string(m->order_mode.get() ? "Orden actual" : "Factura actual"); }),
        components::pos::customer_selector::CustomerSelector(
            {m->primary.customer_required_alert, m->primary.alert_generation, false}),
        CustomerAlert(m, "Debes seleccionar un cliente antes de continuar."),
        div(cls("flex-1 min-h-0 overflow-y-auto"), components::pos::cart_panel::CartPanel()),
        components::pos::totals_summary::TotalsSummary({false}), PrimaryMessage(m),
        PrimaryButton(m, [m] { return primary_label(*m); }), ApartarButton(m));
}

// The narrow-screen bar under the panels; hidden on wide screens, where the cart panel has
// the same buttons.
Node NarrowBar(PosHomeModelPtr m) {
    return div(cls("md:hidden flex flex-col gap-2 p-3 bg-white border-t border-slate-200"),
               CustomerAlert(m, "Selecciona un cliente en Carrito o continúa con Consumidor final."),
               PrimaryMessage(m), ApartarButton(m), PrimaryButton(m, [m] {
                   // Processing is checked first, so the amount gives way to the progress text
                   // during a run. Otherwise the label joins verb, total and line count: outside
                   // order mode with 3 lines it reads "Cobrar", the formatted total, then "(3)".
                   if (m->primary.processing.get()) return std::string("Procesando…");
                   return fmt::format("{} {} ({})", m->order_mode.get() ? "Publicar Orden" : "Cobrar",
                                      format_cop_columbia(m->total.get()), m->line_count.get());
               }));
}

}  // namespace

Node PosHomeDesktopPage() {
    // One shared model is handed to the header, panels, bar and dialogs; a second one would split
    // the cart view from the buttons that act on it.
    auto m = make_pos_home_model(state::app_state::expect_pos_context());
    mount_pos_home(m);
    // The dialogs are siblings of the panels, not children. Inside a panel they would disappear
    // with it whenever the switcher hides that panel on a narrow screen.
    return div(cls("h-full min-h-0 flex flex-col bg-slate-100"), screen_header(m),
               components::pos::active_shift_info_bar_desktop::ActiveShiftInfoBarDesktop(), Switcher(m),
               div(cls("flex-1 min-h-0 flex gap-3 p-3"), ProductsPanel(m), CartPanel(m)), NarrowBar(m),
               ScreenDialogs(m), StockConfirmation(m, false), WarehousePicker(m));
}

}  // namespace quillmark_ui::ui::pages::desktop::pos_home_desktop

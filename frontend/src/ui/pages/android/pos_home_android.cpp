// pos_home_android: the compact arrangement of the sale screen.
#include "ui/pages/android/pos_home_android.hpp"

#include <memory>

#include <fmt/format.h>

#include "application/invoice_print_service.hpp"
#include "core/money.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"
#include "ui/components/pos/android/cart_checkout_column_android.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/components/pos/pos_header.hpp"
#include "ui/components/pos/shift_info_chip_compact.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/pos_home_model.hpp"
#include "ui/pages/pos_home_parts.hpp"

namespace quillmark_ui::ui::pages::android::pos_home_android {

using namespace toolkit::dom;
using namespace pos_home_parts;
using application::order_service::OrderOutcomeView;
using components::pos::confirm_action_modal::ConfirmActionModal;
using core::money::format_cop_columbia;
using toolkit::reactive::Signal;

namespace {

Node screen_header(const PosHomeModelPtr& m) {
    return components::pos::pos_header::PosHeader({[m] { return m->catalog_loading.get(); },
                                                   [m] { return m->session_syncing.get(); },
                                                   [m] { refresh_screen(m); }});
}

// What the voucher needs, kept from the moment of publishing, because the cashier answers the
// print question later, when the cart may hold something else.
struct PendingOrderPrint {
    OrderOutcomeView outcome;
    std::vector<domain::cart::CartLine> lines;
    std::string customer_label;
};

// The state this arrangement adds to the shared model. Callbacks hold it through `CompactPtr`, so
// they all see the same two questions and the same pending order.
struct Compact {
    PosHomeModelPtr m;
    Signal<bool> publish_confirm_open{false};
    Signal<bool> print_confirm_open{false};
    // Not a signal: changing it redraws nothing. The print question appears through
    // `print_confirm_open`, so this has to be filled before that is set.
    std::shared_ptr<std::optional<PendingOrderPrint>> pending_print =
        std::make_shared<std::optional<PendingOrderPrint>>();
};
using CompactPtr = std::shared_ptr<Compact>;

// Switches to the cart even without a customer, since the alert asks for one to be chosen there.
void show_cart(const PosHomeModelPtr& m) {
    m->visible_panel.set(MobileTab::Cart);
    if (!m->ctx.tabs.has_selected_customer_untracked())
        pos_actions::trigger_customer_required_alert(m->primary,
                                                     "Selecciona un cliente en el carrito antes de cobrar.");
}

void publish(const CompactPtr& c) {
    c->publish_confirm_open.set(false);
    auto m = c->m;
    // Lines and label are copied before publishing starts: the callback is handed the outcome
    // alone, and must not depend on what the cart holds by then.
    auto lines = m->ctx.till.cart.get().lines;
    auto label = pos_actions::active_customer_label(m->ctx);
    pos_actions::run_publish_order(m->screen, m->primary, [c, lines, label](const OrderOutcomeView& outcome) {
        *c->pending_print = PendingOrderPrint{outcome, lines, label};
        // Comes after the record is stored, so that a quick "Imprimir" finds something to print.
        c->print_confirm_open.set(true);
    });
}

// Takes its arguments by value because a coroutine can outlive its caller's locals while it waits
// for the shift. The shift is asked for at print time and gives the voucher its id; the rest comes
// from the record kept at publishing.
toolkit::async::Task<void> show_order_voucher(PosHomeModelPtr m, PendingOrderPrint pending) {
    auto resolving = m->services->resolve_shift();
    auto shift = co_await std::move(resolving);
    if (!shift) co_return;  // no open shift: no voucher
    m->ctx.receipt.show(application::invoice_print_service::snapshot_from_published_order(
        m->ctx.session.cashier(), shift->id, pending.outcome, pending.customer_label, pending.lines));
}

void print_order(const CompactPtr& c) {
    c->print_confirm_open.set(false);
    // Moving out of an optional leaves it engaged, with a moved-from value inside, so the reset
    // below is what really empties it. A second call then finds nothing and returns without a
    // voucher.
    auto pending = std::move(*c->pending_print);
    c->pending_print->reset();
    if (!pending) return;
    auto m = c->m;
    // The job gets its own copy of the record and no longer depends on `pending_print`, which the
    // next published order fills again.
    m->background.run([m, pending = *pending] { return show_order_voucher(m, pending); });
}

// The labels are functions, so the cart's count follows `line_count`: with three lines the second
// button reads "Carrito (3)". The highlighted button comes from `visible_panel` itself, so it
// stays right when `show_cart` changes the panel.
Node Switcher(PosHomeModelPtr m) {
    auto tab_button = [m](MobileTab tab, toolkit::Fn<std::string()> label) {
        return button(attr("type", "button"), cls("flex-1 py-2 rounded-lg text-sm font-medium"),
                      class_if("bg-indigo-600", [m, tab] { return m->visible_panel.get() == tab; }),
                      class_if("text-white", [m, tab] { return m->visible_panel.get() == tab; }),
                      class_if("bg-white", [m, tab] { return m->visible_panel.get() != tab; }),
                      on("click", [m, tab] { m->visible_panel.set(tab); }), std::move(label));
    };
    return div(cls("flex gap-2 px-3 pt-3"),
               tab_button(MobileTab::Products, [] { return std::string("Productos"); }),
               tab_button(MobileTab::Cart, [m] { return fmt::format("Carrito ({})", m->line_count.get()); }));
}

Node ProductsPanel(PosHomeModelPtr m) {
    return section(cls("flex-1 min-h-0 flex flex-col gap-2 p-3"), SearchBar(m, false), WarehouseLine(m),
                   Banners(m), div(cls("flex-1 min-h-0 overflow-y-auto"), CatalogueArea(m, true)),
                   kit::Button({.label =
                                    [m] {
                                        // An empty cart shows the bare label; otherwise the total
                                        // comes first and the number of lines in brackets, not the
                                        // number of units.
                                        if (m->cart_empty.get()) return std::string("Ver carrito");
                                        return fmt::format("Ver carrito · {} ({})",
                                                           format_cop_columbia(m->total.get()),
                                                           m->line_count.get());
                                    },
                                .on_click = [m] { show_cart(m); },
                                .large = true,
                                .name = "ver-carrito"}));
}

// The checkout column receives its props by position, so this list must keep the order in which
// the column declares them.
Node CartPanel(CompactPtr c) {
    auto m = c->m;
    using components::pos::android::cart_checkout_column_android::CartCheckoutColumnAndroid;
    return section(cls("flex-1 min-h-0 flex flex-col"), SearchBar(m, true), div(cls("px-3 pt-2"), Banners(m)),
                   CartCheckoutColumnAndroid({
                       m->primary.customer_required_alert,
                       m->primary.alert_generation,
                       m->primary.processing,
                       m->primary.message,
                       [m] { return m->order_mode.get(); },
                       [m] { return m->total.get(); },
                       [m] { return m->can_checkout.get(); },
                       [c] {
                           // A true answer opens the publish question, and the order goes out from
                           // `publish` once the cashier confirms. On false, nothing more is opened
                           // here.
                           if (run_primary(c->m, true)) c->publish_confirm_open.set(true);
                       },
                       [m] { return m->layaway_allowed.get(); },
                       [m] { return m->cart_empty.get(); },
                       [m] { open_layaway(m); },
                       m->screen,
                   }));
}

// The publish and print questions follow one another: confirming the first calls `publish`, whose
// callback opens the second.
Node Confirmations(CompactPtr c) {
    auto m = c->m;
    return Node::fragment({
        ConfirmActionModal({
            [c] { return c->publish_confirm_open.get(); },
            [] { return std::string("Confirmar publicación"); },
            [m] {
                // Total and line count are tracked, so the text follows the cart; the customer's
                // label is read untracked, so a change of customer alone does not rebuild it.
                return fmt::format(
                    "¿Publicar orden por {} con {} producto(s) y cliente «{}»?",
                    format_cop_columbia(m->total.get()), m->line_count.get(),
                    toolkit::reactive::untrack([&] { return pos_actions::active_customer_label(m->ctx); }));
            },
            [] { return std::string("Publicar orden"); },
            [] { return std::string("Cancelar"); },
            [] { return false; },
            [c] { publish(c); },
            [c] { c->publish_confirm_open.set(false); },
        }),
        ConfirmActionModal({
            [c] { return c->print_confirm_open.get(); },
            [] { return std::string("Imprimir orden"); },
            [] { return std::string("¿Imprimir comprobante de orden? (No es factura electrónica.)"); },
            [] { return std::string("Imprimir"); },
            [] { return std::string("No"); },
            [] { return false; },
            [c] { print_order(c); },
            [c] {
                // Declining drops the kept order as well, so either answer leaves `pending_print`
                // empty.
                c->print_confirm_open.set(false);
                c->pending_print->reset();
            },
        }),
        StockConfirmation(m, true),
    });
}

}  // namespace

// Creates the state first and then the model inside it, because the panels and dialogs built below
// capture both. The confirmations and dialogs stand outside the panel switch, so changing panels
// does not take them away.
Node PosHomeAndroidPage() {
    auto c = std::make_shared<Compact>();
    c->m = make_pos_home_model(state::app_state::expect_pos_context());
    auto m = c->m;
    mount_pos_home(m);
    // Raises `focus_nonce` on arriving at the cart, not while staying there: from Products to Cart
    // a nonce of 4 becomes 5, and a rerun with the cart still showing leaves it at 5. `was` is
    // shared so its value lasts from one run to the next.
    toolkit::reactive::create_effect([m, was = std::make_shared<bool>(false)] {
        bool cart = m->visible_panel.get() == MobileTab::Cart;
        // Untracked, so the effect depends on the visible panel and not on the nonce it writes
        // itself.
        if (cart && !*was)
            toolkit::reactive::untrack([&] { m->focus_nonce.set(m->focus_nonce.get_untracked() + 1); });
        *was = cart;
    });
    return div(cls("h-full min-h-0 flex flex-col bg-slate-100"), screen_header(m),
               components::pos::shift_info_chip_compact::ShiftInfoChipCompact(), Switcher(m),
               show([m] { return m->visible_panel.get() == MobileTab::Products; },
                    [m] { return ProductsPanel(m); }, [c] { return CartPanel(c); }),
               Confirmations(c), ScreenDialogs(m), WarehousePicker(m));
}

}  // namespace quillmark_ui::ui::pages::android::pos_home_android

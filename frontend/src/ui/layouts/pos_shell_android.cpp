// The compact page shell for narrow windows: a small header, the routed page, a bottom bar
// of the cashier's main entries and the "Más opciones" sheet with everything else.
#include <string>

#include "application/services.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/app_version_label.hpp"
#include "ui/components/nav_link.hpp"
#include "ui/components/pos/connectivity_bar.hpp"
#include "ui/components/pos/receipt_modal.hpp"
#include "ui/layouts/pos_shell.hpp"
#include "ui/layouts/shell_parts.hpp"
#include "ui/layouts/shell_startup.hpp"

namespace quillmark_ui::ui::layouts {

using namespace toolkit::dom;
using toolkit::reactive::Signal;
namespace parts = shell_parts;

namespace {
// An exact match with one extra spelling: for route "/pos" the path "/pos/" counts as well. A
// longer path does not light its parent, so "/orders/5" leaves "/orders" unlit.
bool is_current(const std::string& route, const std::string& path) {
    return path == route || (route == "/pos" && path == "/pos/");
}

// One link of the bottom bar. `current` goes to class_if as a function, not as a computed bool, so
// the highlight follows the path signal after a navigation. The slate text class uses the negated
// test, which keeps two text colours from being set together.
Node bottom_entry(const char* icon, const char* label, std::string route) {
    auto path = toolkit::router::current_path();
    auto current = [path, route] { return is_current(route, path.get()); };
    return a(attr("href", route),
             cls("pos-touch-target flex flex-1 flex-col items-center justify-center gap-0.5 rounded-lg py-1 "
                 "text-xs font-medium"),
             class_if("text-indigo-700", current), class_if("bg-indigo-50", current),
             class_if("text-slate-600", [current] { return !current(); }), components::on_navigate(route),
             span(cls("text-lg leading-none"), attr("aria-hidden", "true"), icon), span(label));
}

// False without a session. With one, either permission is enough: a cashier with credit but no
// partial payments still gets the pending-payments entry. The session is read with get(), so a
// reactive caller runs again when the cashier changes.
bool allows_pending(const state::app_state::PosContext& ctx) {
    auto s = ctx.session.cashier().get();
    return s && (s->allows_partial_payments || s->allows_credit_payments);
}
// False without a session too, so a shell that has no cashier yet shows the sales entries rather
// than the expense ones.
bool expense_only(const state::app_state::PosContext& ctx) {
    auto s = ctx.session.cashier().get();
    return s && s->is_cajero_gasto();
}

// header_bar: the name, the cashier and warehouse, and the menu button.
Node header_bar(state::app_state::PosContext ctx, Signal<bool> menu_open) {
    // The cashier and warehouse are passed as lambdas, so those two texts follow the session and
    // the cart while the rest stays as built. The menu button reads the flag with get_untracked(),
    // since a click handler needs the current value and no subscription.
    return header(
        cls("print:hidden flex shrink-0 items-center justify-between gap-2 border-b border-slate-200 "
            "bg-white px-3 py-2"),
        div(cls("flex min-w-0 items-center gap-2"),
            img(attr("src", "/public/logo.png"), attr("alt", "Velmora POS"), attr("width", "32"),
                attr("height", "32"), cls("rounded-lg shrink-0")),
            span(cls("truncate font-bold text-slate-900"), "Velmora POS"), components::AppVersionLabel()),
        div(cls("flex min-w-0 items-center gap-2"),
            div(cls("min-w-0 text-right leading-tight"),
                div(cls("truncate text-sm font-semibold text-slate-900"),
                    [ctx] { return parts::cashier_name(ctx); }),
                div(cls("truncate text-xs text-slate-500"), attr("title", "Bodega activa"),
                    [ctx] { return "Bodega: " + parts::warehouse_label(ctx); })),
            button(attr("type", "button"), attr("aria-label", "Menú"),
                   cls("pos-touch-target rounded-lg border border-slate-200 px-3 text-lg leading-none "
                       "text-slate-700"),
                   on("click", [menu_open] { menu_open.set(!menu_open.get_untracked()); }), "☰")));
}

// more_sheet: "Más opciones", the entries the bottom bar has no room for.
Node more_sheet(state::app_state::PosContext ctx, Signal<bool> menu_open, Signal<std::size_t> pending,
                toolkit::Fn<void()> open_logo, toolkit::Fn<void()> leave) {
    auto close_menu = [menu_open] { menu_open.set(false); };
    return show(
        [menu_open] { return menu_open.get(); },
        [ctx, pending, close_menu, open_logo, leave] {
            auto row = std::string(parts::menu_row_class) + " text-slate-700 hover:bg-slate-100";
            // A click on the outer div closes the sheet. The inner panel stops its clicks from
            // bubbling up to that handler; without this, a tap on the title would close it. The
            // links therefore hand close_menu to on_navigate, as their clicks do not reach the
            // backdrop.
            return div(
                cls("fixed inset-0 z-40 flex flex-col justify-end bg-slate-900/50"), on("click", close_menu),
                div(cls("safe-pb max-h-[75vh] overflow-y-auto rounded-t-2xl bg-white shadow-2xl"),
                    attr("role", "dialog"), attr("aria-label", "Más opciones"),
                    on("click", [](Event& e) { e.stop_propagation(); }),
                    div(cls("p-3"),
                        h2(cls("px-3 pb-2 pt-1 text-base font-bold text-slate-900"), "Más opciones"),
                        show([ctx] { return !expense_only(ctx); },
                             [row, close_menu] {
                                 return a(attr("href", "/report"), cls(row),
                                          components::on_navigate("/report", close_menu),
                                          span(attr("aria-hidden", "true"), "📊"), span("Reporte / cierre"));
                             }),
                        show([ctx] { return allows_pending(ctx); },
                             [row, pending, close_menu] {
                                 return a(attr("href", "/pending-payments"), cls(row),
                                          components::on_navigate("/pending-payments", close_menu),
                                          span(attr("aria-hidden", "true"), "💳"), span([pending] {
                                              // Read inside the text function, so the number
                                              // changes in place when the counting loop writes it:
                                              // 3 gives "Pagos pendientes (3)". Before the first
                                              // write it shows 0.
                                              return "Pagos pendientes (" + std::to_string(pending.get()) +
                                                     ")";
                                          }));
                             }),
                        parts::SectionLinks(ctx, close_menu), hr(cls("my-2 border-slate-200")),
                        div(cls("px-3 py-1"), components::AppVersionLabel("")),
                        button(attr("type", "button"), cls(row), on("click", open_logo), "Logo empresa"),
                        button(attr("type", "button"),
                               cls(std::string(parts::menu_row_class) + " text-rose-700 hover:bg-rose-50"),
                               on("click", leave), "Salir sin cerrar"))));
        });
}

// bottom_bar: the cashier's main entries and "Más".
Node bottom_bar(state::app_state::PosContext ctx, Signal<bool> menu_open) {
    // The entries sit in a dynamic block that is rebuilt when the cashier changes; the "Más"
    // button is outside it and stays.
    return nav(
        cls("print:hidden flex shrink-0 gap-1 border-t border-slate-200 bg-white px-1 py-1"),
        attr("aria-label", "Navegación"), dynamic([ctx] {
            if (expense_only(ctx)) {
                // expense_only has just returned true, which needs a session, so `s` is
                // dereferenced below without a test.
                auto s = ctx.session.cashier().get();
                return Node::fragment(
                    {bottom_entry("🧾", "Gastos", "/expenses"),
                     s->can_adjust_inventory() ? bottom_entry("📦", "Ajuste", "/inventory-adjust") : Node()});
            }
            // Here the session may be absent. "Ventas" is shown regardless, and testing `s` first
            // keeps the order permission from being read through null. An empty Node stands in for
            // an entry that is not offered.
            auto s = ctx.session.cashier().get();
            bool orders = s && s->allow_order_payment_from_pos;
            return Node::fragment({bottom_entry("🛒", "Ventas", "/pos"),
                                   orders ? bottom_entry("📋", "Órdenes", "/orders") : Node()});
        }),
        button(
            attr("type", "button"),
            cls("pos-touch-target flex flex-1 flex-col items-center justify-center gap-0.5 rounded-lg py-1 "
                "text-xs font-medium text-slate-600"),
            on("click", [menu_open] { menu_open.set(true); }),
            span(cls("text-lg leading-none"), attr("aria-hidden", "true"), "☰"), span("Más")));
}

}  // namespace

// Creates the flags, runs start_shell and then builds the nodes, because start_shell needs the
// flags and the sheet needs the actions it returns. children() is called once, inside the
// scrolling area between the two bars.
Node PosShellAndroid(Children children) {
    auto ctx = state::app_state::expect_pos_context();
    auto shell = application::services::use_service<application::shell::Shell>();
    Signal<bool> menu_open{false};
    Signal<bool> logo_open{false};
    // Written by the counting loop and read by the sheet's label. It is held here, not in the
    // sheet, so the count goes on while the sheet is closed.
    Signal<std::size_t> pending{0};
    // Lambdas cannot capture structured bindings on clang 14: the actions are named apart.
    auto actions = start_shell(ctx, shell, menu_open, logo_open);
    auto open_logo = actions.open_logo;
    auto leave = actions.leave;
    // The count belongs to this shell: it stops when the shell goes.
    toolkit::async::spawn_scoped([ctx, shell, pending] {
        return application::shell_startup::run_pending_count_loop(ctx, shell, pending);
    });

    // The bars and the sheet are made before the notice and the dialogs.
    auto head = header_bar(ctx, menu_open);
    // C++ leaves the order in which a call's arguments are evaluated unspecified, so the header,
    // sheet and bottom bar are separate statements. Written inside the div call below, they could
    // be created after the dialogs.
    auto sheet = more_sheet(ctx, menu_open, pending, open_logo, leave);
    auto bottom = bottom_bar(ctx, menu_open);

    // The safe-area paddings sit on wrappers so they add to the bars' own spacing.
    return div(cls("flex h-full min-h-0 flex-col"), attr("data-shell", "compact"),
               components::pos::connectivity_bar::ConnectivityBar(),
               div(cls("safe-pt shrink-0 bg-white print:hidden"), std::move(head)), std::move(sheet),
               parts::LogoDialog(ctx, logo_open), components::pos::receipt_modal::ReceiptModal(),
               main_(cls("min-h-0 flex-1 overflow-auto"), children()),
               div(cls("safe-pb shrink-0 bg-white print:hidden"), std::move(bottom)));
}

}  // namespace quillmark_ui::ui::layouts

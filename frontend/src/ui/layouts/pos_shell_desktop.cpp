// The desktop page shell: header with the cashier and warehouse, the section sidebar, the
// routed page, and on narrower windows a menu and a bottom bar instead of the header's
// buttons.
#include <string>
#include <vector>

#include "application/services.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/app_version_label.hpp"
#include "ui/components/nav_link.hpp"
#include "ui/components/pos/connectivity_bar.hpp"
#include "ui/components/pos/pos_sidebar.hpp"
#include "ui/components/pos/receipt_modal.hpp"
#include "ui/components/pos/sections.hpp"
#include "ui/layouts/pos_shell.hpp"
#include "ui/layouts/shell_parts.hpp"
#include "ui/layouts/shell_startup.hpp"

namespace quillmark_ui::ui::layouts {

using namespace toolkit::dom;
using toolkit::reactive::Signal;
namespace parts = shell_parts;
namespace sections = components::pos::sections;

namespace {
using Refresh = toolkit::async::Action<bool>;

// Given to section_icon by the refresh button, in the place where the section links give their own
// def.icon.
constexpr std::string_view refresh_icon = "M21 12a9 9 0 1 1-2.6-6.4M21 4v5h-5";

// Data runs from session to routes to links: the memo lists the routes this cashier may see,
// for_each makes a link for each route, and the link looks its section up again by that route.
Node bottom_bar(state::app_state::PosContext ctx) {
    auto path = toolkit::router::current_path();
    // Recomputed when the cashier changes. An absent session is passed on as it is, so
    // visible_sections decides what is shown before anyone is signed in.
    auto visible = toolkit::reactive::create_memo([ctx] {
        std::vector<std::string> routes;
        for (const auto& s : sections::visible_sections(ctx.session.cashier().get()))
            routes.emplace_back(s.route);
        return routes;
    });
    // The route is both the item and its key in for_each, so the routes in the list have to be
    // distinct.
    return nav(
        cls("flex shrink-0 gap-1 overflow-x-auto border-t border-slate-200 "
            "bg-white px-1 py-1"),
        attr("aria-label", "Secciones"),
        for_each([visible] { return visible.get(); }, [](const std::string& route) { return route; },
                 [path](const std::string& route) {
                     // The scan has no break, so if two table entries shared a route the last one
                     // would be used. A route that is not in the table would leave `def` at its
                     // default values.
                     sections::SectionDef def{};
                     for (const auto& s : sections::section_table())
                         if (s.route == route) def = s;
                     // is_current_section decides from the whole definition, so the rule for what
                     // counts as current is not repeated here. `def` is captured by value because
                     // it is a local of the row function, while this test runs again on later path
                     // changes.
                     auto current = [path, def] { return sections::is_current_section(def, path.get()); };
                     return a(attr("href", route),
                              cls("flex min-w-[4.5rem] flex-col items-center gap-0.5 rounded-lg px-2 py-1 "
                                  "text-[10px] font-medium leading-tight text-center"),
                              class_if("text-indigo-700", current), class_if("bg-indigo-50", current),
                              class_if("text-slate-600", [current] { return !current(); }),
                              components::on_navigate(route), sections::section_icon(def.icon, "w-5 h-5"),
                              span(std::string(def.label)));
                 }));
}

// header_bar: the name, the refresh button, the cashier and warehouse, and the entries that
// move to the menu on narrower windows.
Node header_bar(state::app_state::PosContext ctx, Refresh refreshing, Signal<bool> menu_open,
                toolkit::Fn<void()> open_logo, toolkit::Fn<void()> leave) {
    // pending() drives both the disabled state and the spinning icon, so they start and end
    // together. The group with the logo, report and exit buttons appears from the lg width up, and
    // the menu button is hidden from that same width, so one of the two is on screen and the exit
    // action stays reachable.
    return header(
        cls("print:hidden flex shrink-0 items-center justify-between gap-3 border-b border-slate-200 "
            "bg-white px-3 py-2 sm:px-4"),
        div(cls("flex min-w-0 items-center gap-2"),
            img(attr("src", "/public/logo.png"), attr("alt", "Velmora POS"), attr("width", "36"),
                attr("height", "36"), cls("rounded-lg shrink-0")),
            span(cls("truncate font-bold text-slate-900"), "Velmora POS"),
            span(cls("rounded-md bg-indigo-100 px-1.5 py-0.5 text-xs font-semibold text-indigo-700"), "Caja"),
            components::AppVersionLabel("hidden sm:inline ml-1")),
        div(cls("flex min-w-0 items-center gap-2 sm:gap-3"),
            button(attr("type", "button"), attr("title", "Actualizar productos, cuentas y configuración"),
                   attr("aria-label", "Actualizar productos, cuentas y configuración"),
                   cls("rounded-lg p-2 text-slate-600 hover:bg-slate-100 disabled:opacity-50"),
                   prop("disabled", [refreshing] { return refreshing.pending(); }),
                   on("click", [refreshing] { refreshing.run(); }),
                   span(cls("block"), class_if("animate-spin", [refreshing] { return refreshing.pending(); }),
                        sections::section_icon(refresh_icon, "w-5 h-5"))),
            span(cls("truncate text-sm text-slate-700"), attr("title", "Cajero activo"), "Cajero: ",
                 strong(cls("font-semibold text-slate-900"), [ctx] { return parts::cashier_name(ctx); })),
            span(cls("hidden md:inline truncate text-sm text-slate-700"), attr("title", "Bodega activa"),
                 "Bodega: ",
                 strong(cls("font-semibold text-slate-900"), [ctx] { return parts::warehouse_label(ctx); })),
            div(cls("hidden lg:flex items-center gap-2"),
                button(attr("type", "button"), cls(parts::header_button_class), on("click", open_logo),
                       "Logo empresa"),
                button(attr("type", "button"), cls(parts::header_button_class),
                       on("click", [] { toolkit::router::navigate("/report"); }), "Ver reporte / cierre"),
                button(attr("type", "button"),
                       cls("rounded-lg bg-rose-600 px-3 py-1.5 text-sm font-semibold text-white "
                           "hover:bg-rose-700"),
                       on("click", leave), "Salir sin cerrar")),
            button(attr("type", "button"), attr("aria-label", "Menú"),
                   cls("lg:hidden rounded-lg border border-slate-200 px-3 py-1.5 text-lg leading-none "
                       "text-slate-700"),
                   on("click", [menu_open] { menu_open.set(!menu_open.get_untracked()); }), "☰")));
}

// overflow_menu: the sections and the shared entries, for windows without the header's buttons.
Node overflow_menu(state::app_state::PosContext ctx, Signal<bool> menu_open, toolkit::Fn<void()> open_logo,
                   toolkit::Fn<void()> leave) {
    // `menu_open` decides whether the menu exists, the lg:hidden class whether it can be seen.
    // Widening the window past lg hides an open menu without changing the flag, so narrowing it
    // again brings the menu back.
    return show(
        [menu_open] { return menu_open.get(); },
        [ctx, menu_open, open_logo, leave] {
            // The full-screen div has no colour of its own; it catches clicks outside the panel
            // and closes the menu. The panel stops its clicks from bubbling there, which is why
            // SectionLinks is given its own closing callback.
            return div(
                cls("lg:hidden fixed inset-0 z-40"), on("click", [menu_open] { menu_open.set(false); }),
                div(cls("absolute right-2 top-14 w-64 max-h-[80vh] overflow-y-auto rounded-xl border "
                        "border-slate-200 "
                        "bg-white p-2 shadow-xl"),
                    on("click", [](Event& e) { e.stop_propagation(); }),
                    parts::SectionLinks(ctx, [menu_open] { menu_open.set(false); }),
                    hr(cls("my-2 border-slate-200")), div(cls("px-3 py-1"), components::AppVersionLabel("")),
                    button(attr("type", "button"),
                           cls(std::string(parts::menu_row_class) + " text-slate-700 hover:bg-slate-100"),
                           on("click", open_logo), "Logo empresa"),
                    button(attr("type", "button"),
                           cls(std::string(parts::menu_row_class) + " text-rose-700 hover:bg-rose-50"),
                           on("click", leave), "Salir sin cerrar")));
        });
}

}  // namespace

// Follows the same order as the compact shell: context, service, flags, start_shell, then the
// nodes. It adds a refresh action, which has to exist before the header that runs it and shows its
// progress.
Node PosShellDesktop(Children children) {
    auto ctx = state::app_state::expect_pos_context();
    auto shell = application::services::use_service<application::shell::Shell>();
    // The two flags join parts that do not know each other. The header's button toggles menu_open
    // and the overflow menu reads and clears it; LogoDialog shows while logo_open is true.
    // start_shell receives both.
    Signal<bool> menu_open{false};
    Signal<bool> logo_open{false};
    // Lambdas cannot capture structured bindings on clang 14: the actions are named apart.
    auto actions = start_shell(ctx, shell, menu_open, logo_open);
    auto open_logo = actions.open_logo;
    auto leave = actions.leave;

    // A press while a refresh runs is ignored.
    auto refreshing = toolkit::async::action(
        [ctx, shell] { return application::shell_startup::refresh_catalog(ctx, shell); });
    // The header and menu are made before the div call to fix their order. The sidebar, dialogs
    // and bottom bar are built as arguments of that call, so their order among themselves is
    // unspecified and they must not depend on it.
    auto head = header_bar(ctx, refreshing, menu_open, open_logo, leave);
    auto menu = overflow_menu(ctx, menu_open, open_logo, leave);

    // The middle row takes the height the bars leave. Its min-h-0 lets it shrink below its
    // content's height; without it a long page could push the bottom bar out of view instead of
    // scrolling inside main.
    return div(cls("flex h-full min-h-0 flex-col"), attr("data-shell", "desktop"),
               components::pos::connectivity_bar::ConnectivityBar(),
               div(cls("safe-pt shrink-0 bg-white print:hidden"), std::move(head)), std::move(menu),
               parts::LogoDialog(ctx, logo_open), components::pos::receipt_modal::ReceiptModal(),
               div(cls("flex min-h-0 flex-1"), components::pos::PosSidebar(),
                   main_(cls("min-w-0 flex-1 min-h-0 overflow-auto"), children())),
               div(cls("lg:hidden print:hidden safe-pb shrink-0 bg-white"), bottom_bar(ctx)));
}

}  // namespace quillmark_ui::ui::layouts

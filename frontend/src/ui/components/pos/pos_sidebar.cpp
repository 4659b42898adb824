/*
 * Turns the sections the signed-in cashier may see into a keyed list of links. A memo reduces them
 * to routes, the list makes one link for each route, and each link finds its definition in the
 * section table and follows the current path for its colours. The POS context must be in place
 * before PosSidebar is called.
 */
#include "ui/components/pos/pos_sidebar.hpp"

#include <string>

#include "state/app_state.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/nav_link.hpp"
#include "ui/components/pos/sections.hpp"

namespace quillmark_ui::ui::components::pos {

using namespace toolkit::dom;
using sections::SectionDef;

Node PosSidebar() {
    auto ctx = state::app_state::expect_pos_context();
    auto path = toolkit::router::current_path();
    // Reads the cashier signal, so a change of cashier works the routes out again. A route is a
    // plain string that serves as both list item and key.
    auto visible = toolkit::reactive::create_memo([ctx] {
        std::vector<std::string> routes;
        for (const auto& s : sections::visible_sections(ctx.session.cashier().get()))
            routes.emplace_back(s.route);
        return routes;
    });
    return nav(
        cls("hidden sm:flex print:hidden flex-col gap-1 w-20 shrink-0 border-r border-slate-200 bg-white "
            "p-1.5 overflow-y-auto"),
        attr("aria-label", "Secciones"),
        for_each([visible] { return visible.get(); }, [](const std::string& route) { return route; },
                 [path](const std::string& route) {
                     const SectionDef* section = nullptr;
                     for (const auto& s : sections::section_table())
                         if (s.route == route) section = &s;
                     // A route with no entry in the table yields an empty node instead of a link.
                     if (!section) return Node();
                     // The link's closures outlive this call, so they hold their own copy of the
                     // definition and not the pointer.
                     SectionDef def = *section;
                     auto current = [path, def] { return sections::is_current_section(def, path.get()); };
                     // The white and grey text classes exclude each other: with both present, the
                     // stylesheet's order would decide the colour.
                     return a(attr("href", route), attr("title", std::string(def.label)),
                              cls("flex flex-col items-center justify-center gap-1 rounded-xl px-1 py-2 "
                                  "text-[10px] leading-tight text-center font-medium transition"),
                              class_if("bg-indigo-600", current), class_if("text-white", current),
                              class_if("text-slate-600", [current] { return !current(); }),
                              class_if("hover:bg-slate-100", [current] { return !current(); }),
                              on_navigate(route), sections::section_icon(def.icon, "w-5 h-5"),
                              span(std::string(def.label)));
                 }));
}

}  // namespace quillmark_ui::ui::components::pos

/*
 * Turns the session, tenant and cart signals of a PosContext into texts and nodes. The two text
 * helpers read the signals at the moment of the call, so a caller that wants live text wraps them
 * in a lambda, as both shells do. LogoDialog and SectionLinks do that wrapping themselves and
 * update on their own. The caller owns the dialog's open flag; the dialog reads it and sets it to
 * false.
 */
#include "ui/layouts/shell_parts.hpp"

#include <string>
#include <vector>

#include "core/text.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/nav_link.hpp"
#include "ui/components/pos/sections.hpp"

namespace quillmark_ui::ui::layouts::shell_parts {

using namespace toolkit::dom;
namespace sections = components::pos::sections;

namespace {
// Tries the embedded logo first, then the URL. A value of only blanks counts as absent:
// logo_base64 "  " with logo_url "/l.png" gives "/l.png". The chosen value is returned untrimmed.
std::optional<std::string> tenant_logo(const state::app_state::PosContext& ctx) {
    auto info = ctx.session.tenant_info().get();
    if (!info) return std::nullopt;
    for (const auto& logo : {info->logo_base64, info->logo_url})
        if (logo && !core::text::trim(*logo).empty()) return logo;
    return std::nullopt;
}
}  // namespace

std::string cashier_name(const state::app_state::PosContext& ctx) {
    auto session = ctx.session.cashier().get();
    return session ? session->display_name : std::string("—");
}

// Without a session it returns before the cart is read. With one, the dash also covers a warehouse
// for which the session has no label.
std::string warehouse_label(const state::app_state::PosContext& ctx) {
    auto session = ctx.session.cashier().get();
    if (!session) return "—";
    return session->warehouse_display_label(ctx.till.cart.get().selected_warehouse_id).value_or("—");
}

Node LogoDialog(state::app_state::PosContext ctx, toolkit::reactive::Signal<bool> open) {
    return show(
        [open] { return open.get(); },
        [ctx, open] {
            return div(
                cls("fixed inset-0 z-50 flex items-center justify-center bg-slate-900/50 p-4"),
                on("click", [open] { open.set(false); }),
                div(cls("w-full max-w-sm rounded-2xl bg-white p-6 shadow-xl space-y-4"),
                    attr("role", "dialog"), attr("aria-modal", "true"),
                    on("click", [](Event& e) { e.stop_propagation(); }),
                    h2(cls("text-lg font-bold text-slate-900"), "Logo de empresa"), dynamic([ctx] {
                        // The value goes into src unchanged, so an embedded logo has to be a
                        // complete data URL, not bare base64 text.
                        if (auto logo = tenant_logo(ctx))
                            return img(attr("src", *logo), attr("alt", "Logo empresa"),
                                       cls("mx-auto max-h-40 max-w-full object-contain"));
                        return p(cls("text-sm text-slate-500"), "Sin logo configurado.");
                    }),
                    div(cls("flex justify-end"),
                        button(attr("type", "button"),
                               cls("rounded-lg bg-slate-900 px-4 py-2 text-sm font-semibold text-white"),
                               on("click", [open] { open.set(false); }), "Cerrar"))));
        });
}

// The same session-to-routes-to-links path as the desktop bottom bar, laid out as rows.
// `on_choose` lets the menu around the rows close itself.
Node SectionLinks(state::app_state::PosContext ctx, toolkit::Fn<void()> on_choose) {
    auto path = toolkit::router::current_path();
    auto visible = toolkit::reactive::create_memo([ctx] {
        std::vector<std::string> routes;
        for (const auto& s : sections::visible_sections(ctx.session.cashier().get()))
            routes.emplace_back(s.route);
        return routes;
    });
    return div(cls("flex flex-col gap-0.5"),
               for_each([visible] { return visible.get(); }, [](const std::string& route) { return route; },
                        [path, on_choose](const std::string& route) {
                            // Starts from defaults and takes the matching table entry; a route
                            // without one would give a row with the default icon and label.
                            sections::SectionDef def{};
                            for (const auto& s : sections::section_table())
                                if (s.route == route) def = s;
                            auto current = [path, def] {
                                return sections::is_current_section(def, path.get());
                            };
                            return a(attr("href", route), cls(menu_row_class),
                                     class_if("bg-indigo-50", current), class_if("text-indigo-700", current),
                                     class_if("text-slate-700", [current] { return !current(); }),
                                     class_if("hover:bg-slate-100", [current] { return !current(); }),
                                     components::on_navigate(route, on_choose),
                                     sections::section_icon(def.icon, "w-5 h-5 shrink-0"),
                                     span(std::string(def.label)));
                        }));
}

}  // namespace quillmark_ui::ui::layouts::shell_parts

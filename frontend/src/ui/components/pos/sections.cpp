/*
 * Decides which navigation sections a cashier sees, which one is current and how its icon is
 * drawn. A fixed table sets the order, and visible_sections filters it through is_section_visible,
 * so a menu and a check on a single section give the same answer. The rules match on route text,
 * not on table position: rows can be reordered freely, but a renamed route must be renamed in the
 * rules too.
 */
#include "ui/components/pos/sections.hpp"

#include <string>

#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::components::pos::sections {

using namespace toolkit::dom;

namespace {
// Drawings: stroked 24 × 24 outlines; orders and shift invoices share one, and so do the
// inventory adjustment and layaways.
constexpr std::string_view icon_cart =
    "M3 3h2l2.4 12.2a1 1 0 0 0 1 .8h9.7a1 1 0 0 0 1-.8L21 7H6M9 20h.01M18 20h.01";
constexpr std::string_view icon_return = "M9 14 4 9l5-5M4 9h11a5 5 0 0 1 0 10h-3";
constexpr std::string_view icon_document = "M7 3h7l5 5v13H7zM14 3v5h5M10 13h6M10 17h6";
// The "h.01" strokes are too short to show as lines; the round caps set in section_icon turn them
// into dots, here the three bullets.
constexpr std::string_view icon_list = "M8 6h13M8 12h13M8 18h13M3 6h.01M3 12h.01M3 18h.01";
constexpr std::string_view icon_wallet = "M3 7h18v12H3zM3 7l3-4h12l3 4M16 13h2";
constexpr std::string_view icon_cash = "M2 7h20v10H2zM12 9a3 3 0 1 0 0 6 3 3 0 0 0 0-6M6 12h.01M18 12h.01";
constexpr std::string_view icon_box = "M21 8 12 3 3 8v8l9 5 9-5zM3 8l9 5 9-5M12 13v8";
constexpr std::string_view icon_sliders =
    "M4 21v-7M4 10V3M12 21v-9M12 8V3M20 21v-5M20 12V3M1 14h6M9 8h6M17 16h6";
constexpr std::string_view icon_clock = "M12 7v5l3 2M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18";
constexpr std::string_view icon_chart = "M4 20V10M10 20V4M16 20v-7M22 20H2";
constexpr std::string_view icon_history = "M3 12a9 9 0 1 0 3-6.7L3 8M3 3v5h5M12 8v4l3 2";
}  // namespace

const std::vector<SectionDef>& section_table() {
    // Built once, on first use. The views in it point at string literals and constants, so copied
    // rows stay valid for the life of the program.
    static const std::vector<SectionDef> table = {
        {"Ventas", "/pos", icon_cart, std::nullopt},
        {"Devoluciones", "/returns", icon_return, std::nullopt},
        {"Órdenes", "/orders", icon_document, std::nullopt},
        {"Ventas del turno", "/shift/sales", icon_list, std::nullopt},
        {"Gastos", "/expenses", icon_wallet, std::nullopt},
        {"Cobros", "/receipts", icon_cash, std::nullopt},
        {"Ajuste inv.", "/inventory-adjust", icon_box, std::nullopt},
        {"Ajuste admin", "/inventory-adjust-admin", icon_sliders, std::nullopt},
        {"Facturas del turno", "/shift/invoices", icon_document, std::nullopt},
        {"Pendientes", "/pending-payments", icon_clock, std::nullopt},
        {"Apartados", "/layaways", icon_box, std::nullopt},
        {"Reporte / cierre", "/report", icon_chart, std::nullopt},
        {"Historial cierres", "/shift/history", icon_history, std::nullopt},
    };
    return table;
}

bool is_section_visible(const SectionDef& section,
                        const std::optional<domain::auth::PosCashierIdentity>& session) {
    if (!session) return false;
    const auto& s = *session;
    const std::string_view route = section.route;
    // This kind of cashier gets a closed list: expenses and inventory adjustment, each still
    // subject to its own right. Other routes, even "/pos", are refused before the general rules
    // are reached.
    if (s.is_cajero_gasto()) {
        if (route == "/expenses") return s.can_manage_expenses();
        if (route == "/inventory-adjust") return s.can_adjust_inventory();
        return false;
    }
    // Open by default: a route with no branch below, such as "/returns" or "/receipts", stays
    // visible to other cashiers. A new restricted section needs its own branch or a
    // required_permission.
    bool allowed = true;
    if (route == "/orders")
        allowed = s.allow_order_payment_from_pos;
    else if (route == "/pending-payments")
        allowed = s.allows_partial_payments || s.allows_credit_payments;
    else if (route == "/layaways")
        allowed = s.allows_layaway;
    else if (route == "/expenses")
        allowed = s.can_manage_expenses();
    else if (route == "/inventory-adjust")
        allowed = s.can_adjust_inventory();
    else if (route == "/inventory-adjust-admin")
        allowed = s.can_adjust_inventory_admin();
    if (!allowed) return false;
    // The permission comes on top of the route rule and can't override a refusal. The rows of the
    // table carry none, so for them the check ends here.
    if (!section.required_permission) return true;
    for (const auto& p : s.permissions)
        if (p == *section.required_permission) return true;
    return false;
}

std::vector<SectionDef> visible_sections(const std::optional<domain::auth::PosCashierIdentity>& session) {
    std::vector<SectionDef> out;
    for (const auto& s : section_table())
        if (is_section_visible(s, session)) out.push_back(s);
    return out;
}

bool is_current_section(const SectionDef& section, std::string_view path) {
    // The match is exact apart from "/pos/": "/orders/" or a path below "/orders" doesn't mark
    // that section as current.
    return path == section.route || (section.route == "/pos" && path == "/pos/");
}

Node section_icon(std::string_view icon, const char* size_class) {
    // The stroke takes the surrounding text colour, so the icon follows its link's active or hover
    // style. It is hidden from screen readers, which leaves naming the section to the label.
    return svg(attr("viewBox", "0 0 24 24"), attr("fill", "none"), attr("stroke", "currentColor"),
               attr("stroke-width", "1.8"), attr("stroke-linecap", "round"), attr("stroke-linejoin", "round"),
               attr("aria-hidden", "true"), attr("class", size_class),
               svg_path(attr("d", std::string(icon))));
}

}  // namespace quillmark_ui::ui::components::pos::sections

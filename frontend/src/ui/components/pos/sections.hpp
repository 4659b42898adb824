// sections: the navigation sections of the program and who may see each; every navigation
// (the desktop sidebar, the shells' menus and bottom bars) lists them through here.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "domain/auth.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components::pos::sections {

// SectionDef: one section; `icon` is the path data of a 24 × 24 stroked drawing.
struct SectionDef {
    std::string_view label;
    std::string_view route;
    std::string_view icon;
    std::optional<std::string_view> required_permission;
};

// section_table: the thirteen sections in navigation order.
const std::vector<SectionDef>& section_table();

// is_section_visible: whether the signed-in cashier may use the section (never without one).
bool is_section_visible(const SectionDef& section,
                        const std::optional<domain::auth::PosCashierIdentity>& session);

// visible_sections: the visible rows of the table, in order.
std::vector<SectionDef> visible_sections(const std::optional<domain::auth::PosCashierIdentity>& session);

// is_current_section: the path is the section's route ("/pos/" also counts for "/pos").
bool is_current_section(const SectionDef& section, std::string_view path);

// section_icon: the section's drawing as an inline SVG element of `size_class`.
toolkit::dom::Node section_icon(std::string_view icon, const char* size_class);

}  // namespace quillmark_ui::ui::components::pos::sections

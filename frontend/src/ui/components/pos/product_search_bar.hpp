// product_search_bar: the search and scan field of the sale screen. It holds no rules: the
// caller owns the text, filters with it and decides what a submitted text (a scanned code
// ending in Enter or Tab) means.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "application/product_groups.hpp"
#include "core/uuid.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::product_search_bar {

using application::product_groups::PosProductGroup;

struct ProductSearchBarProps {
    toolkit::reactive::Signal<std::string> value;  // every keystroke is written here
    // autofocus: the field takes the focus once placed (after the last open dialog closes,
    // if one holds it).
    bool autofocus = false;
    // visually_hidden: off screen and one pixel wide, still focusable (a scanner types into
    // it); no icon, focus button or group filter.
    bool visually_hidden = false;
    // on_submit: with it, Enter and Tab submit the text and keep the focus in the field.
    toolkit::Fn<void(std::string)> on_submit = {};
    // focus_nonce: every change of the counter it reads puts the focus into the field.
    toolkit::Fn<std::uint64_t()> focus_nonce = {};
    toolkit::Fn<std::vector<PosProductGroup>()> product_groups = {};
    std::optional<toolkit::reactive::Signal<std::vector<core::Uuid>>> selected_group_ids = {};
};

toolkit::dom::Node ProductSearchBar(ProductSearchBarProps props);

}  // namespace quillmark_ui::ui::components::pos::product_search_bar

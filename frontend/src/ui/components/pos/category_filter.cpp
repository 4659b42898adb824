#include "ui/components/pos/category_filter.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::components::pos::category_filter {

using namespace toolkit::dom;
using core::Uuid;

namespace {

constexpr const char* idle_chip =
    "shrink-0 inline-flex items-center gap-2 px-3 py-1.5 rounded-full border text-sm font-medium "
    "whitespace-nowrap border-slate-300 bg-white text-slate-700 hover:bg-slate-50";
constexpr const char* active_chip =
    "shrink-0 inline-flex items-center gap-2 px-3 py-1.5 rounded-full border text-sm font-medium "
    "whitespace-nowrap border-indigo-600 bg-indigo-600 text-white";

std::string chip_class(bool active) {
    return active ? active_chip : idle_chip;
}
std::string pressed(bool active) {
    return active ? "true" : "false";
}

}  // namespace

std::vector<Uuid> toggle_group(std::vector<Uuid> selected, const Uuid& id) {
    auto at = std::find(selected.begin(), selected.end(), id);
    if (at != selected.end())
        selected.erase(at);
    else
        selected.push_back(id);
    return selected;
}

Node ProductGroupFilter(ProductGroupFilterProps props) {
    auto selected = props.selected;
    auto groups = props.groups;
    auto is_selected = [selected](const Uuid& id) {
        return selected.with(
            [&](const std::vector<Uuid>& ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
    };
    auto none_selected = [selected] { return selected.with([](const auto& ids) { return ids.empty(); }); };
    return div(
        cls("flex flex-nowrap gap-2 overflow-x-auto pb-1"), attr("role", "group"),
        attr("aria-label", "Grupos de productos"),
        button(attr("type", "button"), attr("class", [none_selected] { return chip_class(none_selected()); }),
               attr("aria-pressed", [none_selected] { return pressed(none_selected()); }),
               on("click", [selected] { selected.set({}); }), "Todos"),
        for_each(
            [groups] { return groups(); }, [](const PosProductGroup& g) { return g.id; },
            [selected, is_selected](const PosProductGroup& g) {
                // Name and colour are taken as plain values when the chip is built; only the class
                // and `aria-pressed` below are closures that follow the selection. A group without
                // a colour gets no dot.
                std::vector<Node> content;
                if (g.color)
                    content.push_back(span(cls("w-2.5 h-2.5 rounded-full shrink-0"),
                                           style("background-color", *g.color), attr("aria-hidden", "true")));
                content.push_back(span(g.name));
                return button(
                    attr("type", "button"),
                    attr("class", [is_selected, id = g.id] { return chip_class(is_selected(id)); }),
                    attr("aria-pressed", [is_selected, id = g.id] { return pressed(is_selected(id)); }),
                    on("click",
                       [selected, id = g.id] { selected.set(toggle_group(selected.get_untracked(), id)); }),
                    std::move(content));
            }));
}

}  // namespace quillmark_ui::ui::components::pos::category_filter

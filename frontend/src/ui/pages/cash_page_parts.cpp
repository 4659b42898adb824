#include "ui/pages/cash_page_parts.hpp"

#include <memory>
#include <utility>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/loading_overlay.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::pages::cash_page_parts {

using namespace toolkit::dom;

namespace {

const char* const icon_button_class =
    "inline-flex items-center justify-center w-8 h-8 rounded-lg border border-slate-200 text-slate-600 "
    "hover:bg-slate-100 no-underline";

Node icon(const char* path_d) {
    return svg(attr("viewBox", "0 0 24 24"), attr("fill", "none"), attr("stroke", "currentColor"),
               attr("stroke-width", "2"), attr("stroke-linecap", "round"), attr("stroke-linejoin", "round"),
               attr("aria-hidden", "true"), cls("w-4 h-4"), svg_path(attr("d", path_d)));
}

Node icon_button(const char* name, const char* path_d, toolkit::Fn<void()> fn) {
    return button(attr("type", "button"), attr("title", name), attr("aria-label", name),
                  cls(icon_button_class), on("click", std::move(fn)), icon(path_d));
}

}  // namespace

std::string or_dash(const std::optional<std::string>& text) {
    return text ? *text : std::string("—");
}

Node with_detail(const std::optional<std::string>& name, const std::optional<std::string>& detail) {
    return div(cls("flex flex-col"), span(or_dash(name)),
               detail ? span(cls("text-xs text-slate-500"), *detail) : Node::fragment({}));
}

Node row_actions(bool voided, toolkit::Fn<void()> on_print, toolkit::Fn<void()> on_correct,
                 toolkit::Fn<void()> on_void) {
    return div(cls("flex items-center gap-1"),
               icon_button("Imprimir", "M6 9V3h12v6M6 18H4v-7h16v7h-2M8 14h8v7H8z", std::move(on_print)),
               voided
                   ? span(cls("text-xs font-semibold text-slate-500 no-underline"), "Anulado")
                   : Node::fragment({
                         icon_button("Corregir", "M4 20h4L19 9l-4-4L4 16v4zM13 7l4 4", std::move(on_correct)),
                         icon_button("Anular", "M12 21a9 9 0 1 0 0-18 9 9 0 0 0 0 18zM9 9l6 6M15 9l-6 6",
                                     std::move(on_void)),
                     }));
}

Node page_heading(const char* title, const char* subtitle, std::vector<Node> actions) {
    return div(cls("flex flex-wrap items-start justify-between gap-3"),
               div(cls("flex flex-col gap-1"), h1(cls("text-2xl font-bold text-slate-900"), title),
                   p(cls("text-sm text-slate-600"), subtitle)),
               div(cls("flex flex-wrap gap-2"), std::move(actions)));
}

Node back_to_pos_button() {
    return button(attr("type", "button"), cls(secondary_button_class),
                  on("click", [] { toolkit::router::navigate("/pos"); }), "Volver al POS");
}

Node new_record_button(const char* label, toolkit::reactive::Signal<std::optional<std::string>> page_error,
                       toolkit::Fn<void()> on_click) {
    return button(
        attr("type", "button"), cls(primary_button_class),
        attr("disabled", [page_error] { return page_error.get() == std::optional<std::string>(no_shift); }),
        on("click", std::move(on_click)), label);
}

Node page_status(toolkit::reactive::Signal<bool> loading, const char* loading_text,
                 toolkit::reactive::Signal<std::optional<std::string>> page_error,
                 toolkit::reactive::Signal<std::optional<std::string>> action_error) {
    return Node::fragment(
        {components::LoadingOverlay([loading] { return loading.get(); }, std::string(loading_text)),
         error_banner(page_error), error_banner(action_error)});
}

Node record_table(std::vector<Node> head_cells, std::vector<Node> bodies) {
    return div(cls(table_card_class),
               table(cls("w-full text-sm"), thead(tr(cls(head_row_class), std::move(head_cells))),
                     std::move(bodies)));
}

Node empty_row(toolkit::Fn<bool()> when, const char* colspan, const char* text) {
    return show(std::move(when), [colspan, text] {
        return tr(td(attr("colspan", colspan), cls("px-3 py-6 text-center text-slate-500"), text));
    });
}

Node VoidConfirm(VoidConfirmProps props) {
    auto v = std::make_shared<VoidConfirmProps>(std::move(props));
    return components::pos::confirm_action_modal::ConfirmActionModal({
        [v] { return v->open.get(); },
        v->title,
        [v] {
            std::string body = v->body();
            if (auto e = v->action_error.get()) body += "\n\n" + *e;
            return body;
        },
        [] { return std::string("Anular"); },
        [] { return std::string(); },
        [v] { return v->busy.get(); },
        v->on_confirm,
        [v] {
            v->open.set(false);
            v->on_cancel();
        },
    });
}

Node compact_aware_page(toolkit::Fn<Node()> body) {
    auto layout = platform::use_pos_layout_signal();
    auto compact = [layout] { return layout.get() == platform::PosLayout::Compact; };
    // Classes only: the layout is measured after the first render, and the page must not
    // be built (and loaded) twice.
    return div(class_if("pos-compact-page", compact), class_if("h-full", compact), class_if("flex", compact),
               class_if("flex-col", compact),
               div(class_if("pos-compact-scroll", compact), class_if("flex-1", compact),
                   class_if("min-h-0", compact), class_if("overflow-y-auto", compact), body()));
}

}  // namespace quillmark_ui::ui::pages::cash_page_parts

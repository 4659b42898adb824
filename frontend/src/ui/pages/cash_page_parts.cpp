/*
 * Builds the common frame of the cash-movement pages and the small pieces their rows are made of.
 * A page hands over its sections, dialogs and callbacks as props; the frame puts the heading,
 * loading overlay and errors around them and adds the void confirmation. Nothing here loads or
 * changes records: state arrives through signals and functions, and clicks go back through the
 * callbacks.
 */
#include "ui/pages/cash_page_parts.hpp"

#include <memory>
#include <utility>

#include "core/error.hpp"
#include "core/money.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/loading_overlay.hpp"
#include "ui/components/pos/confirm_action_modal.hpp"
#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::pages::cash_page_parts {

using namespace toolkit::dom;
using toolkit::reactive::create_signal;

namespace {

const char* const icon_button_class =
    "inline-flex items-center justify-center w-8 h-8 rounded-lg border border-slate-200 text-slate-600 "
    "hover:bg-slate-100 no-underline";

// icon: every row has its icons; each is drawn once and copied after.
Node icon(const char* path_d) {
    // The drawing depends on `path_d` alone, which is what lets one drawing serve for its copies.
    return static_markup(path_d, [path_d] {
        return svg(attr("viewBox", "0 0 24 24"), attr("fill", "none"), attr("stroke", "currentColor"),
                   attr("stroke-width", "2"), attr("stroke-linecap", "round"),
                   attr("stroke-linejoin", "round"), attr("aria-hidden", "true"), cls("w-4 h-4"),
                   svg_path(attr("d", path_d)));
    });
}

// The button shows no text, so `name` is given both as the tooltip and as the label for screen
// readers.
Node icon_button(const char* name, const char* path_d, toolkit::Fn<void()> fn) {
    return button(attr("type", "button"), attr("title", name), attr("aria-label", name),
                  cls(icon_button_class), on("click", std::move(fn)), icon(path_d));
}

// VoidConfirm: the "Anular" confirmation; a failed void's error is told under the body.
Node VoidConfirm(VoidConfirmProps p) {
    // Shared, because the body's function is called after this one has returned and still needs
    // the props.
    auto v = std::make_shared<VoidConfirmProps>(std::move(p));
    return components::pos::confirm_action_modal::ConfirmActionModal({
        .is_open = v->open,
        .title = v->title,
        .body =
            [v] {
                // Starts again from the plain body at each evaluation, so a second failed attempt
                // replaces the first error instead of adding to it.
                std::string body = v->body.get();
                if (auto e = v->action_error()) body += "\n\n" + *e;
                return body;
            },
        .confirm_label = "Anular",
        .busy = v->busy,
        .on_confirm = v->on_confirm,
        .on_cancel = v->on_cancel,
    });
}

}  // namespace

std::string total_text(const core::TextResult<core::Decimal>& total) {
    return total ? core::money::format_cop_columbia(*total) : total.error();
}

// A text that is present but empty stays empty; the dash stands for a missing one.
std::string or_dash(const std::optional<std::string>& text) {
    return text ? *text : std::string("—");
}

Node with_detail(const std::optional<std::string>& name, const std::optional<std::string>& detail) {
    return div(cls("flex flex-col"), span(or_dash(name)),
               detail ? span(cls("text-xs text-slate-500"), *detail) : Node::fragment({}));
}

// For a voided record the correct and void callbacks are left unused, so the row offers no way to
// run them.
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

Node back_to_pos_button() {
    return kit::Button({.label = "Volver al POS",
                        .on_click = [] { toolkit::router::navigate("/pos"); },
                        .tone = kit::Tone::Secondary});
}

Node new_record_button(const char* label, toolkit::Fn<std::optional<std::string>()> page_error,
                       toolkit::Fn<void()> on_click) {
    // Compares the text itself, so a page must report a missing shift with the `no_shift` constant
    // for the button to be disabled. Another error, such as a failed listing, leaves it enabled,
    // since a record can still be added to the open shift.
    return kit::Button({.label = label, .on_click = std::move(on_click), .disabled = [page_error] {
                            return page_error() == std::optional<std::string>(no_shift);
                        }});
}

Node CashMovementPage(CashMovementPageProps p) {
    auto action_error = p.action_error;
    auto loading = std::move(p.loading);
    // Added last, so the confirmation follows the page's own dialogs in the document.
    p.dialogs.push_back(VoidConfirm(std::move(p.void_confirm)));
    // The order in which these arguments are evaluated is not fixed by the language, so no member
    // of `p` may be moved in one and read in another.
    return div(cls("relative w-full max-w-6xl mx-auto px-4 py-5 flex flex-col gap-4"),
               kit::PageHeading({.title = p.title, .subtitle = p.subtitle, .actions = std::move(p.actions)}),
               components::LoadingOverlay(loading, std::string(p.loading_text)), kit::ErrorBox(p.page_error),
               kit::ErrorBox([action_error] { return action_error.get(); }), std::move(p.sections),
               std::move(p.dialogs));
}

Node compact_aware_page(toolkit::Fn<Node()> body) {
    auto layout = platform::use_pos_layout_signal();
    // Read again by each class below, so a change of layout switches the classes on the same
    // elements while `body()` is called once.
    auto compact = [layout] { return layout.get() == platform::PosLayout::Compact; };
    // Classes only: the layout is measured after the first render, and the page must not
    // be built (and loaded) twice.
    return div(class_if("pos-compact-page", compact), class_if("h-full", compact), class_if("flex", compact),
               class_if("flex-col", compact),
               div(class_if("pos-compact-scroll", compact), class_if("flex-1", compact),
                   class_if("min-h-0", compact), class_if("overflow-y-auto", compact), body()));
}

}  // namespace quillmark_ui::ui::pages::cash_page_parts

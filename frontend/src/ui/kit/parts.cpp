/*
 * Builds the nodes that pages and dialogs share, turning each props struct into elements whose
 * class strings come from the tables and helpers at the top. A tone, size, emphasis or cell kind
 * picks one complete string, by array index or by switch, so the header's enums and these tables
 * must change together. Labels go through `Text::node`, which settles whether a text is fixed or
 * follows a closure. Parts that come and go, such as the error box, hand `show` a condition and a
 * builder that both call the same message closure.
 */
#include "ui/kit/parts.hpp"

#include <memory>
#include <utility>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/element.hpp"
#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::kit {

using namespace toolkit::dom;

namespace {

// Normal, Large and Compact must stay first, since their values 0 to 2 are the columns of
// `button_classes`; Tiny and Toolbar are answered before that table is reached.
enum class Size { Normal, Large, Compact, Tiny, Toolbar };

// Every class a part may take is written out whole here: the stylesheet generator finds the
// classes it must emit by reading these sources.
// button_classes[tone][size], for the tones but Quiet, in the order of the enums.
constexpr const char* button_classes[3][3] = {
    {"px-4 py-2 rounded-lg bg-indigo-600 text-white text-sm font-semibold hover:bg-indigo-700 "
     "disabled:opacity-50",
     "w-full py-3 rounded-xl bg-indigo-600 text-white font-semibold hover:bg-indigo-700 disabled:opacity-50 "
     "disabled:cursor-not-allowed",
     "px-3 py-1.5 rounded-lg bg-indigo-600 text-white text-xs font-semibold whitespace-nowrap "
     "hover:bg-indigo-700 disabled:opacity-50"},
    {"px-4 py-2 rounded-lg border border-slate-300 bg-white text-slate-700 text-sm hover:bg-slate-50 "
     "disabled:opacity-50",
     "w-full py-3 rounded-xl border border-slate-300 bg-white text-slate-700 font-medium hover:bg-slate-50 "
     "disabled:opacity-50",
     "px-3 py-1.5 rounded-lg border border-slate-300 bg-white text-slate-700 text-xs font-medium "
     "whitespace-nowrap hover:bg-slate-50 disabled:opacity-50"},
    {"px-4 py-2 rounded-lg bg-red-600 text-white text-sm font-semibold hover:bg-red-700 disabled:opacity-50",
     "w-full py-3 rounded-xl bg-red-600 text-white font-semibold hover:bg-red-700 disabled:opacity-50",
     "px-3 py-1.5 rounded-lg bg-red-600 text-white text-xs font-semibold whitespace-nowrap hover:bg-red-700 "
     "disabled:opacity-50"},
};

// Quiet has to return first: its value 3 lies past the table's three rows. Tiny and Toolbar then
// ignore the tone and look outlined whatever it is. The rest is a lookup: Danger with Compact
// reads [2][2], the small red button.
const char* tone_class(Tone tone, Size size) {
    if (tone == Tone::Quiet) return "text-sm text-indigo-700 underline disabled:opacity-50";
    if (size == Size::Tiny)
        return "px-2 py-1 rounded-lg border border-slate-300 text-xs text-slate-700 hover:bg-slate-50";
    if (size == Size::Toolbar)
        return "rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm font-medium text-slate-700 "
               "hover:bg-slate-50 disabled:opacity-50";
    return button_classes[static_cast<int>(tone)][static_cast<int>(size)];
}

// notice_classes[tone], in the order of the enum.
constexpr const char* notice_classes[4] = {
    "text-sm rounded-lg border px-3 py-2 break-words bg-slate-50 border-slate-200 text-slate-700",
    "text-sm rounded-lg border px-3 py-2 break-words bg-amber-50 border-amber-200 text-amber-800",
    "text-sm rounded-lg border px-3 py-2 break-words bg-red-50 border-red-200 text-red-700",
    "text-sm rounded-lg border px-3 py-2 break-words bg-emerald-50 border-emerald-200 text-emerald-800",
};

// Total sets no text size on the row itself, because `SummaryRow` sizes its label and figure
// separately.
const char* summary_class(Emphasis e) {
    switch (e) {
        case Emphasis::Plain:
            return "flex justify-between gap-3 text-sm text-slate-700";
        case Emphasis::Strong:
            return "flex justify-between gap-3 text-sm font-semibold text-slate-900";
        case Emphasis::Total:
            return "flex justify-between items-baseline gap-2 border-t border-slate-100 pt-2";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new case is left out.
    return "";
}

// Wide must hide at the same breakpoint as the wide heading in `head_class`; if the two differ,
// cells slide under the wrong headings on narrow screens.
const char* cell_class(CellKind kind) {
    switch (kind) {
        case CellKind::Text:
            return "px-3 py-2 text-slate-700 break-words";
        case CellKind::Amount:
            return "px-3 py-2 font-semibold text-slate-900 whitespace-nowrap";
        case CellKind::Wide:
            return "px-3 py-2 text-slate-700 break-words hidden md:table-cell";
        case CellKind::Actions:
            // A sticky cell needs a background of its own, or the columns scrolling beneath it
            // would show through.
            return "px-3 py-2 sticky right-0 bg-white";
    }
    return "";
}

const char* head_class(const Column& c) {
    // `actions` is tested before `wide`, so a column with both flags keeps its heading visible at
    // every width.
    if (c.actions) return "px-3 py-2 font-medium sticky right-0 bg-slate-50";
    return c.wide ? "px-3 py-2 font-medium hidden md:table-cell" : "px-3 py-2 font-medium";
}

}  // namespace

Node Text::node() const {
    // A closure wins over `fixed` and counts as a text even while it answers an empty string, so a
    // part that tests `empty()` still draws its caption or heading.
    return bound ? bound_text(bound) : text(fixed);
}

Node Button(ButtonProps p) {
    // When several size flags are set the first in this chain wins: `large` with `tiny` gives
    // Large.
    std::string classes = tone_class(p.tone, p.large     ? Size::Large
                                             : p.compact ? Size::Compact
                                             : p.tiny    ? Size::Tiny
                                             : p.toolbar ? Size::Toolbar
                                                         : Size::Normal);
    // `place` is dereferenced here, so it must be a string, never null; the default "" adds
    // nothing.
    if (*p.place) classes = std::string(p.place) + " " + classes;
    // The type is written out because HTML treats a button without one as a submit button, which
    // would send the form around a plain button.
    return button(
        attr("type", p.submit ? "submit" : "button"), cls(std::move(classes)),
        p.title ? attr("title", p.title) : attr("title", false),
        p.title ? attr("aria-label", p.title) : attr("aria-label", false),
        p.name ? attr("name", p.name) : attr("name", false),
        p.disabled ? attr("disabled", std::move(p.disabled)) : AttrArg{"disabled", {}, std::nullopt},
        on("click",
           [fn = std::move(p.on_click)] {
               // A submit button may leave `on_click` unset and rely on the form's submit event.
               if (fn) fn();
           }),
        p.label.node());
}

Node ErrorBox(toolkit::Fn<std::optional<std::string>()> message) {
    return show([message] { return message().has_value(); },
                [message] {
                    // The text is a closure of its own, so a new message replaces the old one
                    // inside the box; `value_or` covers a read made once the message has gone.
                    return div(
                        attr("role", "alert"),
                        cls("rounded-lg bg-red-50 border border-red-200 px-3 py-2 text-sm text-red-700 "
                            "break-words"),
                        [message] { return message().value_or(""); });
                });
}

Node Notice(NoticeProps p) {
    auto message = std::move(p.message);
    const char* role = p.role;
    // With a fixed tone the class is looked up once, before the notice is shown, and only the
    // message stays reactive.
    if (!p.tone_now) {
        const char* classes = notice_classes[static_cast<int>(p.tone)];
        return show([message] { return message().has_value(); },
                    [message, classes, role] {
                        return toolkit::dom::p(cls(classes), role ? attr("role", role) : attr("role", false),
                                               [message] { return message().value_or(""); });
                    });
    }
    // `role` is captured as a bare pointer, so it must outlive the notice, as a string literal
    // does.
    return show(
        [message] { return message().has_value(); },
        [message, role, tone = std::move(p.tone_now)] {
            // The class is a closure here, so the colours can change while the same paragraph
            // stays mounted.
            return toolkit::dom::p(
                attr("class", [tone] { return std::string(notice_classes[static_cast<int>(tone())]); }),
                role ? attr("role", role) : attr("role", false),
                [message] { return message().value_or(""); });
        });
}

Node Notice(NoticeTone tone, Text text) {
    return toolkit::dom::p(cls(notice_classes[static_cast<int>(tone)]), text.node());
}

Node Disclosure(DisclosureProps p) {
    auto open = std::move(p.open);
    // The label names the next action, `hide_label` while open and `show_label` while closed; both
    // are made into strings, so neither may be null.
    return button(attr("type", "button"),
                  attr("aria-label", [open, show = p.show_label,
                                      hide = p.hide_label] { return std::string(open() ? hide : show); }),
                  attr("aria-expanded", [open] { return std::string(open() ? "true" : "false"); }),
                  cls(tone_class(Tone::Secondary, Size::Tiny)),
                  on("click",
                     [fn = std::move(p.on_toggle)] {
                         if (fn) fn();
                     }),
                  [open] { return std::string(open() ? "▾" : "▸"); });
}

Node SummaryRow(SummaryRowProps p) {
    // Total styles label and figure apart, small against large; the other weights inherit the
    // row's text size, and their figures use equal-width digits so that amounts line up.
    const bool total = p.emphasis == Emphasis::Total;
    return div(cls(summary_class(p.emphasis)),
               total ? span(cls("text-sm text-slate-600"), p.label.node()) : span(p.label.node()),
               span(cls(total ? "text-lg font-bold text-slate-900" : "tabular-nums"), p.value.node()));
}

Node TotalsCard(std::vector<Node> rows) {
    return div(cls("rounded-xl bg-slate-50 border border-slate-200 p-3 flex flex-col gap-1 text-sm"),
               std::move(rows));
}

Node Panel(PanelProps p) {
    // An empty title adds no h2, so an untitled panel leaves no blank heading for a screen reader
    // to announce.
    return div(cls("bg-white rounded-2xl shadow-sm border border-slate-200 p-4 flex flex-col gap-2"),
               p.title.empty() ? Node::fragment({})
                               : h2(cls("text-lg font-semibold text-slate-900"), p.title.node()),
               std::move(p.children));
}

Node PageHeading(PageHeadingProps p) {
    // The row wraps, so on a narrow screen the actions drop below the title instead of squeezing
    // it.
    return div(cls("flex flex-wrap items-start justify-between gap-3"),
               div(cls("flex flex-col gap-1"), h1(cls("text-2xl font-bold text-slate-900"), p.title),
                   p.subtitle ? Node(toolkit::dom::p(cls("text-sm text-slate-600"), p.subtitle))
                              : Node::fragment({})),
               div(cls("flex flex-wrap gap-2"), std::move(p.actions)));
}

Node Table(TableProps p) {
    std::vector<Node> head;
    head.reserve(p.columns.size());
    for (const auto& c : p.columns) head.push_back(th(cls(head_class(c)), c.title));
    std::vector<Node> body;
    // Emptiness comes from a closure, not from `rows.size()`, because one node in `rows` may stand
    // for a whole list.
    if (p.empty) {
        body.push_back(
            show(std::move(p.empty), [span = std::to_string(p.columns.size()), text = p.empty_text] {
                // The message spans the whole table: with four columns `span` is "4".
                return tr(td(attr("colspan", span), cls("px-3 py-6 text-center text-slate-500"), text));
            }));
    }
    // Rows follow the message row in the same body and are moved, since the table takes over the
    // nodes.
    for (auto& row : p.rows) body.push_back(std::move(row));
    // The card scrolls sideways by itself, which is what the sticky actions column holds against.
    return div(cls("bg-white rounded-2xl shadow-sm border border-slate-200 overflow-x-auto"),
               table(cls("w-full text-sm"),
                     thead(tr(cls("bg-slate-50 text-left text-xs uppercase tracking-wide text-slate-500"),
                              std::move(head))),
                     tbody(std::move(body)), p.foot.empty() ? Node::fragment({}) : tbody(std::move(p.foot))));
}

Node Cell(CellKind kind, std::vector<Node> content) {
    return td(cls(cell_class(kind)), std::move(content));
}

Node Cell(Text content) {
    return td(cls(cell_class(CellKind::Text)), content.node());
}

Node Row(std::vector<Node> cells, bool struck) {
    // Striking changes only the classes; the cells stay in place and their controls keep working.
    return tr(cls(struck ? "border-t border-slate-100 align-top opacity-50 line-through"
                         : "border-t border-slate-100 align-top"),
              std::move(cells));
}

}  // namespace quillmark_ui::ui::kit

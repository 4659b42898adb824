// parts: what every page and dialog draws alike, each part owning its class strings: the
// buttons, the error box and the notices, the panel, the page heading, the summary rows and
// the dialogs' totals card, and the record table. A view composes
// these and writes markup of its own only for what is its own.
// Props are filled by name (designated initialisers); a text is fixed or a closure over
// cells (`Text`), so a static label costs no computation.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::kit {

// Text: a fixed text, or one that follows a closure.
struct Text {
    Text() = default;
    Text(const char* fixed) : fixed(fixed) {}             // NOLINT(google-explicit-constructor)
    Text(std::string fixed) : fixed(std::move(fixed)) {}  // NOLINT(google-explicit-constructor)
    template <class F>
    requires std::is_invocable_r_v<std::string, F&> Text(F fn)  // NOLINT(google-explicit-constructor)
        : bound(toolkit::Fn<std::string()>(std::move(fn))) {}

    // node: the text node (bound when a closure is given).
    toolkit::dom::Node node() const;
    // get: the text now (tracked when bound).
    std::string get() const { return bound ? bound() : fixed; }
    bool empty() const { return !bound && fixed.empty(); }

    std::string fixed;
    toolkit::Fn<std::string()> bound;
};

// Tone: what a button is for. Primary: the one action of its area; Secondary: beside it;
// Danger: what voids or deletes; Quiet: a text link.
enum class Tone { Primary, Secondary, Danger, Quiet };

struct ButtonProps {
    Text label;
    toolkit::Fn<void()> on_click = {};
    Tone tone = Tone::Primary;
    toolkit::Fn<bool()> disabled = {};  // none: always enabled
    bool submit = false;                // the form's submit button (its click submits)
    bool large = false;                 // the full-width button of a dialog or form
    bool compact = false;               // the small button of a list row or a toolbar
    bool tiny = false;                  // the smallest, beside others in a table's actions cell
    bool toolbar = false;               // Secondary: the outlined button of a page's toolbar or a row
    const char* place = "";             // where it sits in its parent ("self-end", "shrink-0")
    const char* title = nullptr;        // the tooltip and accessible name, when the label is a mark
    const char* name = nullptr;         // the control's name, by which scripts and tests find it
};
toolkit::dom::Node Button(ButtonProps props);

// ErrorBox: `message` in the red box while it answers one, nothing otherwise.
toolkit::dom::Node ErrorBox(toolkit::Fn<std::optional<std::string>()> message);

// NoticeTone: what a notice tells. Info: a state; Warning: why something was refused;
// Error: what failed; Success: what was done.
enum class NoticeTone { Info, Warning, Error, Success };

struct NoticeProps {
    toolkit::Fn<std::optional<std::string>()> message;  // the notice shows while it answers one
    NoticeTone tone = NoticeTone::Warning;
    toolkit::Fn<NoticeTone()> tone_now = {};  // a tone that follows the message (overrides `tone`)
    const char* role = nullptr;               // "status" for an outcome the page announces
};
// Notice: a message in the box of its tone.
toolkit::dom::Node Notice(NoticeProps props);
// Notice: a notice that always shows `text`.
toolkit::dom::Node Notice(NoticeTone tone, Text text);

// Disclosure: the row button that shows and hides a detail; names what it will do.
struct DisclosureProps {
    toolkit::Fn<bool()> open;
    toolkit::Fn<void()> on_toggle;
    const char* show_label;
    const char* hide_label;
};
toolkit::dom::Node Disclosure(DisclosureProps props);

// Emphasis: a summary row's weight. Plain: a line among others; Strong: their result;
// Total: the large figure that closes a section, under a rule.
enum class Emphasis { Plain, Strong, Total };
struct SummaryRowProps {
    Text label;
    Text value;
    Emphasis emphasis = Emphasis::Plain;
};
// SummaryRow: "label: value", the label at the left and the figure at the right.
toolkit::dom::Node SummaryRow(SummaryRowProps props);

// TotalsCard: the grey card a dialog's sums sit in (what is due, paid, missing, given back).
toolkit::dom::Node TotalsCard(std::vector<toolkit::dom::Node> rows);

struct PanelProps {
    Text title = {};  // none: no heading
    std::vector<toolkit::dom::Node> children;
};
// Panel: the white card a page's sections sit in.
toolkit::dom::Node Panel(PanelProps props);

struct PageHeadingProps {
    const char* title;
    const char* subtitle = nullptr;
    std::vector<toolkit::dom::Node> actions;  // on the right, wrapping under on narrow screens
};
toolkit::dom::Node PageHeading(PageHeadingProps props);

// Column: a record table's column. `wide` columns show only in the wide layout; the
// `actions` column stays at the right edge while a wide table scrolls under it.
struct Column {
    const char* title;
    bool wide = false;
    bool actions = false;
};
struct TableProps {
    std::vector<Column> columns;
    std::vector<toolkit::dom::Node> rows;  // <tbody> contents: rows, lists of rows
    toolkit::Fn<bool()> empty = {};        // while it answers true, one row says `empty_text`
    const char* empty_text = "";
    std::vector<toolkit::dom::Node> foot = {};  // a body of its own under the rows (their total)
};
// Table: a record table in its card, the head row over the rows.
toolkit::dom::Node Table(TableProps props);

// CellKind: a body cell's look, matching its column.
enum class CellKind { Text, Amount, Wide, Actions };
// Cell: one body cell holding `content`.
toolkit::dom::Node Cell(CellKind kind, std::vector<toolkit::dom::Node> content);
toolkit::dom::Node Cell(Text content);
// Row: a body row; a `struck` row (a voided record) is dimmed and struck through.
toolkit::dom::Node Row(std::vector<toolkit::dom::Node> cells, bool struck = false);

}  // namespace quillmark_ui::ui::kit

// returns_flow: what the returns page holds and does, apart from its markup: the page's
// cells, its reads (the shift's invoices and returns, the picked invoice's lines), the search
// and the submit, and the handlers the markup names.
// Invariant: the lines shown, and the lines a return sends, are those of the invoice selected
// now: a load is told apart by its pick number, and a search answer asked from an earlier
// pick is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "application/returns.hpp"
#include "core/error.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/kit/parts.hpp"
#include "ui/pages/returns_rules.hpp"

namespace quillmark_ui::ui::pages::returns_flow {

using application::returns::Invoice;
using application::returns::Line;
using application::returns::Returns;
using application::returns::ShiftReturn;
using Message = std::optional<std::string>;

// Pick: one load of an invoice's lines; `n` tells apart two loads of the same invoice (a
// pick again, the reload after a return), so each starts from nothing typed.
struct Pick {
    std::uint64_t n = 0;
    std::optional<core::Uuid> invoice;
    bool operator==(const Pick&) const = default;
};

template <class T>
using Listing = core::TextResult<T>;

// Searched: the invoice found for a number, and the pick it was asked from.
struct Searched {
    core::Result<Invoice> found;
    std::uint64_t asked_at = 0;
};

// Outcome: a return sent, with the customer's credit when a memo was published and the
// shift the voucher belongs to.
struct Outcome {
    core::Result<application::returns::Registered> answer;
    application::returns::Request request;
    Invoice invoice;
    std::optional<Decimal> balance;
    core::Uuid shift;
};

// LinesView: what the lines panel shows.
enum class LinesView { NoInvoice, Loading, Failed, NoLines, AllReturned, Lines };

// Shown: what the lines panel draws, and for which load: a new load draws its cards anew.
struct Shown {
    LinesView view = LinesView::NoInvoice;
    std::uint64_t n = 0;
    bool operator==(const Shown&) const = default;
};

// Reprinted: a listed return and the shift its voucher belongs to.
struct Reprinted {
    ShiftReturn summary;
    core::Uuid shift;
};

// The page's cells; copies share them.
struct ReturnsState {
    toolkit::reactive::Signal<std::string> search_text{std::string()};
    toolkit::reactive::Signal<Message> search_message{std::nullopt};
    toolkit::reactive::Signal<std::string> filter_text{std::string()};
    toolkit::reactive::Signal<std::optional<Invoice>> selected{std::nullopt};
    toolkit::reactive::Signal<Pick> pick{Pick{}};
    toolkit::reactive::Signal<ReturnQuantities> quantities{{}};
    // The panel message: a refusal (Warning), a failure (Error) or a registered return (Success).
    toolkit::reactive::Signal<Message> panel_message{std::nullopt};
    toolkit::reactive::Signal<kit::NoticeTone> panel_tone{kit::NoticeTone::Warning};
    toolkit::reactive::Signal<bool> confirm_open{false};
    toolkit::reactive::Signal<std::optional<core::Uuid>> expanded{std::nullopt};

    void say(kit::NoticeTone tone, std::string text) const;
    // load: the lines of `invoice` (none: no invoice) read anew, with nothing typed.
    void load(std::optional<core::Uuid> invoice) const;
    void select(const Invoice& invoice) const;
    void deselect() const;
    // toggle_lines: shows the listed return's lines, or hides them when they show.
    void toggle_lines(const core::Uuid& return_id) const;
};

using InvoicesRead = toolkit::async::Resource<int, Listing<std::vector<Invoice>>>;
using ReturnsRead = toolkit::async::Resource<int, Listing<std::vector<ShiftReturn>>>;
using LinesRead = toolkit::async::Resource<Pick, Listing<std::vector<Line>>>;
using Search = toolkit::async::Action<Searched, std::string, std::uint64_t>;
using Submit = toolkit::async::Action<Outcome, application::returns::Request, Invoice>;

// ReturnsFlow: the page's reads and writes over its state; copies share them.
struct ReturnsFlow {
    ReturnsState s;
    std::shared_ptr<Returns> service;
    InvoicesRead invoices;
    ReturnsRead returns;
    LinesRead lines;
    Search search;
    Submit submit;

    std::vector<Line> shown_lines() const;
    // invoices_shown: the shift's returnable invoices matching the filter (tracked).
    std::vector<Invoice> invoices_shown() const;
    // returns_listed: the shift's returns read so far (tracked).
    std::vector<ShiftReturn> returns_listed() const;
    // lines_shown: what the lines panel draws now (tracked).
    Shown lines_shown() const;
    // total_to_return_text / returns_total_text: the estimated total of what is typed and the
    // sum of the shift's returns, "—" when a sum overflows (tracked).
    std::string total_to_return_text() const;
    std::string returns_total_text() const;

    // find: looks the typed number up; a blank one is refused with a message.
    void find() const;
    // refusal: why the selected invoice cannot be returned as typed, or none.
    Message refusal() const;
    // type_quantity: what the cashier typed for `line`; answers the text the field shows
    // from now on (a capped value replaces what was typed) and its error line.
    struct Typed {
        std::optional<std::string> replace;
        Message error;
    };
    Typed type_quantity(const Line& line, const std::string& typed) const;
    void ask_confirmation() const;
    void cancel_confirmation() const;
    void register_return() const;
    // reprint_action: a row's reprint of a listed return's voucher; each row has its own, so
    // one voucher being found does not hold back another.
    toolkit::async::Action<Reprinted, ShiftReturn> reprint_action() const;
};

// make_flow: the page's state, reads and actions, owned by the current owner.
ReturnsFlow make_flow();

// read_error: a list read as the page shows it: its error only once the read is over.
template <class R>
Message read_error(const R& read) {
    if (read.loading()) return std::nullopt;
    return read.error();
}

}  // namespace quillmark_ui::ui::pages::returns_flow

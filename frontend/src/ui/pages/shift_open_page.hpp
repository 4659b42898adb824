// shift_open_page: the page of "/shift", inside the page shell but outside the shift guard.
// It confirms the session, resumes the terminal's open shift or opens a new one with its
// initial cash, and after an opening offers a review of sales earlier shifts left queued.
// Every way out leads to the cashier's home path.
#pragma once

#include <string>

#include "core/datetime.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

enum class ShiftPageMode { Checking, Resume, OpenNew, PendingReview };

// format_shift_opened_at: "%d/%m/%Y %H:%M" of the instant in UTC, with no zone conversion.
std::string format_shift_opened_at(const core::DateTime& at);

// ShiftOpenPage: the page over the provided application::shift_opening::ShiftOpening.
toolkit::dom::Node ShiftOpenPage();

}  // namespace quillmark_ui::ui::pages

// shift_open_parts: what the cards of the shift-opening screen share (the card's look, the
// figure tile, the way home) and the review of the sales earlier shifts left queued, where
// the cashier retries or discards each failed sale before going on.
#pragma once

#include <memory>
#include <string>

#include "application/shift_opening.hpp"
#include "state/app_state.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::pages::shift_open_parts {

inline constexpr const char* open_card_class =
    "w-full bg-white rounded-2xl shadow-sm border border-slate-200 p-5 flex flex-col gap-4";

// tile: one figure of a card's grid, its label over it.
toolkit::dom::Node tile(const char* label, toolkit::Fn<std::string()> value);

// home_path: where the signed-in cashier works ("/pos" without a session).
std::string home_path(const state::app_state::PosContext& ctx);

// ShiftPendingReviewCard: the failed sales of the queue, each to retry or discard, and the
// way on to the cashier's home.
toolkit::dom::Node ShiftPendingReviewCard(std::shared_ptr<application::shift_opening::ShiftOpening> service,
                                          state::app_state::PosContext ctx);

}  // namespace quillmark_ui::ui::pages::shift_open_parts

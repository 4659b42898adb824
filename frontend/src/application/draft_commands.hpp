// draft_commands: the named edits a payments editor makes, bound to where its drafts live:
// the active sale tab (each edit stored at once, so a reload shows it) or a list of the
// dialog's own (an order's payments belong to no tab). The editor holds these and nothing
// else of the program, so it never reaches the stores itself.
#pragma once

#include <vector>

#include "core/uuid.hpp"
#include "domain/payment.hpp"
#include "state/tabs_state.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::application::draft_commands {

using core::Uuid;
using domain::payment::PaymentDraft;
using DraftEdit = toolkit::Fn<void(PaymentDraft&)>;

struct DraftCommands {
    toolkit::Fn<std::vector<PaymentDraft>()> list;  // read by a computation, it subscribes
    toolkit::Fn<std::vector<PaymentDraft>()> list_untracked;
    toolkit::Fn<void(PaymentDraft)> add;
    toolkit::Fn<void(const Uuid&, const DraftEdit&)> update;  // a draft no longer there is left
    toolkit::Fn<void(const Uuid&)> remove;
    toolkit::Fn<void(std::vector<PaymentDraft>)> replace;
};

// active_tab_drafts: the drafts of whichever tab is active when a command runs.
DraftCommands active_tab_drafts(state::tabs_state::TabsState tabs);
// own_drafts: the drafts held in `drafts`.
DraftCommands own_drafts(toolkit::reactive::Signal<std::vector<PaymentDraft>> drafts);

}  // namespace quillmark_ui::application::draft_commands

// draft_commands: the two homes of a drafts list (see the header).
#include "application/draft_commands.hpp"

#include <algorithm>

namespace quillmark_ui::application::draft_commands {

using toolkit::reactive::Signal;

DraftCommands active_tab_drafts(state::tabs_state::TabsState tabs) {
    return {.list = [tabs] { return tabs.active().drafts.get(); },
            .list_untracked = [tabs] { return tabs.active().drafts.get_untracked(); },
            .add = [tabs](PaymentDraft draft) { (void)tabs.add_draft(std::move(draft)); },
            .update = [tabs](const Uuid& id, const DraftEdit& edit) { (void)tabs.update_draft(id, edit); },
            .remove = [tabs](const Uuid& id) { (void)tabs.remove_draft(id); },
            .replace = [tabs](std::vector<PaymentDraft> all) { (void)tabs.replace_drafts(std::move(all)); }};
}

DraftCommands own_drafts(Signal<std::vector<PaymentDraft>> drafts) {
    return {.list = [drafts] { return drafts.get(); },
            .list_untracked = [drafts] { return drafts.get_untracked(); },
            .add =
                [drafts](PaymentDraft draft) {
                    auto all = drafts.get_untracked();
                    all.push_back(std::move(draft));
                    drafts.set(std::move(all));
                },
            .update =
                [drafts](const Uuid& id, const DraftEdit& edit) {
                    auto all = drafts.get_untracked();
                    auto it = std::find_if(all.begin(), all.end(),
                                           [&id](const PaymentDraft& d) { return d.id == id; });
                    if (it == all.end()) return;
                    edit(*it);
                    drafts.set(std::move(all));
                },
            .remove =
                [drafts](const Uuid& id) {
                    auto all = drafts.get_untracked();
                    std::erase_if(all, [&id](const PaymentDraft& d) { return d.id == id; });
                    drafts.set(std::move(all));
                },
            .replace = [drafts](std::vector<PaymentDraft> all) { drafts.set(std::move(all)); }};
}

}  // namespace quillmark_ui::application::draft_commands

// sync_indicator: the header's upload pill (no answer from the shop, else failed, else
// pending, else synchronised), which opens the upload queue, and the session-expired cover
// while uploads are paused.
#pragma once

#include "state/app_state.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components::pos::sync_indicator {

// PillTone: the pill's colour.
enum class PillTone { Offline, Failed, Pending, Synced };

struct PillLook {
    PillTone tone;
    std::string text;
};

// pill_look: "Sin conexión" (with "· {} pendientes" when sales wait) while the shop does not
// answer, else "{} fallidas" with failed sales, else "{} pendientes" with pending ones, else
// "Sincronizado".
PillLook pill_look(const state::session_state::SyncStatus& status, bool shop_reachable = true);

toolkit::dom::Node SyncIndicator();

}  // namespace quillmark_ui::ui::components::pos::sync_indicator

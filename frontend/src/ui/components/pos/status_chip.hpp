// status_chip: the upload status of one local sale as a small coloured label.
#pragma once

#include "application/sync_queue.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components::pos::status_chip {

using application::sync_queue::OfflineSaleStatus;

// status_label: "Pendiente", "Sincronizando", "Sincronizada" or "Fallida".
const char* status_label(OfflineSaleStatus status);

// StatusChip: the label in capitals, amber, blue, green or red.
toolkit::dom::Node StatusChip(OfflineSaleStatus status);

}  // namespace quillmark_ui::ui::components::pos::status_chip

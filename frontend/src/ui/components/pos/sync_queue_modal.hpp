// sync_queue_modal: the open shift's local sales with their upload status: retry one, retry
// all, discard a failed one. The list is read again when the dialog opens and after every
// action; a failed read keeps the last list and shows why. It reaches the program through
// the provided sync queue service (application/sync_queue.hpp), asked for when it opens.
#pragma once

#include <string>

#include "core/datetime.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::sync_queue_modal {

// SyncQueueModalProps: `is_open` is the caller's; the dialog turns it off when closed.
struct SyncQueueModalProps {
    toolkit::reactive::Signal<bool> is_open;
};

// format_local_time: "%d/%m %H:%M" of a sale's creation time as stored: the value already
// holds the till's wall-clock time, so it is written without a zone conversion (as the
// receipt prints it).
std::string format_local_time(const core::DateTime& at);

toolkit::dom::Node SyncQueueModal(SyncQueueModalProps props);

}  // namespace quillmark_ui::ui::components::pos::sync_queue_modal

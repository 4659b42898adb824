// connectivity_bar: the system notice, "Aviso del sistema": the local-database, catalogue and
// shift-synchronisation errors of the context, shown once per distinct set of errors.
// Invariant: a set of errors the cashier dismissed with "OK" stays hidden until the set
// changes (compared by fingerprint, so an absent error and an empty one differ).
#pragma once

#include <optional>
#include <string>

#include "core/error.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::connectivity_bar {

// RetryNotify: sends the open shift's opening notice again.
using RetryNotify = toolkit::Fn<toolkit::async::Task<core::Result<void>>()>;

// errors_fingerprint: "{}|{}|{}" of the database, catalogue and shift errors, each written
// as `None` or `Some("…")`.
std::string errors_fingerprint(const std::optional<std::string>& db_error,
                               const std::optional<std::string>& catalog_error,
                               const std::optional<std::string>& shift_notice);

// ConnectivityBar: the notice over the provided shell service.
toolkit::dom::Node ConnectivityBar();
toolkit::dom::Node ConnectivityBarWith(RetryNotify retry);

}  // namespace quillmark_ui::ui::components::pos::connectivity_bar

// diagnose: `pos_diagnose`, skipped in browser-only mode (see diagnose.hpp).
#include "infrastructure/deskhost/diagnose.hpp"

namespace quillmark_ui::infrastructure::deskhost::diagnose {

// Asks the native back end for its diagnosis; without a bridge it succeeds with an empty optional
// and sends nothing, while a command that fails returns its error.
Task<core::Result<std::optional<PosDiagnose>>> fetch_pos_diagnose(commands::HostPtr host) {
    if (!commands::is_deskhost(*host)) co_return std::optional<PosDiagnose>{};
    auto sending = commands::invoke_no_args<std::optional<PosDiagnose>>(std::move(host), "pos_diagnose");
    co_return co_await std::move(sending);
}

}  // namespace quillmark_ui::infrastructure::deskhost::diagnose

/*
 * Answers permission questions from the signed-in cashier's own list, without subscribing the
 * caller to the cashier cell.
 */
#include "state/session_state.hpp"
#include "core/ascii.hpp"

namespace quillmark_ui::state::session_state {

namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return core::ascii::iequals(a, b);
}

}  // namespace

bool SessionState::has_permission(std::string_view permission) const {
    return cashier_.with_untracked([&](const std::optional<PosCashierIdentity>& s) {
        // Signed out means no permission, whatever name is asked for.
        if (!s) return false;
        for (const auto& p : s->permissions)
            if (equal_ignoring_ascii_case(p, permission)) return true;
        return false;
    });
}

}  // namespace quillmark_ui::state::session_state

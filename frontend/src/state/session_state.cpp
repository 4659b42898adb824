#include "state/session_state.hpp"

namespace quillmark_ui::state::session_state {

namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

bool SessionState::has_permission(std::string_view permission) const {
    return cashier_.with_untracked([&](const std::optional<PosCashierIdentity>& s) {
        if (!s) return false;
        for (const auto& p : s->permissions)
            if (equal_ignoring_ascii_case(p, permission)) return true;
        return false;
    });
}

}  // namespace quillmark_ui::state::session_state

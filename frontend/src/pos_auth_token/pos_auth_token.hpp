// pos_auth_token: the access token of token mode, kept in the page's sessionStorage so it
// lasts as long as the browsing context and is not shared with other windows.
// Invariant: no operation reports a failure; an unreachable storage reads as "no token"
// and drops writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmark_ui::pos_auth_token {

inline constexpr const char* storage_key = "velmora.pos.access_token_v1";

// read_pos_access_token: the stored token exactly as stored; none when missing or blank.
std::optional<std::string> read_pos_access_token();
// persist_pos_access_token: stores `token` unchanged, replacing any earlier one.
void persist_pos_access_token(std::string_view token);
// clear_pos_access_token: removes the token.
void clear_pos_access_token();

}  // namespace quillmark_ui::pos_auth_token

// layers: the one stacking order of the full-window layers, highest first. Every overlay
// takes its class from here, so two layers never fight over who is on top.
#pragma once

namespace toolkit::dom::layers {

inline constexpr const char* update_gate = "z-[90]";
inline constexpr const char* session_expired = "z-[80]";
inline constexpr const char* quick_add = "z-[70]";
inline constexpr const char* confirmation = "z-[60]";
inline constexpr const char* drawer = "z-50";
inline constexpr const char* dialog = "z-40";

}  // namespace toolkit::dom::layers

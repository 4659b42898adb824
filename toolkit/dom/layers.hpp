// layers: the one stacking order of the full-window layers, highest first. Every overlay
// takes its z-index from here, so two layers never fight over who is on top. A dialog opened
// while another one is open goes above it (see `modal`), whatever its own layer; only the
// blocking layers (`session_expired` and up) stay above everything opened later.
#pragma once

namespace toolkit::dom::layers {

inline constexpr int update_gate = 90;
// notice: a line that takes no pointer and must be read over any dialog open below it.
inline constexpr int notice = 85;
inline constexpr int session_expired = 80;
inline constexpr int quick_add = 70;
inline constexpr int confirmation = 60;
inline constexpr int drawer = 50;
inline constexpr int dialog = 40;

// stacked_layer: the z-index of a dialog of `own` layer opened over dialogs at `open` (oldest
// first): above every open one below the blocking layers, never into them.
int stacked_layer(int own, const int* open, int count);

}  // namespace toolkit::dom::layers

// scanner_reader: a barcode scanner is a keyboard that types its code a few milliseconds a
// key and presses Enter, into whatever has the focus. One listener for the whole page (the
// window's keydown, capture phase) tells its bursts from typing by hand: printable keys
// `scan_key_gap_ms` apart or less (on average: a busy page may hold one back), at least
// `scan_min_keys` of them, none after a pause of `scan_pause_ms`, ended by Enter or Tab, are
// one scan. Keys are timed by when they were pressed (a busy page handles
// them later, closer together or further apart); where events carry no time, by the event
// loop's clock, so tests run on a fake one.
// Invariant: a scan changes no field: every field a key of the burst reached (and any other a
// binding changed on the way) gets back the value it held before the burst's first key, its
// binding seeing the change, and the Enter (or Tab) that ends the burst is stopped there (no
// button press, no submit, no dialog close). Slower keys, and any key while no one reads
// scans, reach the page untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/fn.hpp"

namespace toolkit::dom {

// Shop software reads scanners the same way: a scanner's keys come a few ms apart, the
// fastest hand typing about 100 ms apart; 50 ms separates the two with room for a busy page.
inline constexpr std::int64_t scan_key_gap_ms = 50;
// A pause this long ends any burst: a key after it starts a new one.
inline constexpr std::int64_t scan_pause_ms = 200;
// Fewer keys are a typing accident (two keys pressed together, then Enter), never a code.
inline constexpr std::size_t scan_min_keys = 3;

// read_scans: hands each scan's code to `on_scan` (untracked, under the current owner) for
// as long as the current owner lives. The newest reader takes the scans; an older one takes
// them again once the newer goes. The page listener exists while some reader does.
void read_scans(toolkit::Fn<void(std::string)> on_scan);

}  // namespace toolkit::dom

// shift: whether the register has an open shift. There is no "looking it up" value: the
// application state keeps a separate flag for that, and NoOpenShift is also the start.
#pragma once

namespace quillmark_ui::domain::shift {

enum class ShiftState { NoOpenShift, Open };

}  // namespace quillmark_ui::domain::shift

// correction: what a correction answers (the old record voided, then a new one created in
// its place). It is not atomic: the void may go through and the create fail; the old record
// then stays voided, and a retry must only create, or it would void it a second time.
#pragma once

#include "core/error.hpp"

namespace quillmark_ui::application::correction {

template <class T>
struct Correction {
    bool old_voided = false;  // voided by this call, or by an earlier one as the caller said
    core::Result<T> created;
};

}  // namespace quillmark_ui::application::correction

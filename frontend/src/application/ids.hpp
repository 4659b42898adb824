// ids: the random bytes of the identifiers the till makes itself (its payment drafts).
#pragma once

#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::application::ids {

using infrastructure::wire_time::random_bytes;

}  // namespace quillmark_ui::application::ids

// loading_overlay: a dimmed full-window layer with a white card and a message.
#pragma once

#include <optional>
#include <string>

#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components {

// LoadingOverlay: while `visible` answers true, `message` (or "Cargando…") over the page.
toolkit::dom::Node LoadingOverlay(toolkit::Fn<bool()> visible,
                                  std::optional<std::string> message = std::nullopt);

}  // namespace quillmark_ui::ui::components

// loading_overlay: a dimmed full-window layer with a white card and a message.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components {

// LoadingOverlay: while `visible` answers true, `message` (or "Cargando…") over the page.
toolkit::dom::Node LoadingOverlay(std::function<bool()> visible,
                                  std::optional<std::string> message = std::nullopt);

}  // namespace quillmark_ui::ui::components

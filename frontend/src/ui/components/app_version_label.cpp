/*
 * Renders the version in a small span with a tooltip; the std::string conversion is what makes +
 * join it to the literal.
 */
#include "ui/components/app_version_label.hpp"

#include "config/app_version.hpp"
#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::components {

using namespace toolkit::dom;

Node AppVersionLabel(std::optional<std::string> klass) {
    return span(cls(klass.value_or(app_version_label_default_class)),
                attr("title", "Versión de la aplicación"), "v" + std::string(config::app_version));
}

}  // namespace quillmark_ui::ui::components

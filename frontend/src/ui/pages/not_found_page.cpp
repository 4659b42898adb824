// not_found_page: the fallback page.
#include "ui/pages/not_found_page.hpp"

#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;

// The div fills its parent's height and width and centres the text both ways with flex.
Node NotFoundPage() {
    return div(cls("h-full w-full flex items-center justify-center"),
               p(cls("text-slate-500"), "No encontrado"));
}

}  // namespace quillmark_ui::ui::pages

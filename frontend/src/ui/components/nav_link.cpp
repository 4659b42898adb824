#include "ui/components/nav_link.hpp"

#include "toolkit/fn.hpp"
#include "toolkit/router/router.hpp"

namespace quillmark_ui::ui::components {

toolkit::dom::EventArg on_navigate(std::string path, toolkit::Fn<void()> before) {
    // The analyzer loses track of the handler once std::function owns it.
    return toolkit::dom::on("click",  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)
                            [path = std::move(path), before = std::move(before)](toolkit::dom::Event& e) {
                                e.prevent_default();
                                if (before) before();
                                toolkit::router::navigate(path);
                            });
}

}  // namespace quillmark_ui::ui::components

// pos_home_page: the sale screen's route page.
#include "ui/pages/pos_home_page.hpp"

#include "state/app_state.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/router/router.hpp"
#include "ui/pages/android/pos_home_android.hpp"
#include "ui/pages/desktop/pos_home_desktop.hpp"
#include "ui/pages/sale_prompts.hpp"
#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::pages {

using platform::PosLayout;

toolkit::dom::Node PosHomePage() {
    auto ctx = state::app_state::expect_pos_context();
    toolkit::reactive::create_effect([ctx] {
        auto session = ctx.session.cashier().get();
        if (session && session->is_cajero_gasto()) toolkit::router::navigate("/expenses");
    });
    // Above the two layouts: an open editor or question stays when the window crosses the
    // compact width.
    sale_prompts::provide_sale_prompts(sale_prompts::SalePrompts{});
    auto layout = platform::use_pos_layout_signal();
    return toolkit::dom::show([layout] { return layout.get() == PosLayout::Compact; },
                              [] { return android::pos_home_android::PosHomeAndroidPage(); },
                              [] { return desktop::pos_home_desktop::PosHomeDesktopPage(); });
}

}  // namespace quillmark_ui::ui::pages

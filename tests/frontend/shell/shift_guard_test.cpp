// The shift guard and the small shell components.
#include <memory>
#include <optional>
#include <string>

#include "shell_fixture.hpp"
#include "state/app_state.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/components/app_version_label.hpp"
#include "ui/components/brand_mark.hpp"
#include "ui/components/loading_overlay.hpp"
#include "ui/layouts/shift_guard.hpp"
#include "velmora_version.hpp"

namespace shift_guard_test {

namespace {

using quillmark_ui::domain::shift::ShiftState;
using quillmark_ui::state::app_state::PosContext;
namespace dom = toolkit::dom;
namespace ui = quillmark_ui::ui;

// Checks the guard that covers a page until the shift is known and sends the cashier to the shift
// page when none is open, along with three small display components. The guard tests mount a stub
// page, then change the shift state through the context kept in the fixture and call settle()
// before reading the text and the router's history. The component tests need no context and use
// the shared fixture directly.
class ShiftGuardTest : public ShellFixture {
protected:
    void mount_guard() {
        page->pathname = "/pos";
        toolkit::router::attach_to_page();
        mount([this] {
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            return ui::layouts::ShiftGuard([] { return dom::h("x-page", "Ventas"); });
        });
    }
    std::optional<PosContext> ctx;
};

TEST_F(ShiftGuardTest, CoversThePageUntilResolvedThenSendsAClosedShiftToTheShiftPage) {
    mount_guard();
    // The page is built underneath from the start; the cover is drawn in addition to it and does
    // not replace it.
    EXPECT_TRUE(shows("Ventas"));
    EXPECT_TRUE(shows("Cargando turno…"));
    EXPECT_TRUE(page->history.empty());  // not resolved: no decision yet

    // No shift was marked open, so resolving alone counts as having none.
    ctx->session.mark_shift_resolved();
    settle();
    EXPECT_FALSE(shows("Cargando turno…"));
    ASSERT_EQ(page->history.size(), 1u);
    EXPECT_EQ(page->history.back().path, "/shift");
    // The guard adds a history entry instead of replacing the current one.
    EXPECT_FALSE(page->history.back().replace);
}

TEST_F(ShiftGuardTest, AnOpenShiftStays) {
    mount_guard();
    // Marked open before resolved: a resolved shift that is not open sends the cashier away, as
    // the test above shows.
    ctx->session.mark_shift_open();
    ctx->session.mark_shift_resolved();
    settle();
    EXPECT_TRUE(page->history.empty());
    EXPECT_TRUE(shows("Ventas"));
    EXPECT_FALSE(shows("Cargando turno…"));

    // A shift closed later sends the cashier away too.
    ctx->session.mark_shift_closed();
    settle();
    // Exactly one entry, so the guard stayed quiet while the shift was open and acted once when it
    // closed.
    ASSERT_EQ(page->history.size(), 1u);
    EXPECT_EQ(page->history.back().path, "/shift");
}

TEST_F(ShellFixture, SmallComponentsDrawWhatTheyShow) {
    mount([] {
        return dom::div(ui::components::BrandMark("lg"), ui::components::BrandMark("md"),
                        ui::components::BrandMark("sm"), ui::components::AppVersionLabel(),
                        ui::components::AppVersionLabel(std::string()));
    });
    auto imgs = doc->find_all(doc->body(), "img");
    ASSERT_EQ(imgs.size(), 3u);
    // Only "lg" is larger; "md" and "sm" are both drawn at 40.
    const char* sizes[] = {"56", "40", "40"};
    for (std::size_t i = 0; i < imgs.size(); ++i) {
        EXPECT_EQ(doc->attribute(imgs[i], "width"), sizes[i]);
        EXPECT_EQ(doc->attribute(imgs[i], "height"), sizes[i]);
        EXPECT_EQ(doc->attribute(imgs[i], "src"), "/public/logo.png");
        EXPECT_EQ(doc->attribute(imgs[i], "alt"), "Velmora");
    }
    auto labels = doc->find_all(doc->body(), "span");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(doc->text_content(labels[0]), "v" VELMORA_VERSION);
    EXPECT_EQ(doc->attribute(labels[0], "title"), "Versión de la aplicación");
    // The first label was made without an argument and gets the default classes. The second was
    // given an empty string, which replaces them, so its class is empty.
    EXPECT_EQ(doc->attribute(labels[0], "class"), "text-[10px] sm:text-xs text-slate-400 font-mono shrink-0");
    EXPECT_EQ(doc->attribute(labels[1], "class"), "");
}

TEST_F(ShellFixture, LoadingOverlayFollowsItsFlag) {
    // The lambdas hold copies of the signal, yet setting this one changes what they read, because
    // the copies share one state.
    toolkit::reactive::Signal<bool> visible{false};
    mount([visible] {
        return dom::div(ui::components::LoadingOverlay([visible] { return visible.get(); }),
                        ui::components::LoadingOverlay([] { return true; }, "Guardando…"));
    });
    // A hidden overlay adds no text at all, so only the second one shows, with its own message in
    // place of the default. The later checks follow set() without a settle(), so the redraw
    // happens at once.
    EXPECT_EQ(text(), "Guardando…");
    visible.set(true);
    EXPECT_EQ(text(), "Cargando…Guardando…");
    visible.set(false);
    EXPECT_EQ(text(), "Guardando…");
}

}  // namespace

}  // namespace shift_guard_test

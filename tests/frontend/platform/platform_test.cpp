// Layout detection and its provider; the busy-button label.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "toolkit/web/fake_page.hpp"
#include "ui/async_button.hpp"
#include "ui/platform/layout.hpp"

namespace platform_test {

using namespace quillmark_ui::ui::platform;
using toolkit::web::FakePage;
using toolkit::web::JsValue;
namespace dom = toolkit::dom;

namespace {
// The page and the DOM backend are installed process-wide, so each test gets fresh ones and
// TearDown removes them before the next test can see them.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = std::make_shared<FakePage>();
        toolkit::web::set_page(page);
        dom::set_backend(std::make_shared<dom::MemoryDom>());
    }
    void TearDown() override {
        toolkit::web::set_page(nullptr);
        dom::set_backend(nullptr);
    }
    std::shared_ptr<FakePage> page;
};
}  // namespace

// The limit is inclusive and fractions count: 768 and 767.5 are compact, 769 is not. A width that
// is absent, undefined or text, even "500", means desktop.
TEST_F(LayoutTest, CompactUpTo768Pixels) {
    struct Case {
        std::optional<JsValue> width;
        bool compact;
    };
    const Case cases[] = {
        {JsValue::of(768.0), true}, {JsValue::of(769.0), false},   {JsValue::of(320.0), true},
        {JsValue::of(767.5), true}, {JsValue::undefined(), false}, {JsValue::of("500"), false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        page->width = c.width;
        EXPECT_EQ(detect_runtime_compact_layout(), c.compact);
    }
    page->width = JsValue::of(300.0);
    // Without a window the width is not used: 300 alone would be compact.
    page->window = false;
    EXPECT_FALSE(detect_runtime_compact_layout());
}

TEST_F(LayoutTest, ProviderRendersDesktopFirstThenMeasuresOnce) {
    page->width = JsValue::of(700.0);
    std::vector<PosLayout> seen;
    // Starts empty so that a content callback that never ran fails the comparison with false
    // below.
    std::optional<bool> compact_before_effect;
    auto root = dom::mount([&] {
        return PosLayoutProvider([&] {
            compact_before_effect = is_compact_layout();
            auto cell = use_pos_layout_signal();
            // The cell is captured by value because the effect runs again after this callback has
            // returned. The second run happens when the measured 700 turns Desktop into Compact.
            toolkit::reactive::create_render_effect([&, cell] { seen.push_back(cell.get()); });
            return dom::div();
        });
    });
    EXPECT_EQ(compact_before_effect, false);
    EXPECT_EQ(seen, (std::vector<PosLayout>{PosLayout::Desktop, PosLayout::Compact}));
    page->width = JsValue::of(1200.0);  // a resize is not followed
    EXPECT_EQ(seen.back(), PosLayout::Compact);
}

// Measuring 1280 yields the value the cell already holds, so the effect runs once and seen keeps a
// single entry.
TEST_F(LayoutTest, AWideWindowDoesNotNotifyItsReadersAgain) {
    // Desktop was already the answer: readers must not rebuild after the first render.
    page->width = JsValue::of(1280.0);
    std::vector<PosLayout> seen;
    auto root = dom::mount([&] {
        return PosLayoutProvider([&] {
            auto cell = use_pos_layout_signal();
            toolkit::reactive::create_render_effect([&, cell] { seen.push_back(cell.get()); });
            return dom::div();
        });
    });
    EXPECT_EQ(seen, (std::vector<PosLayout>{PosLayout::Desktop}));
}

TEST(ButtonLabel, PicksTheCallersText) {
    using quillmark_ui::ui::async_button::button_label;
    EXPECT_EQ(button_label(false, "Actualizar", "Actualizando…"), "Actualizar");
    EXPECT_EQ(button_label(true, "Actualizar", "Actualizando…"), "Actualizando…");
    // An empty busy text is shown as it is, with no fallback to the idle label.
    EXPECT_EQ(button_label(true, "Registrar", ""), "");
}

}  // namespace platform_test

// The totals under the cart follow the active tab; the discount row exists only for a real
// discount.
#include "ui/components/pos/totals_summary.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "infrastructure/storage/parked_sale.hpp"
#include "state/app_state.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace totals_summary_test {

using namespace toolkit::dom;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::domain::cart::DiscountKind;
using quillmark_ui::infrastructure::storage::parked_sale::ParkedSale;
using quillmark_ui::state::app_state::PosContext;
using quillmark_ui::ui::components::pos::totals_summary::TotalsSummary;

namespace {

Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}
Uuid uuid(const char* text) {
    return Uuid::parse(text).value();
}

// The price includes IVA: 11900 at 19 shows up as a base of 10.000 plus 1.900 of tax. The discount
// is a fixed sum of money, not a percentage, and "0" gives no discount row.
CartLine line(const char* price, const char* qty, const char* iva, const char* discount = "0") {
    CartLine l;
    l.product.id = uuid("11111111-2222-4333-8444-555555555555");
    l.product.name = "Producto";
    l.product.unit_price = dec(price);
    l.product.iva_percent = dec(iva);
    l.quantity = dec(qty);
    l.discount_value = dec(discount);
    l.discount_kind = DiscountKind::Amount;
    return l;
}

class TotalsSummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_shared<MemoryDom>();
        set_backend(doc);
    }
    void TearDown() override {
        // The root goes first, while the backend is still installed, so whatever its disposal does
        // to the document is counted in stale_uses(). The backend is cleared last.
        root.reset();
        EXPECT_EQ(doc->stale_uses(), 0u);
        set_backend(nullptr);
    }
    void mount_summary(bool dense) {
        root.emplace(mount([this, dense] {
            // The context is provided inside the mount and before TotalsSummary is built, so the
            // component can find it. ctx keeps it for the test to change the tabs afterwards.
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            return TotalsSummary({dense});
        }));
    }
    void active_lines(std::vector<CartLine> lines) {
        ParkedSale tab;
        tab.id = uuid("aaaaaaaa-2222-4333-8444-555555555555");
        tab.cart.lines = std::move(lines);
        ctx->tabs.show_loaded({tab});
    }
    std::string text() const { return doc->text_content(doc->body()); }

    std::shared_ptr<MemoryDom> doc;
    std::optional<toolkit::reactive::Root> root;
    std::optional<PosContext> ctx;
};

}  // namespace

TEST_F(TotalsSummaryTest, RowsFollowTheActiveCart) {
    for (bool dense : {false, true}) {
        mount_summary(dense);
        EXPECT_EQ(text(), "Subtotal (base)$0IVA$0Total a pagar$0");  // no tab, empty cart

        active_lines({line("11900", "1", "19")});
        EXPECT_EQ(text(), "Subtotal (base)$10.000IVA$1.900Total a pagar$11.900");

        // The second line is 5000 x 2 - 1000 = 9000 without IVA, so the subtotal is 10.000 +
        // 9.000. It is already net of the discount: the total is 19.000 + 1.900, and the discount
        // row is not subtracted again.
        active_lines({line("11900", "1", "19", "0"), line("5000", "2", "0", "1000")});
        EXPECT_EQ(text(), "Subtotal (base)$19.000Descuentos- $1.000IVA$1.900Total a pagar$20.900");

        active_lines({});
        EXPECT_EQ(text(), "Subtotal (base)$0IVA$0Total a pagar$0");
        // mount() runs before emplace() destroys the old root, so without this reset the second
        // summary would be mounted beside the first and text() would read both.
        root.reset();
    }
}

}  // namespace totals_summary_test

// The compact cart column: its buttons follow the properties the sale screen hands it.
#include "ui/components/pos/android/cart_checkout_column_android.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "sale_fixture.hpp"

namespace cart_checkout_column_android_test {

using namespace sale_fixture;
using namespace quillmark_ui::ui::components::pos::android::cart_checkout_column_android;
using quillmark_ui::ui::pos_actions::SaleScreen;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

// Stands in for the sale screen. Tests set signals in props_, the mounted column follows them, and
// its callbacks add to plain counters. Nothing here derives the total or can_checkout from the
// cart, so a test must set those itself.
class CartColumnTest : public SaleFixture {
protected:
    // The starting values describe a column that cannot charge: total 0 and can_checkout false.
    // Layaway starts allowed, so whether "Apartar" shows depends on mount_column.
    struct Props {
        Signal<bool> alert{false};
        Signal<std::uint32_t> generation{0};
        Signal<bool> busy{false};
        Signal<std::optional<std::string>> message{std::nullopt};
        Signal<bool> order_mode{false};
        Signal<Decimal> total{Decimal(0)};
        Signal<bool> can_checkout{false};
        Signal<bool> layaway{true};
        int primaries = 0;
        int apartados = 0;
    };

    // The two flags decide whether the optional callbacks are set at all. Without on_apartar the
    // layaway button is absent, and without cart_empty the column is not told that the cart is
    // empty.
    void mount_column(bool with_apartar, bool with_cart_empty) {
        // The closures hold their own share of the properties, so these live as long as the
        // mounted column may call them.
        auto p = props_;
        mount_with_context([this, p, with_apartar, with_cart_empty] {
            CartCheckoutColumnAndroidProps props{
                p->alert,
                p->generation,
                p->busy,
                p->message,
                [p] { return p->order_mode.get(); },
                [p] { return p->total.get(); },
                [p] { return p->can_checkout.get(); },
                [p] { ++p->primaries; },
                [p] { return p->layaway.get(); },
                {},
                {},
                SaleScreen{*ctx, sale_actions},
            };
            if (with_apartar) props.on_apartar = [p] { ++p->apartados; };
            if (with_cart_empty) props.cart_empty = [this] { return ctx->tabs.active_cart().lines.empty(); };
            return CartCheckoutColumnAndroid(std::move(props));
        });
    }
    // Relies on the column drawing its main button last. A lookup by text would not do, because
    // the label changes with the total, the busy flag and the mode.
    NodeId primary() const { return doc->find_all(doc->body(), "button").back(); }

    std::shared_ptr<Props> props_ = std::make_shared<Props>();
};

}  // namespace

// Busy wins over the amount, which is then left out. The order mode chooses between charging and
// publishing in both states.
TEST(CartColumnLabel, FollowsBusyModeAndTotal) {
    EXPECT_EQ(primary_button_label(false, false, dec("35000")), "Cobrar $35.000");
    EXPECT_EQ(primary_button_label(false, true, dec("35000")), "Publicar orden $35.000");
    EXPECT_EQ(primary_button_label(true, false, dec("35000")), "Abriendo cobro…");
    EXPECT_EQ(primary_button_label(true, true, dec("35000")), "Publicando orden…");
}

TEST_F(CartColumnTest, PrimaryFollowsTheTotalAndTheBusyFlag) {
    mount_column(false, false);
    EXPECT_TRUE(shows("Factura actual"));
    EXPECT_TRUE(shows("El carrito está vacío"));
    EXPECT_EQ(button("Apartar"), 0u);  // layaways allowed, but no on_apartar
    EXPECT_TRUE(disabled(primary()));

    // The line makes the cart non-empty, but the button still needs can_checkout and the total,
    // which are separate properties.
    open_tab({line(1, "35000", "1")}, std::nullopt);
    props_->can_checkout.set(true);
    props_->total.set(dec("35000"));
    settle();
    EXPECT_FALSE(shows("El carrito está vacío"));
    EXPECT_EQ(doc->text_content(primary()), "Cobrar $35.000");
    EXPECT_FALSE(disabled(primary()));
    click(primary());
    EXPECT_EQ(props_->primaries, 1);

    // can_checkout is still true here, so the busy flag alone must disable the button.
    props_->busy.set(true);
    settle();
    EXPECT_EQ(doc->text_content(primary()), "Abriendo cobro…");
    EXPECT_TRUE(disabled(primary()));
    props_->busy.set(false);
    props_->order_mode.set(true);
    props_->message.set(std::string("Orden OV-1 publicada ($35.000)"));
    settle();
    EXPECT_TRUE(shows("Orden actual"));
    EXPECT_TRUE(shows("Orden OV-1 publicada ($35.000)"));
    EXPECT_EQ(doc->text_content(primary()), "Publicar orden $35.000");
}

// The button is enabled when can_checkout is true, busy is false and cart_empty, if given, does
// not report an empty cart. The cart has no lines in any case: the first row is enabled because no
// cart_empty was passed, the last one is blocked because it was.
TEST_F(CartColumnTest, ApartarIsEnabledExactlyWhenTheCartCanBeCharged) {
    struct Case {
        bool with_cart_empty;
        bool can_checkout;
        bool busy;
        bool enabled;
    } cases[] = {
        {false, true, false, true},
        {false, false, false, false},
        {false, true, true, false},
        {true, true, false, false},  // the cart is empty and cart_empty says so
    };
    for (const auto& c : cases) {
        SetUp();
        mount_column(true, c.with_cart_empty);
        // props_ belongs to the test object and is not renewed by the loop, so each case writes
        // both flags rather than relying on their defaults.
        props_->can_checkout.set(c.can_checkout);
        props_->busy.set(c.busy);
        settle();
        ASSERT_NE(button("Apartar"), 0u);
        EXPECT_EQ(disabled(button("Apartar")), !c.enabled);
        TearDown();
    }
}

// One click must do three things: assign the final consumer to the active tab, clear the alert,
// and raise the generation from 0 to 1.
TEST_F(CartColumnTest, TheAlertOffersTheFinalConsumer) {
    mount_column(false, false);
    open_tab({line(1, "35000", "1")}, std::nullopt);
    props_->alert.set(true);
    settle();
    EXPECT_TRUE(shows("Debes seleccionar un cliente antes de continuar."));
    click(button("Usar Consumidor final"));
    EXPECT_FALSE(shows("Debes seleccionar un cliente antes de continuar."));
    EXPECT_EQ(ctx->tabs.active_tab_untracked()->customer->label, "Consumidor Final");
    EXPECT_EQ(props_->generation.get_untracked(), 1u);
}

}  // namespace cart_checkout_column_android_test

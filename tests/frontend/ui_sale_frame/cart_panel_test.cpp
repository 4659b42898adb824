// The cart of the sale screen: the line cards, the line editor's save rules, the discount
// limit of the dominant payment method and the over-stock confirmation.
#include <gtest/gtest.h>

#include "domain/auth.hpp"
#include "domain/payment.hpp"
#include "sale_frame_fixture.hpp"
#include "ui/components/pos/cart_item_edit_panel.hpp"
#include "ui/components/pos/cart_panel.hpp"

namespace cart_panel_test {

namespace {

using namespace frame;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::auth::PosPaymentMethodConfig;
using quillmark_ui::domain::cart::DiscountKind;
using quillmark_ui::domain::cart::PosCart;
using quillmark_ui::domain::payment::PaymentDraft;
using quillmark_ui::domain::payment::PaymentMethodKind;
using quillmark_ui::ui::components::pos::cart_item_edit_panel::CartItemEditPanel;
using quillmark_ui::ui::components::pos::cart_item_edit_panel::discount_percent;
using quillmark_ui::ui::components::pos::cart_item_edit_panel::dominant_max_percent;
using quillmark_ui::ui::components::pos::cart_panel::CartPanel;

// Builds one entry of a cashier's allowed payment methods. A `code` of std::nullopt makes an entry
// that names no method, which the limit test needs: that entry matches no draft but still counts
// when the smallest limit is looked for.
PosPaymentMethodConfig method(std::optional<std::string> code, const char* max) {
    PosPaymentMethodConfig c;
    c.pos_payment_method_code = std::move(code);
    c.max_discount_percent = dec(max);
    return c;
}

// One payment typed into a tab. The kind and the amount are what the limit tests vary; the other
// fields keep their defaults.
PaymentDraft draft(PaymentMethodKind kind, const char* amount) {
    PaymentDraft d;
    d.method_kind = kind;
    d.amount = dec(amount);
    return d;
}

// A signed-in cashier. Without `permissions` the discount limit of `methods` applies; an empty
// `methods` stands for a session that came with no payment configuration.
PosCashierIdentity cashier(std::vector<PosPaymentMethodConfig> methods,
                           std::vector<std::string> permissions = {}) {
    PosCashierIdentity s;
    s.display_name = "Cajero";
    s.allowed_payment_methods = std::move(methods);
    s.permissions = std::move(permissions);
    return s;
}

class CartTest : public SaleFrameFixture {
protected:
    // mount_cart: the panel and the editor over one tab holding `lines`.
    void mount_cart(std::vector<CartLine> lines) {
        mount({tab(100, "Cuenta 1", std::move(lines))},
              [] { return toolkit::dom::div(CartPanel(), CartItemEditPanel()); });
    }
    // edit: opens the editor on line n through its card's button.
    void edit(std::uint8_t n) {
        // The pencil has the same text on each card, so it can't be clicked by text. The buttons
        // are walked in document order and the pencils counted from 1: edit(2) skips the first
        // pencil and clicks the second.
        auto buttons = doc->find_all(doc->body(), "button");
        std::size_t seen = 0;
        for (auto b : buttons) {
            if (doc->text_content(b) != "✎") continue;
            if (++seen == n) return click(b);
        }
        // FAIL returns from this helper, not from the test that called it, so the calling test is
        // marked failed but runs on to its next line.
        FAIL() << "no edit button " << int(n);
    }
    // The three fields are found by their place among the inputs of the whole page, in document
    // order. An input added to the cart panel, or before the price in the editor, would shift all
    // three.
    NodeId price_field() const { return input_at(0); }
    NodeId quantity_field() const { return input_at(1); }
    NodeId discount_field() const { return input_at(2); }
    NodeId kind_choice() const { return all("select").at(0); }
    // Open means that a line id is set in the prompts, not that the line still exists: a line
    // removed while it is edited leaves this true.
    bool editor_open() const { return prompts->editing_line().get_untracked().has_value(); }
};

// Turns a discount into a percent of the gross. 5000 of 20000 gives 25 and 1 of 8 gives 12.5,
// while 30000 of 20000 would be 150 and is held at 100. A gross of zero or a negative value gives
// 0.
TEST(DiscountPercent, CapsPercentsAtOneHundredAndAmountsAtTheGross) {
    struct Case {
        const char* gross;
        const char* value;
        DiscountKind kind;
        const char* percent;
    };
    const Case cases[] = {
        {"20000", "15", DiscountKind::Percent, "15"},  {"20000", "150", DiscountKind::Percent, "100"},
        {"20000", "5000", DiscountKind::Amount, "25"}, {"20000", "30000", DiscountKind::Amount, "100"},
        {"0", "10", DiscountKind::Percent, "0"},       {"20000", "0", DiscountKind::Amount, "0"},
        {"20000", "-5", DiscountKind::Percent, "0"},   {"8", "1", DiscountKind::Amount, "12.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(discount_percent(dec(c.gross), dec(c.value), c.kind), dec(c.percent))
            << c.gross << " " << c.value << " " << c.kind.as_api();
}

// The limit comes from the draft with the largest amount, whose kind is matched to a configured
// code regardless of case. Without a draft or a matching code the strictest configured percent
// applies, and without a session or configuration the limit is 100, which amounts to none.
TEST_F(CartTest, TheLimitFollowsTheLargestDraftsMethodGroup) {
    mount_cart({});
    // Replaces both the session and the drafts, so nothing of the case before is left and one
    // mounted page serves the whole table.
    auto set = [&](std::optional<PosCashierIdentity> session, std::vector<PaymentDraft> drafts) {
        if (session)
            ctx->session.sign_in(std::move(*session));
        else
            ctx->session.sign_out();
        ctx->tabs.mutate_active([&](ParkedSale& t) { t.payment_drafts = drafts; });
    };
    // The smallest percent, 5, sits on the entry without a code. A result of 5 therefore shows the
    // fallback at work, since no payment kind can match that entry by name.
    const std::vector<PosPaymentMethodConfig> methods = {method("TARJETA", "20"), method("efectivo", "10"),
                                                         method(std::nullopt, "5"), method("Nequi", "30")};
    struct Case {
        const char* name;
        std::optional<PosCashierIdentity> session;
        std::vector<PaymentDraft> drafts;
        const char* limit;
    };
    // With 100 in cash and 200 by card the card's 20 applies, though cash is stricter and comes
    // first. With 100 by card and 100 by transfer the later draft decides, which gives the 30 of
    // the transfer's code.
    const Case cases[] = {
        {"no session", std::nullopt, {draft(PaymentMethodKind::Cash, "100")}, "100"},
        {"no configuration", cashier({}), {draft(PaymentMethodKind::Cash, "100")}, "100"},
        {"no drafts: the smallest", cashier(methods), {}, "5"},
        {"cash, code in lower case", cashier(methods), {draft(PaymentMethodKind::Cash, "100")}, "10"},
        {"card wins by amount",
         cashier(methods),
         {draft(PaymentMethodKind::Cash, "100"), draft(PaymentMethodKind::Card, "200")},
         "20"},
        {"equal amounts: the later one",
         cashier(methods),
         {draft(PaymentMethodKind::Card, "100"), draft(PaymentMethodKind::OnlineTransfer, "100")},
         "30"},
        {"no code of the group: the smallest", cashier(methods), {draft(PaymentMethodKind::Other, "1")}, "5"},
    };
    for (const auto& c : cases) {
        set(c.session, c.drafts);
        // The function reads the session and the drafts straight from the context, so no rendering
        // has to settle between setting a case and asking for its limit.
        EXPECT_EQ(dominant_max_percent(*ctx), dec(c.limit)) << c.name;
    }
}

// With no lines the panel shows a heading and a hint in place of cards.
TEST_F(CartTest, AnEmptyCartAsksForProducts) {
    mount_cart({});
    EXPECT_TRUE(shows("El carrito está vacío"));
    EXPECT_TRUE(shows("Escanea o selecciona productos"));
}

// Three lines cover the three shapes of a card: catalogue price without discount, adjusted price
// with a percent off, and a fixed amount off. The expected strings join the texts of neighbouring
// elements without spaces, so they also pin the order in which a card shows its parts.
TEST_F(CartTest, ACardShowsItsAmountsDiscountAndAdjustedPrice) {
    auto plain = line(1, "Café <b>molido</b>", "11900", "19", "2");
    // The quantity is written as 1.50 on purpose: the card shows it with the digits it was given,
    // where the editor's field would trim it.
    auto adjusted = line(2, "Pan", "5000", "0", "1.50");
    adjusted.override_price = dec("4000");
    adjusted.discount_value = dec("10.50");
    auto amount_off = line(3, "Queso", "10000", "5", "1");
    amount_off.discount_value = dec("2500");
    amount_off.discount_kind = DiscountKind::Amount;
    amount_off.product.attributes = {{"talla", "M"}};
    mount_cart({plain, adjusted, amount_off});

    EXPECT_FALSE(shows("El carrito está vacío"));
    EXPECT_TRUE(shows("Café <b>molido</b>"));
    // The product name holds markup. Finding it as text and finding no b element shows that names
    // are inserted as text and not parsed as HTML.
    EXPECT_TRUE(all("b").empty());
    // The total comes first, then the unit price: 2 x 11900 = 23800.
    EXPECT_TRUE(shows("$23.800$11.900 c/u"));
    EXPECT_TRUE(shows("Inc. IVA 19% · 2 u."));
    EXPECT_FALSE(shows("Descuento (0%)"));
    // 4000 x 1.5 = 6000, less 10.5 %: 630 off.
    EXPECT_TRUE(shows("$6.000$5.370Descuento (10.5%)-$630"));
    // An adjusted line shows the catalogue price before the price in force, so the cashier can see
    // what was changed.
    EXPECT_TRUE(shows("$5.000$4.000 c/u (precio ajustado)1.50 u."));
    // A line at 0 % leaves the VAT label out instead of showing a zero rate.
    EXPECT_FALSE(shows("Inc. IVA 0%"));
    // A fixed amount is taken off the line as it stands: 10000 - 2500 = 7500. Its label carries
    // the amount where a percent discount shows the percent.
    EXPECT_TRUE(shows("Quesotalla: M$10.000$7.500Descuento ($2.500)-$2.500"));
    EXPECT_TRUE(shows("Inc. IVA 5% · 1 u."));
}

// Cards are compared by node id: the same id after a change means the card was kept, a new id that
// it was built again. Rebuilding each card on each change would still show the right text, so text
// checks alone would not notice it.
TEST_F(CartTest, AChangeRebuildsOnlyTheChangedLinesCard) {
    mount_cart({line(1, "Café", "11900", "19", "1"), line(2, "Pan", "5000", "0", "1")});
    // Finds a card by the name its text starts with. Asking for the pencil as well passes over a
    // div that holds the name but not the buttons. NodeId{} stands for not found and tests as
    // false.
    auto card_of = [&](std::string_view name) {
        for (auto d : doc->find_all(doc->body(), "div"))
            if (doc->text_content(d).starts_with(name) && doc->text_content(d).find("✎") != std::string::npos)
                return d;
        return NodeId{};
    };
    const NodeId cafe = card_of("Café");
    const NodeId pan = card_of("Pan");
    ASSERT_TRUE(cafe && pan);

    // Appending a line must leave the two cards already there alone.
    ctx->tabs.update_active_cart([](PosCart& c) { c.lines.push_back(line(3, "Queso", "10000", "5", "1")); });
    settle();
    EXPECT_EQ(card_of("Café"), cafe);
    EXPECT_EQ(card_of("Pan"), pan);
    EXPECT_TRUE(card_of("Queso"));

    // Index 1 is Pan, whose total becomes 3 x 5000 = 15000. Its card gets a new id while the one
    // for Café keeps its own.
    ctx->tabs.update_active_cart([](PosCart& c) { c.lines[1].quantity = dec("3"); });
    settle();
    EXPECT_EQ(card_of("Café"), cafe);
    EXPECT_NE(card_of("Pan"), pan);
    EXPECT_TRUE(shows("Pan$15.000$5.000 c/u3 u."));

    ctx->tabs.update_active_cart([](PosCart& c) { c.lines.clear(); });
    settle();
    EXPECT_TRUE(shows("El carrito está vacío"));
}

TEST_F(CartTest, RemovingALineAsksNothingAndStoresTheTab) {
    mount_cart({line(1, "Café", "11900", "19", "2"), line(2, "Pan", "5000", "0", "1")});
    click(all("button").at(1));  // the first card's "✕"
    EXPECT_FALSE(cart_line(1));
    ASSERT_TRUE(cart_line(2));
    EXPECT_FALSE(shows("Café"));
    EXPECT_TRUE(page->confirm_messages.empty());
    // Reads the tabs back from storage, since a removal that changed just the memory would bring
    // the line back after a reload.
    auto stored = stored_tabs();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].cart.lines.size(), 1u);
}

// The cart keeps prices with VAT, the editor shows them without: 11900 / 1.19 = 10000. Opening and
// closing the editor must not alter the line, even though the fields show its values in another
// form.
TEST_F(CartTest, TheEditorLoadsTheLineWithThePriceWithoutVat) {
    auto l = line(1, "Café", "11900", "19", "2.0");
    l.product.attributes = {{"color", "rojo"}};
    l.discount_value = dec("500");
    l.discount_kind = DiscountKind::Amount;
    mount_cart({l});
    EXPECT_FALSE(shows("Precio unitario (sin IVA)"));
    edit(1);
    EXPECT_TRUE(shows("CaféSKU-1color: rojo"));
    EXPECT_EQ(value_of(price_field()), "10000");
    EXPECT_EQ(value_of(quantity_field()), "2");  // as it reads back: "1.000" would be a thousand
    EXPECT_EQ(value_of(discount_field()), "500");
    EXPECT_EQ(value_of(kind_choice()), "$");
    EXPECT_TRUE(shows("Vacío = catálogo sin IVA ($10.000)"));
    // The breakdown goes the other way, from the price in the field to the price with VAT: 10000 x
    // 0.19 = 1900, together 11900.
    EXPECT_TRUE(shows("IVA (19%) c/u$1.900Equivale c/u (con IVA)$11.900"));

    // The hint follows the typed price.
    struct Case {
        const char* typed;
        const char* hint;
    };
    // 20000 gives 3800 of VAT and 23800 in all. A blank, unreadable or negative price falls back
    // to the catalogue figures, so the hint stays usable while the cashier is still typing.
    const Case cases[] = {
        {"20000", "IVA (19%) c/u$3.800Equivale c/u (con IVA)$23.800"},
        {"", "IVA (19%) c/u$1.900Equivale c/u (con IVA)$11.900"},
        {"abc", "IVA (19%) c/u$1.900Equivale c/u (con IVA)$11.900"},
        {"-5", "IVA (19%) c/u$1.900Equivale c/u (con IVA)$11.900"},
    };
    for (const auto& c : cases) {
        type(price_field(), c.typed);
        EXPECT_TRUE(shows(c.hint)) << c.typed;
    }

    // Closing with the cross discards what was typed. The whole line is compared, so a change to
    // any of its fields would be seen.
    click("×");
    EXPECT_FALSE(editor_open());
    EXPECT_EQ(cart_line(1), l);
}

// Each case starts from the same line of quantity 2 at 11900 with 19 % VAT, fills the form and
// saves. An accepted form changes the line and closes the editor; a single bad field rejects the
// whole form, so the valid fields typed beside it are not applied either.
TEST_F(CartTest, SavingAppliesQuantityPriceAndDiscount) {
    // The first strings are what the cashier types, the later ones what the cart must hold. The
    // typed price is without VAT while `override_price` is with it, so the two differ by the tax.
    struct Case {
        const char* name;
        const char* price;
        const char* quantity;
        const char* discount;
        const char* kind;
        std::optional<std::string> stored_quantity;  // none: the line is removed
        std::optional<std::string> override_price;
        const char* discount_value;
        DiscountKind discount_kind;
        const char* error = nullptr;  // shown, and the line left as it was
    };
    const char* bad_price = "Precio inválido. Escribe el precio sin IVA (ejemplo: 5.000).";
    const char* bad_quantity = "Cantidad inválida. Escribe un número (ejemplo: 2 o 1,5).";
    const char* bad_discount = "Descuento inválido. Escribe un número (ejemplo: 10 o 1.000).";
    // A typed 20000 is stored as 20000 x 1.19 = 23800.00. For 10000.5 the product is 11900.595,
    // rounded to 11900.60. A point before three digits groups thousands, so 5.000 is five thousand
    // and is stored as 5950.00, while 1.5 and 1,5 both mean one and a half. A quantity of zero or
    // less removes the line, but a blank one is an error.
    const Case cases[] = {
        {"all applied", "20000", " 3 ", "5", "%", "3", "23800.00", "5", DiscountKind::Percent},
        {"blank price: catalogue", "", "2", "", "%", "2", std::nullopt, "0", DiscountKind::Percent},
        // "10000" is the price as loaded: left so, the line keeps the catalogue price.
        {"amount discount", "10000", "1", "1000", "$", "1", std::nullopt, "1000", DiscountKind::Amount},
        // As a Colombian cashier writes them.
        {"thousand points in the price", "5.000", "1", "", "%", "1", "5950.00", "0", DiscountKind::Percent},
        {"thousand points in the discount", "10000", "1", "1.000", "$", "1", std::nullopt, "1000",
         DiscountKind::Amount},
        {"decimal comma in the quantity", "10000", "1,5", "", "%", "1.5", std::nullopt, "0",
         DiscountKind::Percent},
        {"decimal point in the quantity", "10000", "1.5", "", "%", "1.5", std::nullopt, "0",
         DiscountKind::Percent},
        {"unreadable price", "x", "3", "", "%", "2", std::nullopt, "0", DiscountKind::Percent, bad_price},
        {"negative price", "-5", "3", "", "%", "2", std::nullopt, "0", DiscountKind::Percent, bad_price},
        {"unreadable quantity", "20000", "dos", "", "$", "2", std::nullopt, "0", DiscountKind::Percent,
         bad_quantity},
        {"blank quantity", "20000", "", "", "%", "2", std::nullopt, "0", DiscountKind::Percent, bad_quantity},
        {"unreadable discount", "20000", "3", "abc", "$", "2", std::nullopt, "0", DiscountKind::Percent,
         bad_discount},
        {"negative discount", "20000", "3", "-5", "%", "2", std::nullopt, "0", DiscountKind::Percent,
         bad_discount},
        {"a typed price", "10000.5", "1", "", "%", "1", "11900.60", "0", DiscountKind::Percent},
        {"zero removes", "10000", "0", "", "%", std::nullopt, std::nullopt, "0", DiscountKind::Percent},
        {"negative removes", "10000", "-1", "", "%", std::nullopt, std::nullopt, "0", DiscountKind::Percent},
    };
    for (const auto& c : cases) {
        // GoogleTest calls SetUp and TearDown once for the whole test. Calling them by hand gives
        // each case a new page, context and storage; the first pass tears down what GoogleTest had
        // set up.
        TearDown();
        SetUp();
        mount_cart({line(1, "Café", "11900", "19", "2")});
        edit(1);
        type(price_field(), c.price);
        type(quantity_field(), c.quantity);
        type(discount_field(), c.discount);
        choose(kind_choice(), c.kind);
        click("Guardar");
        // The editor stays open exactly when there is an error, so the cashier can correct the
        // field.
        EXPECT_EQ(editor_open(), c.error != nullptr) << c.name;
        if (c.error) {
            EXPECT_TRUE(shows(c.error)) << c.name;
        }
        auto saved = cart_line(1);
        // Both sides must agree on whether the line exists before its fields are read. An ASSERT
        // leaves the whole test, so the cases after a mismatch are not run.
        ASSERT_EQ(saved.has_value(), c.stored_quantity.has_value()) << c.name;
        if (saved) {
            // Compared as text and not as a number, which also pins the stored form: " 3 " has to
            // be kept as "3", without the blanks.
            EXPECT_EQ(saved->quantity.to_string(), *c.stored_quantity) << c.name;
            // An absent price means the catalogue price applies, which is not the same as a price
            // equal to the catalogue's. The optionals are compared so that this difference counts.
            auto expected = c.override_price ? std::optional(dec(c.override_price->c_str())) : std::nullopt;
            EXPECT_EQ(saved->override_price, expected) << c.name;
            EXPECT_EQ(saved->discount_value, dec(c.discount_value)) << c.name;
            EXPECT_EQ(saved->discount_kind, c.discount_kind) << c.name;
        }
        if (!c.error) {
            // The tab itself stays in storage when its last line is removed; just its list of
            // lines becomes empty.
            EXPECT_EQ(stored_tabs().at(0).cart.lines.size(), saved ? 1u : 0u) << c.name;
        }
    }
}

// Taking VAT off and putting it back loses cents, so saving must not recompute a price nobody
// changed. The field's value is compared with what was loaded: if it is the same, the line keeps
// its price, be it the catalogue's or an adjusted one.
TEST_F(CartTest, APriceFieldLeftAsLoadedKeepsTheLinesPrice) {
    struct Case {
        const char* name;
        std::optional<std::string> override_before;
        const char* typed_price;  // nullptr: left as loaded
        std::optional<std::string> override_after;
        const char* line_total;  // as the card shows it
    };
    // 4500 / 1.19 loads as 3781.51, and typing that same number counts as no change. 3361.35
    // differs from the loaded 3361.34 by one cent and is taken as new: 3361.35 x 1.19 = 4000.0065,
    // stored as 4000.01.
    const Case cases[] = {
        // $4.000 at 19 % loads as 3361.34 without VAT; turned back it would be $3.999,99.
        {"catalogue price kept", std::nullopt, nullptr, std::nullopt, "$8.000"},
        {"adjusted price kept", "4500", nullptr, "4500", "$9.000"},
        {"a changed field is the new price", std::nullopt, "3361.35", "4000.01", "$8.000"},
        {"typed back as loaded: kept", "4500", "3781.51", "4500", "$9.000"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        auto l = line(1, "Galletas", "4000", "19", "1");
        if (c.override_before) l.override_price = dec(c.override_before->c_str());
        mount_cart({l});
        edit(1);
        if (c.typed_price) type(price_field(), c.typed_price);
        // Changing the quantity shows that the save went through; otherwise a kept price could
        // just as well come from a save that did nothing.
        type(quantity_field(), "2");
        click("Guardar");
        auto saved = cart_line(1);
        ASSERT_TRUE(saved) << c.name;
        EXPECT_EQ(saved->quantity, dec("2")) << c.name;
        auto expected = c.override_after ? std::optional(dec(c.override_after->c_str())) : std::nullopt;
        // The card can't tell 4000 from 4000.01, because 2 x 4000.01 = 8000.02 is also shown as
        // $8.000. This check of the stored price is the one that separates them.
        EXPECT_EQ(saved->override_price, expected) << c.name;
        EXPECT_TRUE(shows(c.line_total)) << c.name;
    }
}

// Zero is a valid price and is stored as an override of zero, distinct from having no override.
// Saving it also sets the line's id in the prompts, which is what asks how the VAT of a gift is to
// be treated.
TEST_F(CartTest, APriceOfZeroAsksTheGiftQuestion) {
    mount_cart({line(1, "Café", "11900", "19", "1")});
    edit(1);
    type(price_field(), "0");
    click("Guardar");
    ASSERT_TRUE(cart_line(1)->override_price);
    EXPECT_TRUE(cart_line(1)->override_price->is_zero());
    EXPECT_EQ(prompts->gift_iva_line().get_untracked(), uuid_n(1));
}

// One save is split in two: quantity and price are applied at once, while a discount above the
// limit becomes a request that holds all a supervisor's approval needs. The editor stays open
// meanwhile.
TEST_F(CartTest, ADiscountAboveTheLimitWaitsForASupervisor) {
    mount_cart({line(1, "Café", "11900", "19", "2")});
    ctx->session.sign_in(cashier({method("EFECTIVO", "10")}));
    // The draft covers the line, 2 x 11900 = 23800, and being in cash it selects the EFECTIVO
    // entry with its limit of 10.
    ctx->tabs.mutate_active(
        [](ParkedSale& t) { t.payment_drafts = {draft(PaymentMethodKind::Cash, "23800")}; });
    edit(1);
    type(quantity_field(), "3");
    type(discount_field(), "15");
    click("Guardar");

    auto request = prompts->pending_discount().get_untracked();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->line_id, uuid_n(1));
    EXPECT_EQ(request->value, dec("15"));
    EXPECT_EQ(request->kind, DiscountKind::Percent);
    // The request carries the limit that was exceeded, 10, beside the 15 asked for.
    EXPECT_EQ(request->max_percent, dec("10"));
    EXPECT_TRUE(editor_open());
    // Quantity and price are in the cart (and stored); the discount is not. The price field
    // was left as loaded, so the catalogue price stays.
    EXPECT_EQ(cart_line(1)->quantity, dec("3"));
    EXPECT_FALSE(cart_line(1)->override_price);
    EXPECT_TRUE(cart_line(1)->discount_value.is_zero());
    // The accepted part is stored without waiting for the supervisor.
    EXPECT_EQ(stored_tabs().at(0).cart.lines.at(0).quantity, dec("3"));

    // Exactly at the limit, it is applied.
    prompts->drop_pending_discount();
    // The limit itself is allowed: 10 against 10 passes, where 15 had to wait. The earlier request
    // was dropped first, so the check below speaks for this save alone.
    type(discount_field(), "10");
    click("Guardar");
    EXPECT_FALSE(prompts->pending_discount().get_untracked());
    EXPECT_EQ(cart_line(1)->discount_value, dec("10"));
}

// Either the cashier's permission, compared without regard to case, or an override on the tab that
// has not yet expired lets a discount through. Another permission or an override one second past
// its expiry does not.
TEST_F(CartTest, ThePermissionOrAnActiveOverrideLiftsTheLimit) {
    struct Case {
        const char* name;
        std::vector<std::string> permissions;
        std::optional<DateTime> override_expiry;
        bool applied;
    };
    const Case cases[] = {
        {"permission in any case", {"pos.overridediscountLIMIT"}, std::nullopt, true},
        {"active override", {}, now_utc.plus_seconds(30), true},
        {"expired override", {}, now_utc.plus_seconds(-1), false},
        {"neither", {"Pos.Other"}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        mount_cart({line(1, "Café", "11900", "19", "2")});
        ctx->session.sign_in(cashier({method("EFECTIVO", "10")}, c.permissions));
        ctx->tabs.mutate_active([&](ParkedSale& t) {
            // A case without an expiry leaves the tab as mounted, with no override.
            if (!c.override_expiry) return;
            t.override_user_id = uuid_n(50);
            t.override_expires_at = *c.override_expiry;
        });
        edit(1);
        // No payment has been typed here, so the limit is the smallest configured one, 10, and 150
        // is well above it.
        type(discount_field(), "150");
        click("Guardar");
        // Either the discount is applied or a request waits, not both.
        EXPECT_EQ(prompts->pending_discount().get_untracked().has_value(), !c.applied) << c.name;
        // Stored as typed, even above 100 %.
        EXPECT_EQ(cart_line(1)->discount_value, c.applied ? dec("150") : dec("0")) << c.name;
        EXPECT_EQ(editor_open(), !c.applied) << c.name;
    }
}

// The product decides what happens above its stock. If it may not be sold without stock the save
// is refused with an error; otherwise a dialog asks first. In both cases the line keeps its
// quantity until the question is answered.
TEST_F(CartTest, AQuantityAboveStockIsRefusedOrConfirmed) {
    struct Case {
        const char* name;
        const char* stock;
        bool sell_without_stock;
        const char* shown;  // the error or the confirmation's text
    };
    // Stock 3.00 and quantity 5.0 appear as 3 and 5 in the messages, without trailing zeros. Zero
    // stock has a wording of its own, as there is no number worth showing.
    const Case cases[] = {
        {"refused", "3.00", false, "Stock insuficiente. Disponible: 3."},
        {"above stock", "3", true,
         "\"Café\" superaría el stock disponible (3).\n¿Deseas guardar cantidad 5 de todas formas?"},
        {"no stock", "0", true,
         "\"Café\" no tiene stock disponible.\n¿Deseas guardar cantidad 5 de todas formas?"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        auto l = line(1, "Café", "11900", "19", "1");
        l.product.stock = dec(c.stock);
        l.product.allow_sell_without_stock = c.sell_without_stock;
        mount_cart({l});
        edit(1);
        type(quantity_field(), "5.0");
        click("Guardar");
        EXPECT_TRUE(shows(c.shown)) << c.name;
        EXPECT_EQ(cart_line(1)->quantity, dec("1")) << c.name;
        EXPECT_TRUE(editor_open()) << c.name;
        // A refusal has no dialog to go through, so the case ends once the error is seen to clear.
        if (!c.sell_without_stock) {
            type(quantity_field(), "5");  // typing clears the error
            EXPECT_FALSE(shows("Stock insuficiente")) << c.name;
            continue;
        }
        EXPECT_TRUE(shows("Producto sin stock")) << c.name;
        // Cancelling drops the question and leaves the quantity at 1; the save after it has to ask
        // again.
        click("Cancelar");
        EXPECT_FALSE(shows("Producto sin stock")) << c.name;
        EXPECT_EQ(cart_line(1)->quantity, dec("1")) << c.name;
        click("Guardar");
        type(price_field(), "20000");  // the price is read again on confirmation
        // The editor and the dialog both have a button reading Guardar, so a click by text could
        // reach the wrong one. The dialog comes last in the document, and the next line makes sure
        // of the button's text.
        auto confirm = doc->find_all(doc->body(), "button").back();
        ASSERT_EQ(doc->text_content(confirm), "Guardar");
        click(confirm);
        EXPECT_EQ(cart_line(1)->quantity, dec("5")) << c.name;
        // 20000 was typed while the dialog was already open, and 20000 x 1.19 = 23800 is what gets
        // saved. The confirmation works on the fields as they are then, not on a copy taken when
        // it was asked.
        EXPECT_EQ(cart_line(1)->override_price, dec("23800")) << c.name;
        EXPECT_FALSE(editor_open()) << c.name;
    }
}

// The editor follows the cart: when its line changes elsewhere, the fields load again and unsaved
// typing is lost. The 7 gives way to the cart's 4, and the discount goes back to blank because the
// line has none.
TEST_F(CartTest, AChangeOfTheTabReloadsWhatWasTyped) {
    mount_cart({line(1, "Café", "11900", "19", "2")});
    edit(1);
    type(quantity_field(), "7");
    type(discount_field(), "3");
    ctx->tabs.update_active_cart(
        [](quillmark_ui::domain::cart::PosCart& cart) { cart.set_quantity(uuid_n(1), dec("4")); });
    settle();
    EXPECT_EQ(value_of(quantity_field()), "4");
    EXPECT_EQ(value_of(discount_field()), "");

    // The line taken away elsewhere: the drawer is empty and saving closes it.
    ctx->tabs.update_active_cart(
        [](quillmark_ui::domain::cart::PosCart& cart) { cart.remove_line(uuid_n(1)); });
    settle();
    // The line id is still set although its line is gone, so the editor counts as open but has no
    // fields to show.
    EXPECT_TRUE(editor_open());
    EXPECT_FALSE(shows("Cantidad"));
    prompts->close_line_editor();
    settle();
}

}  // namespace

}  // namespace cart_panel_test

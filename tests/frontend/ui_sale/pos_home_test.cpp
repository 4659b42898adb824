// The sale screen: its mount steps, the refresh, scans turned into cart lines under the add
// policy, the warehouse choice, and the order-mode flows of both layouts.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/app_env.hpp"
#include "sale_fixture.hpp"
#include "toolkit/async/timers.hpp"
#include "ui/components/pos/receipt_modal.hpp"
#include "ui/pages/android/pos_home_android.hpp"
#include "ui/pages/desktop/pos_home_desktop.hpp"
#include "ui/pages/pos_home_model.hpp"
#include "ui/pages/pos_home_page.hpp"
#include "ui/pages/pos_home_parts.hpp"
#include "ui/platform/layout.hpp"

namespace pos_home_test {

using namespace sale_fixture;
using namespace std::chrono_literals;
using namespace quillmark_ui::ui::pages;
using quillmark_ui::application::order_service::OrderOutcomeView;
using quillmark_ui::domain::product::CatalogProduct;
using quillmark_ui::infrastructure::api::product_group_api::PosProductGroup;
using quillmark_ui::infrastructure::storage::shift_store::ShiftLocal;

namespace {

CatalogProduct product(std::uint8_t n, const char* barcode, std::optional<const char*> stock,
                       bool without_stock) {
    CatalogProduct p;
    p.id = uuid_n(n);
    p.barcode = barcode;
    p.sku = "SKU-" + std::to_string(n);
    p.name = "Producto " + std::to_string(n);
    p.unit_price = dec("35000");
    p.iva_percent = dec("19");
    if (stock) p.stock = dec(*stock);
    p.allow_sell_without_stock = without_stock;
    return p;
}

class PosHomeTest : public SaleFixture {
protected:
    void SetUp() override {
        SaleFixture::SetUp();
        sale_screen->groups = {{uuid_n(120), "Bebidas", std::nullopt}};
        sale_screen->tabs_loaded = [this](Uuid shift) {
            ParkedSale tab;
            tab.id = uuid_n(100);
            tab.shift_id = shift;
            tab.label = "Cuenta 1";
            ctx->tabs.show_loaded({tab});
        };
        OrderOutcomeView o;
        o.order_number = "OV-7";
        o.total = dec("35000");
        sale_actions->orders = {o};
    }

    // mount_model: the shared logic alone, mounted like a layout does.
    void mount_model() {
        mount_with_context([this] {
            model = make_pos_home_model(*ctx);
            mount_pos_home(model);
            return toolkit::dom::div();
        });
    }

    // mount_sale_screen: a layout with its receipt dialog, a cashier signed in, an empty tab open.
    void mount_sale_screen(bool compact) {
        mount_with_context([compact] {
            using namespace quillmark_ui::ui::pages;
            return toolkit::dom::div(compact ? android::pos_home_android::PosHomeAndroidPage()
                                             : desktop::pos_home_desktop::PosHomeDesktopPage(),
                                     quillmark_ui::ui::components::pos::receipt_modal::ReceiptModal());
        });
        sign_in(cashier());
        open_tab({}, std::nullopt);
        loop->advance(20ms);
    }

    PosHomeModelPtr model;
};

}  // namespace

TEST_F(PosHomeTest, MountStartsTheLoopRefreshesAndGivesUpOnTabsAfterEightTries) {
    sale_screen->catalogues = {std::vector<CatalogProduct>{product(1, "7701", "5", false)}};
    mount_model();
    EXPECT_EQ(sale_screen->syncs, 1);
    EXPECT_EQ(sale_screen->tenant_loads, 1);
    EXPECT_TRUE(model->catalog_loading.get_untracked());
    EXPECT_TRUE(model->session_syncing.get_untracked());
    loop->advance(10ms);
    EXPECT_FALSE(model->session_syncing.get_untracked());
    loop->advance(10ms);
    EXPECT_FALSE(model->catalog_loading.get_untracked());
    EXPECT_EQ(ctx->catalog.products().get_untracked()->size(), 1u);

    loop->advance(700ms);
    EXPECT_EQ(sale_screen->shift_asks, 8);  // then it gives up
    loop->advance(1000ms);
    EXPECT_EQ(sale_screen->shift_asks, 8);

    // The product groups wait for a session (up to 10 checks, 300 ms apart).
    sign_in(cashier());
    loop->advance(300ms);
    ASSERT_EQ(sale_screen->group_asks.size(), 1u);
    EXPECT_EQ(sale_screen->group_asks[0], cashier().tenant_id);
    EXPECT_EQ(model->product_groups.get_untracked().size(), 1u);

    loop->advance(1800s);  // the 30-minute refresh
    EXPECT_EQ(sale_screen->reloads, 2);
}

TEST_F(PosHomeTest, AFailedRefreshEmptiesTheCatalogueAndOffersARetry) {
    sale_screen->catalogues = {tl::unexpected(PosError::network("sin red")),
                               std::vector<CatalogProduct>{product(1, "7701", "5", false)}};
    mount_with_context(
        [this] { return quillmark_ui::ui::pages::desktop::pos_home_desktop::PosHomeDesktopPage(); });
    EXPECT_TRUE(shows("Cargando catálogo…"));
    loop->advance(20ms);
    EXPECT_TRUE(shows("Catálogo vacío"));
    EXPECT_TRUE(ctx->catalog.error().get_untracked().has_value());
    click(button("Reintentar sincronización"));
    loop->advance(20ms);
    EXPECT_FALSE(shows("Catálogo vacío"));
    EXPECT_FALSE(ctx->catalog.error().get_untracked().has_value());
}

// A catalogue to show (the page's, else the cache's) stays on screen while the refresh runs:
// no spinner, the header busy, a scan resolved against it; the refresh then replaces it in
// place only when it brings a different list, and a failed one leaves it.
TEST_F(PosHomeTest, TheShownOrCachedCatalogueStaysOnScreenWhileTheRefreshRuns) {
    using Products = std::vector<CatalogProduct>;
    struct Case {
        const char* name;
        Products in_page;  // the page showed it before (a re-entry)
        Products cached;
        quillmark_ui::core::Result<Products> refreshed;
        std::vector<std::string> shown_after;
    } cases[] = {
        {"cache, a new list",
         {},
         {product(1, "7701", "5", false)},
         Products{product(1, "7701", "5", false), product(2, "7702", "5", false)},
         {"Producto 1", "Producto 2"}},
        {"cache, the same list",
         {},
         {product(1, "7701", "5", false)},
         Products{product(1, "7701", "5", false)},
         {"Producto 1"}},
        {"re-entry, the shop gone",
         {product(1, "7701", "5", false)},
         {},
         tl::unexpected(PosError::network("sin red")),
         {"Producto 1"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        sale_screen->cache_reads = sale_screen->refreshes = 0;
        sale_screen->cached = c.cached;
        sale_screen->catalogues = {c.refreshed};
        sale_screen->shift = ShiftLocal{};
        sale_screen->shift->id = uuid_n(101);
        mount_with_context([this, &c] {
            if (!c.in_page.empty()) ctx->catalog.apply_catalog_products(c.in_page, ctx->tabs);
            model = make_pos_home_model(*ctx);
            mount_pos_home(model);
            return quillmark_ui::ui::pages::pos_home_parts::CatalogueArea(model, false);
        });
        settle();
        EXPECT_EQ(sale_screen->cache_reads, c.in_page.empty() ? 1 : 0);
        EXPECT_FALSE(shows("Cargando catálogo…"));
        EXPECT_TRUE(shows("Producto 1"));
        EXPECT_TRUE(model->catalog_loading.get_untracked());  // the header says a refresh runs
        const auto before = ctx->catalog.products().get_untracked();

        loop->advance(15ms);  // the session is back, the catalogue not yet
        ASSERT_TRUE(ctx->tabs.active_tab_untracked());
        scan_submit(model, "7701");
        EXPECT_EQ(ctx->tabs.active_cart().quantity_of(uuid_n(1)), dec("1"));

        loop->advance(10ms);
        EXPECT_FALSE(model->catalog_loading.get_untracked());
        for (const auto& name : c.shown_after) EXPECT_TRUE(shows(name)) << name;
        EXPECT_EQ(ctx->catalog.products().get_untracked() == before, c.shown_after.size() == 1);
        EXPECT_FALSE(ctx->catalog.error().get_untracked());
        TearDown();
    }
}

// The first entry after a sign-in that downloaded the catalogue reloads the session alone;
// the refresh button, a re-entry and the 30-minute refresh download the catalogue again.
TEST_F(PosHomeTest, TheFirstEntryAfterTheSignInsDownloadDoesNotDownloadItAgain) {
    sale_screen->sign_in_download = true;
    sale_screen->catalogues = {std::vector<CatalogProduct>{product(2, "7702", "5", false)}};
    mount_with_context([this] {
        ctx->catalog.apply_catalog_products(std::vector<CatalogProduct>{product(1, "7701", "5", false)},
                                            ctx->tabs);
        model = make_pos_home_model(*ctx);
        mount_pos_home(model);
        return quillmark_ui::ui::pages::pos_home_parts::CatalogueArea(model, false);
    });
    loop->advance(30ms);
    EXPECT_EQ(sale_screen->reloads, 1);
    EXPECT_EQ(sale_screen->refreshes, 0);
    EXPECT_FALSE(model->catalog_loading.get_untracked());
    EXPECT_TRUE(shows("Producto 1"));

    refresh_screen(model);
    loop->advance(30ms);
    EXPECT_EQ(sale_screen->refreshes, 1);
    EXPECT_TRUE(shows("Producto 2"));
}

// Entered while the sign-in's catalogue answer is still being read, the screen waits for
// that answer instead of downloading the list again; an answer that brought nothing leaves
// the entry to the cache and its own download.
TEST_F(PosHomeTest, AnEntryDuringTheSignInsReadWaitsForItInsteadOfDownloading) {
    struct Case {
        const char* name;
        bool brings_products;
        int refreshes;
        const char* shown;
    };
    const Case cases[] = {{"the answer is read", true, 0, "Producto 1"},
                          {"the answer was not the catalogue", false, 1, "Producto 2"}};
    for (const auto& c : cases) {
        SetUp();
        sale_screen->catalogues = {std::vector<CatalogProduct>{product(2, "7702", "5", false)}};
        mount_with_context([this] {
            ctx->catalog.set_sign_in_reading(true);
            model = make_pos_home_model(*ctx);
            mount_pos_home(model);
            return quillmark_ui::ui::pages::pos_home_parts::CatalogueArea(model, false);
        });
        loop->advance(200ms);
        EXPECT_EQ(sale_screen->refreshes, 0) << c.name;
        EXPECT_EQ(sale_screen->cache_reads, 0) << c.name;  // the cache is being written
        EXPECT_TRUE(model->catalog_waiting.get_untracked()) << c.name;

        if (c.brings_products) {
            ctx->catalog.apply_catalog_products(std::vector<CatalogProduct>{product(1, "7701", "5", false)},
                                                ctx->tabs);
            sale_screen->sign_in_download = true;
        }
        ctx->catalog.set_sign_in_reading(false);
        loop->advance(100ms);
        EXPECT_EQ(sale_screen->refreshes, c.refreshes) << c.name;
        EXPECT_FALSE(model->catalog_loading.get_untracked()) << c.name;
        EXPECT_FALSE(model->catalog_waiting.get_untracked()) << c.name;
        EXPECT_TRUE(shows(c.shown)) << c.name;
        TearDown();
    }
}

TEST_F(PosHomeTest, AScanAddsTheProductAndItsBannerGoesAfter2000ms) {
    sale_screen->catalogues = {
        std::vector<CatalogProduct>{product(1, "7701", "5", false), product(2, "7702", "5", false)}};
    sale_screen->shift = ShiftLocal{};
    sale_screen->shift->id = uuid_n(101);
    mount_model();
    loop->advance(20ms);
    ASSERT_TRUE(ctx->tabs.active_tab_untracked());
    auto nonce = model->focus_nonce.get_untracked();

    model->search.set(std::string("7701"));
    scan_submit(model, "7701");
    EXPECT_EQ(ctx->tabs.active_cart().quantity_of(uuid_n(1)), dec("1"));
    EXPECT_EQ(model->search.get_untracked(), "");
    EXPECT_EQ(model->focus_nonce.get_untracked(), nonce + 1);
    EXPECT_EQ(model->scan_feedback.get_untracked(), (ScanBanner{true, "+ Producto 1"}));
    EXPECT_EQ(parked->stored(uuid_n(101)).at(0).cart.quantity_of(uuid_n(1)), dec("1"));  // stored

    loop->advance(1500ms);
    scan_submit(model, "7702");  // a newer banner: the first timer leaves it
    loop->advance(600ms);
    EXPECT_EQ(model->scan_feedback.get_untracked(), (ScanBanner{true, "+ Producto 2"}));
    loop->advance(1400ms);
    EXPECT_FALSE(model->scan_feedback.get_untracked());

    scan_submit(model, "0000");  // unknown: a warning that stays
    ASSERT_TRUE(model->scan_feedback.get_untracked());
    EXPECT_FALSE(model->scan_feedback.get_untracked()->success);
    loop->advance(5000ms);
    EXPECT_TRUE(model->scan_feedback.get_untracked());
}

// Right after the shift opened its first cart may still be loading: a scan then waits for
// that cart instead of being lost.
TEST_F(PosHomeTest, AScanBeforeTheShiftsFirstCartIsShownGoesIntoThatCart) {
    sale_screen->catalogues = {
        std::vector<CatalogProduct>{product(1, "7701", "5", false), product(2, "7702", "5", false)}};
    mount_model();  // no shift found yet: the tabs are asked again every 80 ms
    loop->advance(30ms);
    ASSERT_FALSE(ctx->tabs.active_tab_untracked());
    ASSERT_EQ(ctx->catalog.products().get_untracked()->size(), 2u);

    scan_submit(model, "7701");
    scan_submit(model, "7702");
    EXPECT_EQ(model->search.get_untracked(), "");

    sale_screen->shift = ShiftLocal{};
    sale_screen->shift->id = uuid_n(101);
    loop->advance(100ms);
    ASSERT_TRUE(ctx->tabs.active_tab_untracked());
    EXPECT_EQ(ctx->tabs.active_cart().quantity_of(uuid_n(1)), dec("1"));
    EXPECT_EQ(ctx->tabs.active_cart().quantity_of(uuid_n(2)), dec("1"));
    EXPECT_EQ(parked->stored(uuid_n(101)).at(0).cart.lines.size(), 2u);  // stored
    EXPECT_TRUE(model->adds_waiting_for_tab.empty());
}

TEST_F(PosHomeTest, WarehousesAndStockDecideHowAProductIsAdded) {
    sale_screen->catalogues = {std::vector<CatalogProduct>{}};
    sale_screen->shift = ShiftLocal{};
    sale_screen->shift->id = uuid_n(101);
    mount_model();
    loop->advance(20ms);

    // One allowed warehouse: the cart takes it at once.
    auto one = cashier();
    one.allowed_warehouse_ids = {uuid_n(30)};
    sign_in(one);
    EXPECT_EQ(ctx->tabs.active_cart().selected_warehouse_id, uuid_n(30));
    add_product(model, product(1, "7701", "5", false));
    EXPECT_FALSE(model->warehouse_picker_open.get_untracked());
    EXPECT_EQ(ctx->tabs.active_cart().quantity_of(uuid_n(1)), dec("1"));

    // Two and none chosen: the picker first, the line after the choice.
    auto two = cashier();
    two.allowed_warehouse_ids = {uuid_n(30), uuid_n(31)};
    sign_in(two);
    open_tab({}, std::nullopt);
    EXPECT_EQ(picker_labels(*model), (std::vector<std::string>{"Bodega 1", "Bodega 2"}));
    add_product(model, product(1, "7701", "5", false));
    EXPECT_TRUE(model->warehouse_picker_open.get_untracked());
    EXPECT_TRUE(ctx->tabs.active_cart().lines.empty());
    select_warehouse(model, uuid_n(31));
    EXPECT_FALSE(model->warehouse_picker_open.get_untracked());
    EXPECT_EQ(ctx->tabs.active_cart().selected_warehouse_id, uuid_n(31));
    EXPECT_EQ(ctx->tabs.active_cart().quantity_of(uuid_n(1)), dec("1"));

    // No stock, sold without stock allowed: asked first; "Agregar" with no warehouse still
    // opens the picker.
    open_tab({}, std::nullopt);
    add_product(model, product(2, "7702", "0", true));
    ASSERT_TRUE(model->pending_stock_confirmation.get_untracked());
    EXPECT_EQ(stock_question(*model->pending_stock_confirmation.get_untracked(), false),
              "\"Producto 2\" no tiene stock disponible. ¿Deseas agregarlo de todas formas?");
    confirm_stock_add(model);
    EXPECT_TRUE(model->warehouse_picker_open.get_untracked());
    cancel_warehouse(model);
    EXPECT_TRUE(ctx->tabs.active_cart().lines.empty());

    // No stock and not sellable without it: the red banner.
    add_product(model, product(3, "7703", "0", false));
    EXPECT_EQ(model->out_of_stock_name.get_untracked(), "Producto 3");
    EXPECT_EQ(stock_question(product(4, "", "2.50", true), true),
              "\"Producto 4\" superaría el stock disponible (2.5).\n¿Deseas agregarlo de todas formas?");
}

TEST_F(PosHomeTest, OrderModePublishesAtOnceOnTheDesktopAndAsksFirstWhenCompact) {
    sale_screen->catalogues = {std::vector<CatalogProduct>{}};
    for (bool compact : {false, true}) {
        SetUp();
        sale_actions->publishes = 0;
        sale_screen->shift = std::nullopt;  // the voucher needs an open shift
        mount_with_context([this, compact] {
            using namespace quillmark_ui::ui::pages;
            return compact ? android::pos_home_android::PosHomeAndroidPage()
                           : desktop::pos_home_desktop::PosHomeDesktopPage();
        });
        auto c = cashier();
        c.register_mode = "order";
        sign_in(c);
        open_tab({line(1, "35000", "1")}, CustomerDraft{uuid_n(60), "Ana Ruiz", std::nullopt});
        loop->advance(20ms);
        if (compact) click(button("Carrito (1)"));
        NodeId primary = 0;
        for (NodeId b : doc->find_all(doc->body(), "button"))
            if (doc->text_content(b).starts_with("Publicar")) primary = b;
        ASSERT_NE(primary, 0u);
        click(primary);
        if (compact) {
            EXPECT_EQ(sale_actions->publishes, 0);
            EXPECT_TRUE(shows("¿Publicar orden por $35.000 con 1 producto(s) y cliente «Ana Ruiz»?"));
            click(button("Publicar orden"));
            EXPECT_TRUE(shows("¿Imprimir comprobante de orden? (No es factura electrónica.)"));
            click(button("Imprimir"));
            EXPECT_FALSE(ctx->receipt.snapshot().get_untracked());  // no open shift: no voucher
        }
        EXPECT_EQ(sale_actions->publishes, 1);
        EXPECT_TRUE(shows("Orden OV-7 publicada ($35.000)"));
        TearDown();
    }
}

TEST_F(PosHomeTest, ChargingOpensThePaymentDialogAndClosingItReturnsTheFocus) {
    sale_screen->catalogues = {std::vector<CatalogProduct>{}};
    mount_with_context(
        [this] { return quillmark_ui::ui::pages::desktop::pos_home_desktop::PosHomeDesktopPage(); });
    sign_in(cashier());
    open_tab({line(1, "35000", "1")}, std::nullopt);
    auto charge_button = [this] {
        for (NodeId b : doc->find_all(doc->body(), "button"))
            if (doc->text_content(b) == "Cobrar $35.000") return b;
        return NodeId(0);
    };
    click(charge_button());
    EXPECT_TRUE(shows("Selecciona un cliente o usa Consumidor final."));
    EXPECT_TRUE(shows("Debes seleccionar un cliente antes de continuar."));
    click(button("Usar Consumidor final"));
    click(charge_button());
    EXPECT_TRUE(ctx->tabs.active_tab_untracked()->payment_modal_open);
    EXPECT_TRUE(shows("Cobro de la cuenta"));
}

// The scanner types into whatever has the focus: after every step of a sale it must be the
// search field, or the dialog on top while one is open.
TEST_F(PosHomeTest, TheSearchFieldTakesTheFocusBackAfterEachStepOfASale) {
    for (bool compact : {false, true}) {
        SetUp();
        sale_screen->catalogues = {std::vector<CatalogProduct>{product(1, "7701", "5", false)}};
        mount_sale_screen(compact);
        const std::string layout = compact ? "compact" : "desktop";
        auto search_field = [this] {
            NodeId found = 0;
            for (NodeId n : doc->find_all(doc->body(), "input"))
                if (doc->attribute(n, "aria-label") == "Buscar producto") found = n;
            return found;
        };
        auto focused_on_search = [&] { return doc->focused() != 0 && doc->focused() == search_field(); };

        // A tile click: the tile keeps no focus (the scanner's Enter would press it again).
        NodeId tile = 0;
        for (NodeId b : doc->find_all(doc->body(), "button"))
            if (doc->text_content(b).find("Producto 1") != std::string::npos) tile = b;
        doc->user_focus(tile);
        click(tile);
        EXPECT_EQ(ctx->tabs.active_cart().quantity_of(uuid_n(1)), dec("1")) << layout;
        EXPECT_TRUE(focused_on_search()) << layout << ": after a tile";

        // Another tab on screen.
        ParkedSale other;
        other.id = uuid_n(102);
        other.shift_id = uuid_n(101);
        other.label = "Cuenta 2";
        doc->user_focus(doc->body());
        ctx->tabs.show_loaded({ctx->tabs.all().get_untracked().at(0), other});
        ctx->tabs.activate(other.id);
        settle();
        EXPECT_TRUE(focused_on_search()) << layout << ": after a tab switch";
        ctx->tabs.activate(uuid_n(100));
        settle();

        // The compact cart: its hidden field takes the focus as the panel comes up.
        if (compact) {
            click(button("Carrito (1)"));
            EXPECT_TRUE(focused_on_search()) << "compact: on the cart panel";
        }

        // The payment dialog opens on its amount field, never on "×".
        ctx->tabs.set_active_customer(quillmark_ui::domain::customer::CustomerDraft::consumidor_final());
        ctx->tabs.set_payment_modal_open(true);
        settle();
        ASSERT_NE(doc->focused(), 0u) << layout;
        EXPECT_EQ(doc->attribute(doc->focused(), "name"), "monto") << layout;

        // The sale goes through: the receipt opens over the payment dialog, which then closes;
        // the focus stays in the receipt, not in the next cart behind it.
        quillmark_ui::domain::invoice_snapshot::InvoiceSnapshot snapshot{};
        snapshot.document_number = "FV-1";
        ctx->receipt.show(snapshot);
        settle();
        ctx->tabs.set_payment_modal_open(false);
        settle();
        NodeId receipt = 0;
        for (NodeId n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "role") == "dialog") receipt = n;
        ASSERT_NE(receipt, 0u) << layout;
        EXPECT_FALSE(focused_on_search()) << layout << ": the receipt holds the focus";
        EXPECT_NE(doc->text_content(receipt).find("Nueva venta"), std::string::npos);

        // "Nueva venta": the element the receipt came from is gone; the search field.
        click(button("Nueva venta"));
        EXPECT_TRUE(focused_on_search()) << layout << ": after the receipt";
        TearDown();
    }
}

// A scanner types wherever the focus is: its code goes to the cart, replacing what the search
// field held, and while the sale is charged only into a notice; no field keeps its keys.
TEST_F(PosHomeTest, AScanLandsInTheCartWhereverTheFocusIs) {
    const std::string water = "7702090000016";
    const std::string juice = "7702090000030";
    for (bool compact : {false, true}) {
        SetUp();
        sale_screen->catalogues = {std::vector<CatalogProduct>{product(1, water.c_str(), "50", false),
                                                               product(2, juice.c_str(), "50", false)}};
        mount_sale_screen(compact);
        const std::string layout = compact ? "compact" : "desktop";
        auto input_labelled = [this](const char* attribute, std::string_view label) {
            NodeId found = 0;
            for (NodeId n : doc->find_all(doc->body(), "input"))
                if (doc->attribute(n, attribute) == label) found = n;
            return found;
        };
        auto search_field = [&] { return input_labelled("aria-label", "Buscar producto"); };
        auto focused_on_search = [&] { return doc->focused() != 0 && doc->focused() == search_field(); };
        auto scan = [this](const std::string& code) {
            for (char c : code) {
                loop->advance(5ms);
                doc->press(std::string(1, c));
            }
            loop->advance(5ms);
            doc->press("Enter");
            settle();
        };
        auto quantity = [this](std::uint8_t n) { return ctx->tabs.active_cart().quantity_of(uuid_n(n)); };

        doc->user_focus(doc->body());
        scan(water);
        EXPECT_EQ(quantity(1), dec("1")) << layout << ": from the page body";
        EXPECT_TRUE(focused_on_search()) << layout;

        scan("9999999999999");
        EXPECT_EQ(doc->value(search_field()), "9999999999999") << layout << ": an unknown code stays shown";
        scan(juice);
        EXPECT_EQ(quantity(2), dec("1")) << layout << ": the next code replaced it";
        EXPECT_EQ(doc->value(search_field()), "") << layout;

        // Choosing the customer removes the list that had the focus.
        if (compact) click(button("Carrito (2)"));
        NodeId customer_search = input_labelled("placeholder", "Buscar cliente por nombre, NIT, teléfono…");
        ASSERT_NE(customer_search, 0u) << layout;
        doc->user_focus(customer_search);
        doc->dispatch(customer_search, "focus");
        settle();
        NodeId final_consumer = button("Consumidor Final");
        doc->user_focus(final_consumer);
        click(final_consumer);
        EXPECT_TRUE(focused_on_search()) << layout << ": after choosing the customer";

        // Charging: the amount field that has the focus gives the keys back; the cart stays.
        ctx->tabs.set_payment_modal_open(true);
        settle();
        NodeId amount = doc->focused();
        ASSERT_EQ(doc->attribute(amount, "name"), "monto") << layout;
        const std::string amount_before = doc->value(amount);
        const auto drafts_before = ctx->tabs.active_tab_untracked()->payment_drafts;
        scan(water);
        EXPECT_EQ(doc->value(amount), amount_before) << layout;
        EXPECT_EQ(ctx->tabs.active_tab_untracked()->payment_drafts, drafts_before) << layout;
        EXPECT_EQ(quantity(1), dec("1")) << layout;
        EXPECT_TRUE(shows("Código 7702090000016 leído: no se agregó porque se está cobrando.")) << layout;
        ctx->tabs.set_payment_modal_open(false);
        settle();
        EXPECT_FALSE(shows("no se agregó")) << layout << ": the notice goes with the dialog";

        // The receipt: the scan closes it and starts the next sale with the product.
        ctx->receipt.show(quillmark_ui::domain::invoice_snapshot::InvoiceSnapshot{});
        settle();
        scan(juice);
        EXPECT_FALSE(ctx->receipt.snapshot().get_untracked()) << layout;
        EXPECT_EQ(quantity(2), dec("2")) << layout;
        EXPECT_TRUE(focused_on_search()) << layout << ": after the receipt";
        TearDown();
    }
}

TEST_F(PosHomeTest, AnExpenseOnlyCashierIsSentToExpenses) {
    root = toolkit::dom::mount([this] {
        auto env = quillmark_ui::application::app_env::provide_app_env();
        quillmark_ui::application::services::provide_services(env);
        ctx = env.ctx;
        return quillmark_ui::ui::platform::PosLayoutProvider([] { return PosHomePage(); });
    });
    settle();
    EXPECT_EQ(page->pathname, "/");
    auto c = cashier();
    c.roles = {"Cajero Gasto"};
    sign_in(c);
    EXPECT_EQ(page->pathname, "/expenses");
}

}  // namespace pos_home_test

// The road of one sale in the real program under Xvfb, against the fake shop: pairing,
// sign-in and the shift opening, a scanned code into the cart, a charge split between cash
// (with change) and card, the receipt with the shop's number, and afterwards the program's
// database holding the sale once, synced, as the shop does.
#include <gtest/gtest.h>

#include <string>

#include "till.hpp"
#include "velmora_version.hpp"

namespace {

using namespace desktop_test;

constexpr const char* card_method_id = "a1b2c3d4-0001-4000-8000-000000000002";

TEST(SaleRoad, AScannedSalePaidInCashAndByCardIsChargedOnceAndSynced) {
    Till till("sale-road");
    ASSERT_EQ(till.to_sale_screen(), "");
    auto& page = till.page();

    // The scanner's Enter puts the product in the cart and leaves the field empty, with the
    // focus, for the next code.
    ASSERT_TRUE(till.scan(cafe_barcode));
    ASSERT_TRUE(till.shows("Cobrar $11.900 (1)")) << till.text_of_page();
    EXPECT_TRUE(
        page.wait_for("const f = document.querySelector('input[aria-label=\"Buscar producto\"]');"
                      "return f.value === '' && document.activeElement === f;"))
        << page.execute(
               "return [document.activeElement.outerHTML.slice(0, 200), "
               "document.querySelector('input[aria-label=\"Buscar producto\"]').value];");
    EXPECT_TRUE(till.in_cart(cafe_name));
    till.keep_screenshot("desktop-sale-cart");

    // 5.000 in cash out of a 10.000 note, the remaining 6.900 by card.
    ASSERT_TRUE(till.open_payment()) << till.text_of_page();
    ASSERT_TRUE(till.fill("(//*[@role='dialog']//input[@name='monto'])[1]", "5000"));
    ASSERT_TRUE(till.fill("(//*[@role='dialog']//input[@name='recibido'])[1]", "10000"));
    ASSERT_TRUE(till.click("//*[@role='dialog']//button[normalize-space()='+ Agregar otra forma de pago']"));
    ASSERT_TRUE(page.wait_find("(//*[@role='dialog']//select[@aria-label='Forma de pago'])[2]"));
    page.execute(
        "const s = document.querySelectorAll('[role=dialog] select[aria-label=\"Forma de pago\"]')[1];"
        "s.value = arguments[0]; s.dispatchEvent(new Event('change', {bubbles: true})); return true;",
        json::array({card_method_id}));
    ASSERT_TRUE(page.wait_find("//*[@role='dialog']//input[@name='referencia']")) << till.text_of_page();
    EXPECT_TRUE(
        page.wait_for("const v = [...document.querySelectorAll('[role=dialog] input[name=monto]')]"
                      "  .map(i => i.value); return v.length === 2 && v[1].replace(/\\D/g, '') === '6900';"))
        << page.execute(
               "return [...document.querySelectorAll('[role=dialog] input[name=monto]')].map(i => i.value);");
    ASSERT_TRUE(page.wait_find(
        "//*[@role='dialog']//button[starts-with(normalize-space(),'Confirmar cobro $11.900 ')]"));
    till.keep_screenshot("desktop-payment");

    ASSERT_TRUE(till.confirm_payment()) << till.text_of_page();
    ASSERT_TRUE(till.shows("FV-1001")) << till.text_of_page();
    EXPECT_TRUE(till.shows("Vuelto"));
    till.keep_screenshot("desktop-receipt");

    // The shop got the two payments, the cash one with its change.
    auto sent = till.last_checkout_body();
    ASSERT_EQ(sent["payments"].size(), 2u) << sent.dump();
    EXPECT_EQ(sent["payments"][0]["method"], "Cash");
    EXPECT_EQ(sent["payments"][0]["amount"], "5000");
    EXPECT_EQ(sent["payments"][0]["receivedAmount"], "10000");
    EXPECT_EQ(sent["payments"][0]["changeAmount"], "5000");
    EXPECT_NE(sent["payments"][1]["method"], "Cash");
    EXPECT_EQ(sent["payments"][1]["amount"], "6900");

    // Once in the outbox, synced with the shop's number; once on the shop.
    EXPECT_EQ(till.query("SELECT COUNT(*) FROM offline_sale"), "1");
    EXPECT_EQ(till.query("SELECT status FROM offline_sale"), "synced");
    EXPECT_EQ(till.query("SELECT server_invoice_number FROM offline_sale"), "FV-1001");
    const auto local_id = till.query("SELECT local_id FROM offline_sale");
    ASSERT_TRUE(local_id);
    auto sales = till.shop_sales();
    EXPECT_EQ(sales.size(), 1u);
    EXPECT_TRUE(sales.contains(*local_id)) << sales.dump();
    EXPECT_EQ(till.checkout_posts(), std::vector<std::string>{*local_id});

    // "Nueva venta" leaves an empty sale.
    ASSERT_TRUE(till.click("//*[@role='dialog']//button[normalize-space()='Nueva venta']"));
    EXPECT_TRUE(page.wait_for("return !document.querySelector('[role=dialog]');"));
    EXPECT_FALSE(till.shows("Cobrar $11.900 (1)", 5));

    // The program's log tells how the start and the upload went and holds no secret of the whole
    // road: not the register's token, the cashier's password or the session's access token.
    const auto token = page.execute("return sessionStorage.getItem(arguments[0]);", json::array({token_key}));
    ASSERT_TRUE(token.is_string() && !token.get<std::string>().empty()) << token.dump();
    const std::string log = read_all(till.log_file());
    EXPECT_NE(log.find("Velmora POS " VELMORA_VERSION " arranca"), std::string::npos) << log;
    EXPECT_NE(log.find("POS DB inicializada correctamente"), std::string::npos) << log;
    EXPECT_NE(log.find("venta " + *local_id + " sincronizada (factura FV-1001)"), std::string::npos) << log;
    const std::string secrets[] = {"CAJADEMO0001", "cajero123", token.get<std::string>()};
    for (const auto& secret : secrets)
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds " << secret;
}

// A dialog opened from the line editor (the supervisor's, for a discount above the limit) lies
// above the editor in the desktop window too: its buttons are what the pointer reaches. The
// payment dialog then opens with the focus on its amount field.
TEST(SaleRoad, TheSupervisorDialogIsAboveTheLineEditorAndThePaymentOpensOnItsAmount) {
    Till till("sale-dialogs");
    ASSERT_EQ(till.to_sale_screen(), "");
    auto& page = till.page();
    ASSERT_TRUE(till.scan(cafe_barcode));
    ASSERT_TRUE(till.in_cart(cafe_name));

    ASSERT_TRUE(till.click("//button[@title='Editar línea']"));
    ASSERT_TRUE(till.fill("//*[@role='dialog']//input[@placeholder='0']", "15"));
    ASSERT_TRUE(till.click("//*[@role='dialog']//button[normalize-space()='Guardar']"));
    ASSERT_TRUE(page.wait_find("//*[@role='dialog'][@aria-label='Necesita supervisor']"))
        << till.text_of_page();
    auto on_top = [](const std::string& label) {
        return "const b = [...document.querySelectorAll('[aria-label=\"Necesita supervisor\"] button')]"
               "  .find(b => b.textContent.trim() === '" +
               label +
               "');"
               "if (!b) return false; const r = b.getBoundingClientRect();"
               "return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === b;";
    };
    EXPECT_TRUE(page.wait_for(on_top("Autorizar"), 50));
    EXPECT_TRUE(page.wait_for(on_top("Cancelar"), 50));
    till.keep_screenshot("desktop-supervisor-over-editor");
    ASSERT_TRUE(till.click("//*[@aria-label='Necesita supervisor']//button[normalize-space()='Cancelar']"));
    ASSERT_TRUE(page.wait_for("return !document.querySelector('[aria-label=\"Necesita supervisor\"]');"));
    ASSERT_TRUE(till.click("//*[@role='dialog']//button[normalize-space()='Cerrar']"));

    ASSERT_TRUE(till.open_payment()) << till.text_of_page();
    EXPECT_TRUE(page.wait_for("return document.activeElement && document.activeElement.name === 'monto';"))
        << page.execute("return document.activeElement.outerHTML.slice(0, 200);");
    till.keep_screenshot("desktop-payment-focus");
}

// A scanner read while the payment dialog is open, in the desktop window: the dialog's fields
// keep their values, the cart is not touched, a notice names the code, and the shop receives
// the sale as it was before the scan.
TEST(SaleRoad, AScanWhileChargingChangesNeitherTheDialogNorTheSale) {
    Till till("sale-scan-charging");
    ASSERT_EQ(till.to_sale_screen(), "");
    auto& page = till.page();
    ASSERT_TRUE(till.scan(cafe_barcode));
    ASSERT_TRUE(till.in_cart(cafe_name));
    ASSERT_TRUE(till.open_payment()) << till.text_of_page();
    ASSERT_TRUE(page.wait_for("return document.activeElement && document.activeElement.name === 'monto';"));

    const std::string fields =
        "return [...document.querySelectorAll('[role=dialog] input')].map(i => i.value);";
    const json before = page.execute(fields);
    ASSERT_TRUE(till.scan_keys(cafe_barcode));
    EXPECT_TRUE(
        till.shows(std::string("Código ") + cafe_barcode + " leído: no se agregó porque se está cobrando."))
        << till.text_of_page();
    EXPECT_EQ(page.execute(fields), before);
    till.keep_screenshot("desktop-scan-while-charging");

    ASSERT_TRUE(till.confirm_payment());
    ASSERT_TRUE(till.shows("FV-")) << till.text_of_page();
    const json sent = till.last_checkout_body();
    ASSERT_TRUE(sent.contains("payments")) << sent.dump();
    EXPECT_EQ(sent["payments"][0].value("amount", ""), "11900") << sent.dump();
    EXPECT_EQ(sent["lines"].size(), 1u) << sent.dump();
    EXPECT_EQ(sent["lines"][0].value("quantity", ""), "1") << sent.dump();
}

// The shop drops the connection under a sale: the window's pill says the shop does not answer,
// with the queued sale, until an answer comes; the sale then goes up once and the log says so.
TEST(SaleRoad, WhileTheShopDoesNotAnswerThePillSaysSoAndTheSaleGoesUpOnce) {
    Till till("sale-offline");
    ASSERT_EQ(till.to_sale_screen(), "");
    till.control({{"checkout", "close"}});
    ASSERT_TRUE(till.sell_one_cafe()) << till.text_of_page();
    ASSERT_TRUE(till.shows(queued_notice)) << till.text_of_page();
    ASSERT_TRUE(till.close_receipt());
    const std::string pill = "//button[@title='Ver cola de sincronización']";
    EXPECT_TRUE(till.page().wait_find(pill + "[normalize-space()='Sin conexión · 1 pendientes']"))
        << till.text_of_page();
    till.keep_screenshot("desktop-offline-pill");

    till.control({{"checkout", "created"}});
    ASSERT_TRUE(till.click("//button[@title='Actualizar productos y configuración']"));
    EXPECT_TRUE(till.page().wait_find(pill + "[normalize-space()='Sincronizado']")) << till.text_of_page();
    const auto local_id = till.query("SELECT local_id FROM offline_sale");
    ASSERT_TRUE(local_id);
    EXPECT_EQ(till.query("SELECT status FROM offline_sale"), "synced");
    EXPECT_TRUE(till.shop_sales().contains(*local_id));
    const std::string log = read_all(till.log_file());
    EXPECT_NE(log.find("venta " + *local_id + " sin subir, queda en cola: Red"), std::string::npos) << log;
    EXPECT_NE(log.find("venta " + *local_id + " sincronizada"), std::string::npos) << log;
}

}  // namespace

// The gift question: who bears the VAT of a line left at $0, asked only for a line of the
// active tab; a product without VAT is always billed to the company.
#include "ui/components/pos/gift_iva_modal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "infrastructure/storage/parked_sale.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "ui/pages/sale_prompts.hpp"

namespace gift_iva_modal_test {

using namespace toolkit::dom;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::domain::cart::GiftIvaPayer;
using quillmark_ui::infrastructure::storage::parked_sale::ParkedSale;
using quillmark_ui::state::app_state::PosContext;
using quillmark_ui::ui::components::pos::gift_iva_modal::GiftIvaModal;

namespace {

Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}
const Uuid product = *Uuid::parse("11111111-2222-4333-8444-555555555555");

class GiftIvaModalTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_shared<MemoryDom>();
        set_backend(doc);
        loop = std::make_shared<toolkit::async::ManualLoop>();
        toolkit::async::set_event_loop(loop);
    }
    void TearDown() override {
        root.reset();
        loop->run_until_idle();
        EXPECT_EQ(doc->stale_uses(), 0u);
        toolkit::async::set_event_loop(nullptr);
        set_backend(nullptr);
    }
    void mount_with_line(const char* iva_percent) {
        root.emplace(mount([this, iva_percent] {
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            CartLine l;
            l.product.id = product;
            l.product.name = "Vino <i>tinto</i>";
            l.product.unit_price = dec("11900");
            l.product.iva_percent = dec(iva_percent);
            l.quantity = dec("2");
            l.discount_value = dec("100");
            ParkedSale tab;
            tab.id = *Uuid::parse("aaaaaaaa-2222-4333-8444-555555555555");
            tab.cart.lines = {l};
            ctx->tabs.show_loaded({tab});
            quillmark_ui::ui::pages::sale_prompts::provide_sale_prompts(prompts);
            return GiftIvaModal();
        }));
    }
    std::string text() const { return doc->text_content(doc->body()); }
    bool shows(const std::string& s) const { return text().find(s) != std::string::npos; }
    void click(const char* label) {
        NodeId b = doc->find_by_text(doc->body(), "button", label);
        ASSERT_NE(b, 0u) << label;
        doc->dispatch(b, "click");
        loop->run_until_idle();
    }
    std::optional<GiftIvaPayer> payer() const {
        return ctx->tabs.active_tab_untracked()->cart.lines.at(0).gift_iva_payer;
    }

    std::shared_ptr<MemoryDom> doc;
    std::shared_ptr<toolkit::async::ManualLoop> loop;
    std::optional<toolkit::reactive::Root> root;
    std::optional<PosContext> ctx;
    quillmark_ui::ui::pages::sale_prompts::SalePrompts prompts;
};

}  // namespace

TEST_F(GiftIvaModalTest, AProductWithVatAsksWhoBearsItAndKeepsTheChoice) {
    mount_with_line("19");
    EXPECT_FALSE(shows("Obsequio"));
    prompts.ask_gift_iva(product);
    EXPECT_TRUE(shows("Obsequio / IVA"));
    EXPECT_TRUE(shows("Vino <i>tinto</i>"));
    EXPECT_TRUE(doc->find_all(doc->body(), "i").empty());
    EXPECT_TRUE(shows("Precio de venta (con descuento aplicado): $0Cantidad: 2"));
    EXPECT_TRUE(shows("Valor IVA (referencia sobre la base bruta de la línea)$3.800"));
    EXPECT_TRUE(shows("¿Quién asumirá el IVA de este producto?"));

    NodeId choice = doc->find_all(doc->body(), "select").at(0);
    EXPECT_EQ(doc->property(choice, "value"), std::optional<PropValue>(std::string("Customer")));
    EventData company;
    company.value = "Company";
    doc->dispatch(choice, "change", company);
    click("No es obsequio, quiero corregir el valor");
    EXPECT_FALSE(prompts.gift_iva_line().get_untracked());
    EXPECT_FALSE(payer());

    prompts.ask_gift_iva(product);  // asked again: the choice is still the company
    choice = doc->find_all(doc->body(), "select").at(0);
    EXPECT_EQ(doc->property(choice, "value"), std::optional<PropValue>(std::string("Company")));
    click("Facturar obsequio");
    EXPECT_EQ(payer(), GiftIvaPayer::Company);
    EXPECT_FALSE(prompts.gift_iva_line().get_untracked());
    EXPECT_FALSE(shows("Obsequio"));
}

TEST_F(GiftIvaModalTest, AProductWithoutVatIsBilledToTheCompany) {
    mount_with_line("0");
    prompts.ask_gift_iva(product);
    EXPECT_TRUE(shows("Factura de obsequio"));
    EXPECT_TRUE(
        shows("Esta línea queda en $0 (producto sin IVA). Solo se moverá inventario; no habrá ingreso por "
              "ventas."));
    EXPECT_TRUE(doc->find_all(doc->body(), "select").empty());
    click("Facturar obsequio");
    EXPECT_EQ(payer(), GiftIvaPayer::Company);
}

TEST_F(GiftIvaModalTest, ALineOutsideTheActiveTabAsksNothing) {
    mount_with_line("19");
    prompts.ask_gift_iva(*Uuid::parse("99999999-2222-4333-8444-555555555555"));
    EXPECT_EQ(text(), "");
    ctx->tabs.activate(std::nullopt);
    prompts.ask_gift_iva(product);
    EXPECT_EQ(text(), "");
}

}  // namespace gift_iva_modal_test

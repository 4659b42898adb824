// The layaway deposit dialog: what it puts in the field at every opening, the hint under
// the amount, the checks before a confirm, and that it neither closes nor sets busy itself.
#include "ui/components/pos/layaway_payment_modal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/app_state.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace layaway_payment_modal_test {

using namespace toolkit::dom;
using namespace toolkit::reactive;
using namespace quillmark_ui::ui::components::pos::layaway_payment_modal;
using quillmark_ui::domain::auth::PosCashierIdentity;

namespace {

Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}
const Uuid cash = *Uuid::parse("a1b2c3d4-0001-4000-8000-000000000001");
const Uuid card = *Uuid::parse("a1b2c3d4-0001-4000-8000-000000000002");
const Uuid gone = *Uuid::parse("a1b2c3d4-0001-4000-8000-000000000003");

PosPaymentMethodConfig method(Uuid id, std::optional<std::string> name, std::optional<std::string> code,
                              bool enabled = true, bool is_default = false) {
    PosPaymentMethodConfig m;
    m.pos_payment_method_id = id;
    m.pos_payment_method_name = std::move(name);
    m.pos_payment_method_code = std::move(code);
    m.is_enabled = enabled;
    m.is_default = is_default;
    return m;
}

TEST(LayawayPaymentRules, HintUnderTheAmount) {
    struct Case {
        const char* typed;
        const char* max;
        AmountHint hint;
    };
    const Case cases[] = {
        {"abc", "50000", {}},
        {"60.000", "50000", {"No puede superar $50.000.", HintTone::Red}},
        {"50000,02", "50000", {"No puede superar $50.000.", HintTone::Red}},
        {"50000,01", "50000", {"Cubre el saldo.", HintTone::Green}},
        {"10.000", "50000", {"Faltante: $40.000", HintTone::Amber}},
        {"0,01", "50000", {"Faltante: $50.000", HintTone::Amber}},
        {"49.999,995", "50000", {"Cubre el saldo.", HintTone::Green}},  // within a cent
        {"", "50000", {}},                                              // blank reads as 0
        {"0", "0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(amount_hint(c.typed, dec(c.max)), c.hint);
    }
}

TEST(LayawayPaymentRules, ChecksInOrderAndReadsColombianNotation) {
    struct Case {
        const char* typed;
        std::optional<Uuid> method;
        std::optional<const char*> amount;  // accepted amount, or none
        std::string error;
    };
    const std::vector<Case> cases = {
        {"1.000", cash, "1000", ""},
        {"1,5", cash, "1.5", ""},
        {"49.999,995", card, "49999.995", ""},
        {"12a", std::nullopt, std::nullopt, "Monto inválido. Usa solo números (ejemplo: 140000)."},
        {"0", std::nullopt, std::nullopt, "Indique un abono mayor a cero."},
        {"0,009", cash, std::nullopt, "Indique un abono mayor a cero."},
        {"50.011", std::nullopt, std::nullopt, "El abono no puede superar $50.000."},
        {"20.000", std::nullopt, std::nullopt, "Seleccione una forma de pago."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto r = check_layaway_payment(c.typed, dec("50000"), c.method);
        if (c.amount) {
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(r->amount, dec(*c.amount));
            EXPECT_EQ(r->pos_payment_method_id, *c.method);
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error(), c.error);
        }
    }
}

TEST(LayawayPaymentRules, MethodsLabelsAndTheFieldText) {
    EXPECT_EQ(payment_label(method(cash, "Efectivo", "EFE")), "Efectivo");
    EXPECT_EQ(payment_label(method(cash, std::nullopt, "EFE")), "EFE");
    EXPECT_EQ(payment_label(method(cash, std::nullopt, std::nullopt)), "Forma de pago");
    EXPECT_EQ(initial_method({method(cash, "A", {}), method(card, "B", {}, true, true)}), card);
    EXPECT_EQ(initial_method({method(cash, "A", {}), method(card, "B", {})}), cash);
    EXPECT_EQ(initial_method({}), std::nullopt);
    EXPECT_EQ(amount_field_text(dec("50000.00")), "50000");
    EXPECT_EQ(amount_field_text(dec("20000.4")), "20000");
    // Rounded up it would exceed the maximum: written exactly.
    EXPECT_EQ(amount_field_text(dec("49999.60")), "49999,6");
}

class LayawayPaymentModalTest : public ::testing::Test {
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

    void mount_dialog(std::vector<PosPaymentMethodConfig> methods, const char* max,
                      std::optional<const char*> suggested = std::nullopt) {
        root.emplace(mount([this, methods, max, suggested] {
            auto ctx = quillmark_ui::state::app_state::provide_pos_context();
            PosCashierIdentity session;
            session.allowed_payment_methods = methods;
            ctx.session.sign_in(session);
            open = create_signal(false);
            busy = create_signal(false);
            error = create_signal<std::optional<std::string>>(std::nullopt);
            max_amount = create_signal(dec(max));
            auto b = *busy;
            auto top = *max_amount;
            LayawayPaymentModalProps props{
                "Abonar saldo",
                "Saldo pendiente",
                [top] { return top.get(); },
                std::string("El abono queda como anticipo vinculado al apartado."),
                *open,
                [b] { return b.get(); },
                *error,
                {},
                [this](LayawayPaymentConfirm c) { confirmed.push_back(c); },
                [this] { ++cancelled; },
            };
            if (suggested)
                props.suggested_amount = [s = dec(*suggested)] { return std::optional<Decimal>(s); };
            return LayawayPaymentModal(std::move(props));
        }));
    }
    void open_it() {
        open->set(true);
        loop->run_until_idle();
    }
    NodeId panel() const {
        for (NodeId n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "role") == "dialog") return n;
        return 0;
    }
    NodeId amount_field() const { return doc->find_all(panel(), "input").at(0); }
    NodeId choice() const { return doc->find_all(panel(), "select").at(0); }
    std::string shown(NodeId n) const {
        auto v = doc->property(n, "value");
        return v ? std::get<std::string>(*v) : std::string();
    }
    void type(const std::string& text) {
        EventData data;
        data.value = text;
        doc->dispatch(amount_field(), "input", data);
        loop->run_until_idle();
    }
    void choose(const std::string& value) {
        EventData data;
        data.value = value;
        doc->dispatch(choice(), "change", data);
        loop->run_until_idle();
    }
    NodeId confirm_button() const { return doc->find_all(panel(), "button").back(); }
    bool disabled(NodeId n) const { return doc->attribute(n, "disabled").has_value(); }
    std::string text() const { return doc->text_content(doc->body()); }
    bool shows(const std::string& s) const { return text().find(s) != std::string::npos; }
    void click(NodeId n) {
        doc->dispatch(n, "click");
        loop->run_until_idle();
    }

    std::shared_ptr<MemoryDom> doc;
    std::shared_ptr<toolkit::async::ManualLoop> loop;
    std::optional<Root> root;
    std::optional<Signal<bool>> open, busy;
    std::optional<Signal<std::optional<std::string>>> error;
    std::optional<Signal<Decimal>> max_amount;
    std::vector<LayawayPaymentConfirm> confirmed;
    int cancelled = 0;
};

}  // namespace

TEST_F(LayawayPaymentModalTest, OpensWithTheMaximumAndTheDefaultMethod) {
    mount_dialog({method(gone, "Cheque", {}, false, true), method(cash, "Efectivo", "EFE"),
                  method(card, std::nullopt, "TARJ", true, true)},
                 "50000");
    EXPECT_EQ(panel(), 0u);
    open_it();
    ASSERT_NE(panel(), 0u);
    EXPECT_TRUE(shows("Abonar saldo"));
    EXPECT_TRUE(shows("Saldo pendiente$50.000El abono queda como anticipo vinculado al apartado."));
    EXPECT_EQ(shown(amount_field()), "50000");
    EXPECT_TRUE(shows("Cubre el saldo."));
    // Only enabled methods; the enabled default is chosen.
    std::vector<std::string> options;
    for (NodeId o : doc->find_all(choice(), "option")) options.push_back(doc->text_content(o));
    EXPECT_EQ(options, (std::vector<std::string>{"Seleccione…", "Efectivo", "TARJ"}));
    EXPECT_EQ(shown(choice()), card.to_string());
    EXPECT_EQ(doc->text_content(confirm_button()), "Confirmar");
    EXPECT_FALSE(disabled(confirm_button()));

    type("60000");  // above the maximum: brought back to it
    EXPECT_EQ(shown(amount_field()), "50000");
    type("20.000");
    EXPECT_TRUE(shows("Faltante: $30.000"));
    click(confirm_button());
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].amount, dec("20000"));
    EXPECT_EQ(confirmed[0].pos_payment_method_id, card);
    EXPECT_TRUE(open->get_untracked());  // the caller closes it
}

TEST_F(LayawayPaymentModalTest, TheSuggestionOrNothingFillsTheField) {
    struct Case {
        const char* max;
        std::optional<const char*> suggested;
        const char* field;
    };
    const Case cases[] = {
        {"50000", "20000.4", "20000"},
        {"50000", "0", "50000"},
        {"0", std::nullopt, ""},
        {"49999.60", std::nullopt, "49999,6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.max) + " " + c.suggested.value_or("-"));
        SetUp();
        mount_dialog({method(cash, "Efectivo", {})}, c.max, c.suggested);
        open_it();
        EXPECT_EQ(shown(amount_field()), c.field);
        TearDown();
    }
    SetUp();
    mount_dialog({method(cash, "Efectivo", {})}, "49999.60");
    open_it();
    EXPECT_TRUE(shows("Cubre el saldo."));
    click(confirm_button());
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].amount, dec("49999.6"));
}

TEST_F(LayawayPaymentModalTest, ConfirmStaysDisabledUntilAmountAndMethodAreValid) {
    mount_dialog({}, "50000");
    open_it();
    std::vector<std::string> options;
    for (NodeId o : doc->find_all(choice(), "option")) options.push_back(doc->text_content(o));
    EXPECT_EQ(options, std::vector<std::string>{"Seleccione…"});
    EXPECT_TRUE(disabled(confirm_button()));
    click(confirm_button());
    EXPECT_TRUE(confirmed.empty());
    TearDown();

    SetUp();
    mount_dialog({method(cash, "Efectivo", {})}, "50000");
    open_it();
    struct Case {
        const char* typed;
        const char* method;
        bool enabled;
    };
    const std::string cash_id = cash.to_string();
    const Case cases[] = {
        {"20000", cash_id.c_str(), true}, {"20000", "", false},         {"20000", "no-es-uuid", false},
        {"0", cash_id.c_str(), false},    {"", cash_id.c_str(), false}, {"1x", cash_id.c_str(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + c.method);
        type(c.typed);
        choose(c.method);
        EXPECT_EQ(!disabled(confirm_button()), c.enabled);
        click(confirm_button());
        EXPECT_EQ(confirmed.size(), c.enabled ? 1u : 0u);
        confirmed.clear();
    }
}

TEST_F(LayawayPaymentModalTest, BusyErrorAndCancelBelongToTheCaller) {
    mount_dialog({method(cash, "Efectivo", {})}, "50000");
    open_it();
    error->set(std::string("No se pudo registrar el abono <b>500</b>"));
    loop->run_until_idle();
    EXPECT_TRUE(shows("No se pudo registrar el abono <b>500</b>"));
    EXPECT_TRUE(doc->find_all(panel(), "b").empty());
    click(confirm_button());  // a confirm clears the caller's error first
    EXPECT_FALSE(error->get_untracked());
    EXPECT_EQ(confirmed.size(), 1u);

    busy->set(true);
    loop->run_until_idle();
    EXPECT_EQ(doc->text_content(confirm_button()), "Procesando…");
    EXPECT_TRUE(disabled(confirm_button()));
    EXPECT_TRUE(disabled(amount_field()));
    EXPECT_TRUE(disabled(choice()));
    click(confirm_button());
    click(doc->find_by_text(panel(), "button", "Cancelar"));
    doc->dispatch(doc->focused() ? doc->focused() : doc->body(), "keydown", {.key = "Escape"});
    loop->run_until_idle();
    EXPECT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(cancelled, 0);
    ASSERT_NE(panel(), 0u);

    busy->set(false);
    type("1.000");
    error->set(std::string("falló"));
    loop->run_until_idle();
    click(doc->find_by_text(panel(), "button", "×"));
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(open->get_untracked());
    EXPECT_EQ(panel(), 0u);

    open_it();  // a fresh opening: values reset, the error cleared
    EXPECT_EQ(shown(amount_field()), "50000");
    EXPECT_FALSE(error->get_untracked());
    EXPECT_FALSE(shows("falló"));
}

}  // namespace layaway_payment_modal_test

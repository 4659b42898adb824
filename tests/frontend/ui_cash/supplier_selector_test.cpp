// The supplier selector and its quick add: when a search is asked, how results read, the
// quick add's checks and what it sends, and the selection of a created party.
#include "ui/components/pos/supplier_selector.hpp"

#include <gtest/gtest.h>

#include "cash_fixture.hpp"
#include "core/error.hpp"
#include "ui/components/pos/supplier_quick_add_modal.hpp"

namespace supplier_selector_test {

using namespace cash_test;
using namespace quillmark_ui::ui::components::pos::supplier_selector;
using quillmark_ui::core::PosError;

namespace {

// Mounts the supplier selector alone over a fake supplier service and drives it as a user would,
// by typing, clicking and submitting. The service records each search and each creation request,
// and the tests set its results and its creation answer before the step that asks for them. The
// chosen party comes back through the `selected` signal, which the selector writes and the tests
// read. The selector has to be opened before that signal is read, because mounting replaces it.
class SupplierSelectorTest : public CashFixture {
public:
    void open_selector() {
        mount([this] {
            // The signal is created anew inside the mount, so the initial value of the member
            // never reaches the selector.
            selected = toolkit::reactive::create_signal<std::optional<PosSupplier>>(std::nullopt);
            return SupplierSelector({.selected = selected});
        });
    }
    // Counts only inputs without a placeholder, which leaves out the search box. The index depends
    // on what is on screen: 2 is the name while DV shows, and the phone once DV is hidden.
    toolkit::dom::NodeId quick_add_field(std::size_t i) const {
        std::vector<toolkit::dom::NodeId> inputs;
        for (auto n : doc->find_all(doc->body(), "input"))
            if (!doc->attribute(n, "placeholder")) inputs.push_back(n);
        return inputs.at(i);
    }
    void choose_type(const std::string& value) {
        auto sel = doc->find_all(doc->body(), "select").at(0);
        toolkit::dom::EventData d;
        d.value = value;
        doc->dispatch(sel, "change", d);
        settle();
    }
    toolkit::reactive::Signal<std::optional<PosSupplier>> selected{std::nullopt};
};

}  // namespace

TEST(SupplierResultDetail, JoinsIdentificationAndPhone) {
    PosSupplier s;
    EXPECT_EQ(supplier_result_detail(s), "");
    s.phone = "6040000001";
    EXPECT_EQ(supplier_result_detail(s), "6040000001");
    s.identification = "800111222";
    EXPECT_EQ(supplier_result_detail(s), "800111222  ·  6040000001");
}

TEST_F(SupplierSelectorTest, OneLetterAsksNothingAndTwoShowTheTypedParties) {
    open_selector();
    auto search = field("Buscar cliente o proveedor…");
    type(search, "a");
    // One letter must also leave out the no-matches text, since nothing was asked yet.
    EXPECT_TRUE(suppliers->searched.empty());
    EXPECT_FALSE(shows("Sin coincidencias"));
    EXPECT_TRUE(shows("+ Crear nuevo proveedor"));

    type(search, "pa");
    EXPECT_TRUE(shows("Sin coincidencias"));
    PosSupplier p;
    p.id = uuid("d0000000-0000-4000-8000-000000000001");
    p.name = "Papelería El Punto";  // partnerType absent: a customer
    // Set before the next letters are typed, because typing is what asks for the search.
    suppliers->results = {p};
    type(search, "pap");
    EXPECT_EQ(suppliers->searched, (std::vector<std::string>{"pa", "pap"}));
    click(option_named("Papelería El Punto"));
    ASSERT_TRUE(selected.get_untracked());
    EXPECT_TRUE(shows("Cliente"));
    click(titled("Quitar tercero"));
    EXPECT_FALSE(selected.get_untracked());
}

TEST_F(SupplierSelectorTest, QuickAddChecksTheDocumentKeepsTheFormAndSelectsTheCreatedParty) {
    open_selector();
    doc->dispatch(field("Buscar cliente o proveedor…"), "focus");
    settle();
    click(button("+ Crear nuevo proveedor"));
    ASSERT_TRUE(shows("Nuevo proveedor"));
    // Fields without a placeholder, in order: number, DV, name, phone, city, email.
    type(quick_add_field(2), "  Ferretería Norte  ");
    submit();
    EXPECT_TRUE(shows("El número de identificación es obligatorio para este tipo."));
    EXPECT_TRUE(suppliers->created.empty());

    // The digit is typed while its field is still visible. The type changes below hide the field
    // but keep its value, so the request still carries "7".
    type(quick_add_field(1), "7");
    choose_type("CC");
    EXPECT_FALSE(shows("DV"));
    // This type needs no number, so the same empty number that was refused above now passes.
    choose_type("Sin documento");
    type(quick_add_field(2), "   ");  // without the DV field the phone comes third
    submit();
    ASSERT_EQ(suppliers->created.size(), 1u);
    EXPECT_EQ(suppliers->created[0].name, "Ferretería Norte");
    EXPECT_EQ(suppliers->created[0].identification_type, std::optional<std::string>("Sin documento"));
    EXPECT_EQ(suppliers->created[0].verification_digit, std::optional<std::string>("7"));
    // A phone of spaces is sent as no phone, not as an empty text.
    EXPECT_EQ(suppliers->created[0].phone, std::nullopt);
    // The creation has no answer set yet and fails. The form stays open with its values, so the
    // second submit needs no retyping.
    EXPECT_TRUE(shows("Sesión expirada. Vuelve a iniciar sesión para crear proveedores."));

    PosSupplier made;
    made.id = uuid("d0000000-0000-4000-8000-000000000002");
    made.name = "Ferretería Norte";
    made.partner_type = 1;
    suppliers->creation = made;
    submit();
    EXPECT_FALSE(shows("Nuevo proveedor"));
    ASSERT_TRUE(selected.get_untracked());
    EXPECT_EQ(selected.get_untracked()->name, "Ferretería Norte");
    EXPECT_TRUE(shows("Proveedor"));
}

}  // namespace supplier_selector_test

// Which sections each cashier sees, and which one is current.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/components/pos/sections.hpp"

namespace sections_test {

namespace {

using namespace quillmark_ui::ui::components::pos::sections;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::auth::PosCashierIdentity;

// Checks the section rules as plain functions, with no page or fake. Each test builds a cashier
// from a role list and switches on single rights or permissions, then asks which sections are
// visible. The visibility table compares complete label lists, so both a missing section and a
// changed order fail. The last test takes its two sections from the ends of the real table, so it
// depends on the sales section being first and the closing history last.
PosCashierIdentity cashier(std::vector<std::string> roles) {
    PosCashierIdentity id;
    id.user_id = *Uuid::parse("3e8f1a2b-4c5d-4e6f-8a9b-0c1d2e3f4a5b");
    id.tenant_id = *Uuid::parse("0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50");
    id.roles = std::move(roles);
    return id;
}

// Reduces the visible sections to their labels in the order they are returned, which gives the
// table below readable differences.
std::vector<std::string> labels(const std::optional<PosCashierIdentity>& session) {
    std::vector<std::string> out;
    for (const auto& s : visible_sections(session)) out.emplace_back(s.label);
    return out;
}

TEST(Sections, EachCashierSeesWhatTheRegisterAndRolesAllow) {
    // Written in lower case here and capitalised below: both are held to the expense-only
    // sections, so the case of the role name does not matter.
    auto expense = cashier({"cajero gasto"});
    expense.allows_inventory_adjustment = true;
    auto expense_no_inventory = cashier({"Cajero Gasto"});
    auto plain = cashier({"Cajero POS"});
    auto everything = cashier({"Admin POS"});
    everything.allow_order_payment_from_pos = true;
    everything.allows_credit_payments = true;
    everything.allows_layaway = true;
    everything.allows_inventory_adjustment = true;
    auto partial_only = cashier({"Cajero POS"});
    partial_only.allows_partial_payments = true;

    struct Case {
        const char* name;
        std::optional<PosCashierIdentity> session;
        std::vector<std::string> visible;
    };
    // The plain cashier gets seven sections, and partial payments add only "Pendientes", making
    // eight. The administrator has all thirteen listed here without allows_partial_payments being
    // set, so that flag is not the only way to open "Pendientes".
    const std::vector<Case> cases = {
        {"no session", std::nullopt, {}},
        {"expense-only cashier", expense, {"Gastos", "Ajuste inv."}},
        {"expense-only cashier without inventory", expense_no_inventory, {"Gastos"}},
        {"cashier without register rights",
         plain,
         {"Ventas", "Devoluciones", "Ventas del turno", "Cobros", "Facturas del turno", "Reporte / cierre",
          "Historial cierres"}},
        {"partial payments open the pending ones",
         partial_only,
         {"Ventas", "Devoluciones", "Ventas del turno", "Cobros", "Facturas del turno", "Pendientes",
          "Reporte / cierre", "Historial cierres"}},
        {"administrator with every register right",
         everything,
         {"Ventas", "Devoluciones", "Órdenes", "Ventas del turno", "Gastos", "Cobros", "Ajuste inv.",
          "Ajuste admin", "Facturas del turno", "Pendientes", "Apartados", "Reporte / cierre",
          "Historial cierres"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(labels(c.session), c.visible);
    }
}

TEST(Sections, ARequiredPermissionMustBeHeldExactly) {
    // The fourth value is the permission the section requires. Unlike role names it is compared
    // with its case: "pos.sell" does not open a section that asks for "Pos.Sell".
    SectionDef guarded{"Ventas", "/pos", "", "Pos.Sell"};
    auto session = cashier({"Cajero POS"});
    EXPECT_FALSE(is_section_visible(guarded, session));
    session.permissions = {"pos.sell"};
    EXPECT_FALSE(is_section_visible(guarded, session));
    session.permissions = {"Pos.Sell"};
    EXPECT_TRUE(is_section_visible(guarded, session));
}

TEST(Sections, CurrentSection) {
    const auto& pos = section_table().front();
    const auto& history = section_table().back();
    struct Case {
        const SectionDef& section;
        const char* path;
        bool current;
    };
    // Paths are compared whole, not by prefix, so "/pos/x" is not the sales section. A trailing
    // slash is accepted for "/pos" but not for "/shift/history".
    const Case cases[] = {
        {pos, "/pos", true},
        {pos, "/pos/", true},
        {pos, "/pos/x", false},
        {history, "/shift/history", true},
        {history, "/shift/history/", false},
        {history, "/shift", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_current_section(c.section, c.path), c.current) << c.path;
}

}  // namespace

}  // namespace sections_test

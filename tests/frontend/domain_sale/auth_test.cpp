// Cashier identity: role tests and rights, order mode, home route, warehouse label, and the
// JSON forms of the identity and its configuration records.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "domain/auth.hpp"
#include "sale_fixtures.hpp"

namespace auth_test {

namespace {

using namespace quillmark_ui::domain::auth;
using sale_fixtures::dec;
using sale_fixtures::uuid_n;

// Sets only what the role checks in this test vary; the remaining fields keep their defaults.
PosCashierIdentity with_roles(std::vector<std::string> roles, bool inventory_flag) {
    PosCashierIdentity id;
    id.roles = std::move(roles);
    id.allows_inventory_adjustment = inventory_flag;
    return id;
}

// Role names match without regard to letter case, but the whole text must match: a leading space
// or a longer word gives no role. Adjusting inventory needs the flag together with one of the
// three roles, and the admin form of that right needs the flag and the admin role. Managing
// expenses needs one of the roles and ignores the flag.
TEST(CashierRoles, RolesAndRightsFollowTheRoleNames) {
    struct Case {
        const char* name;
        std::vector<std::string> roles;
        bool inventory_flag;
        // The first three columns are the roles recognised and the next three the rights that
        // follow from them. Keeping them apart shows whether a failure lies in matching a name or
        // in deriving a right.
        bool admin, supervisor, expense;
        bool adjust, adjust_admin, expenses;
        const char* home;
    };
    // The flag is true in the rows without a recognised role, so the refusals there come from the
    // roles alone. In the rows with two roles the expense cashier decides the home path: an admin
    // who also has that role starts at /expenses, while the admin rights stay in force.
    const Case cases[] = {
        {"no roles", {}, true, false, false, false, false, false, false, "/pos"},
        {"admin in small letters", {"admin pos"}, true, true, false, false, true, true, true, "/pos"},
        {"leading space counts as nothing",
         {" Admin POS"},
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         "/pos"},
        {"Administrador counts as nothing",
         {"Administrador"},
         true,
         false,
         false,
         false,
         false,
         false,
         false,
         "/pos"},
        {"supervisor without the flag",
         {"Supervisor POS"},
         false,
         false,
         true,
         false,
         false,
         false,
         true,
         "/pos"},
        {"supervisor with the flag", {"SUPERVISOR pos"}, true, false, true, false, true, false, true, "/pos"},
        {"admin and expense cashier",
         {"Admin POS", "Cajero Gasto"},
         true,
         true,
         false,
         true,
         true,
         true,
         true,
         "/expenses"},
        {"admin and expense cashier, no flag",
         {"Admin POS", "Cajero Gasto"},
         false,
         true,
         false,
         true,
         false,
         false,
         true,
         "/expenses"},
        {"expense cashier",
         {"Cajero", "cajero gasto"},
         true,
         false,
         false,
         true,
         true,
         false,
         true,
         "/expenses"},
    };
    for (const auto& c : cases) {
        auto id = with_roles(c.roles, c.inventory_flag);
        EXPECT_EQ(id.is_admin_pos(), c.admin) << c.name;
        EXPECT_EQ(id.is_supervisor(), c.supervisor) << c.name;
        EXPECT_EQ(id.is_cajero_gasto(), c.expense) << c.name;
        EXPECT_EQ(id.can_adjust_inventory(), c.adjust) << c.name;
        EXPECT_EQ(id.can_adjust_inventory_admin(), c.adjust_admin) << c.name;
        EXPECT_EQ(id.can_manage_expenses(), c.expenses) << c.name;
        EXPECT_EQ(id.pos_home_path(), c.home) << c.name;
    }
}

// Only letter case is ignored. A space before or after the word makes it a different mode, and an
// empty mode, which is what an identity without the key gets, is not order mode.
TEST(CashierRegisterMode, OrderWithoutCaseAndUntrimmed) {
    struct Case {
        const char* mode;
        bool order;
    };
    const Case cases[] = {{"order", true}, {"ORDER", true},   {"Order", true},  {"invoice", false},
                          {"", false},     {"order ", false}, {" order", false}};
    for (const auto& c : cases) {
        PosCashierIdentity id;
        id.register_mode = c.mode;
        // The brackets make leading and trailing spaces visible in a failure message.
        EXPECT_EQ(id.is_order_mode(), c.order) << "[" << c.mode << "]";
    }
}

// Code and name are both optional, so a case can leave either one out and reach the next fallback
// of the label.
PosWarehouseConfig warehouse(std::uint8_t n, std::optional<std::string> code,
                             std::optional<std::string> name) {
    return PosWarehouseConfig{uuid_n(n), std::move(code), std::move(name)};
}

// The label is found in two steps. First a warehouse is chosen: the selected one if it is in the
// list, else the first in the list. Then its trimmed name is used, or its trimmed code if the name
// is blank, or its id if both are missing. The separate id list counts only when the warehouse
// list is empty, and there too an id that is not allowed gives way to the first one.
TEST(WarehouseDisplayLabel, ChosenWarehouseNamedByNameCodeOrId) {
    struct Case {
        const char* name;
        std::vector<PosWarehouseConfig> warehouses;
        std::vector<Uuid> ids;
        std::optional<Uuid> selected;
        // No value means that there is no label at all, which happens when both lists are empty,
        // even if a warehouse is selected.
        std::optional<std::string> expected;
    };
    // In the last row id 5 is selected and is also in the id list, yet the label is Norte: the
    // warehouse list is not empty, so its first entry is used.
    const Case cases[] = {
        {"first when none selected",
         {warehouse(1, "B1", "Bodega Norte"), warehouse(2, "B2", "Bodega Sur")},
         {},
         std::nullopt,
         "Bodega Norte"},
        {"the selected one",
         {warehouse(1, "B1", "Bodega Norte"), warehouse(2, "B2", "Bodega Sur")},
         {},
         uuid_n(2),
         "Bodega Sur"},
        {"name trimmed", {warehouse(1, "B1", "  Centro ")}, {}, std::nullopt, "Centro"},
        {"blank name gives the code", {warehouse(1, " B1 ", "   ")}, {}, std::nullopt, "B1"},
        {"no name or code gives the id",
         {warehouse(1, std::nullopt, std::nullopt)},
         {},
         std::nullopt,
         "00000000-0000-0000-0000-000000000001"},
        {"nothing allowed", {}, {}, uuid_n(1), std::nullopt},
        {"only ids, none selected", {}, {uuid_n(7)}, std::nullopt, "00000000-0000-0000-0000-000000000007"},
        {"only ids, the selected one",
         {},
         {uuid_n(7), uuid_n(8)},
         uuid_n(8),
         "00000000-0000-0000-0000-000000000008"},
        {"only ids, selected not allowed",
         {},
         {uuid_n(7)},
         uuid_n(9),
         "00000000-0000-0000-0000-000000000007"},
        {"list entry wins over the selected id",
         {warehouse(1, "B1", "Norte")},
         {uuid_n(5)},
         uuid_n(5),
         "Norte"},
    };
    for (const auto& c : cases) {
        PosCashierIdentity id;
        id.allowed_warehouses = c.warehouses;
        id.allowed_warehouse_ids = c.ids;
        EXPECT_EQ(id.warehouse_display_label(c.selected), c.expected) << c.name;
    }
}

// A fragment without braces, so that a test can put "{" before it and add further keys after it.
const std::string kIds =
    R"("userId":"00000000-0000-0000-0000-000000000001","tenantId":"00000000-0000-0000-0000-000000000002")";

// Six keys are required: both ids, the two texts, roles and permissions. The lists may be empty
// but not absent. Other keys take defaults, and each key may be spelled in camelCase or
// snake_case.
TEST(CashierIdentityReader, RequiredListsDefaultsAndSnakeCaseForms) {
    auto id = PosCashierIdentity::from_json(
        "{" + kIds +
        R"(,"displayName":"Ana","internalEmail":"ana@shop.co","roles":["Admin POS"],"permissions":[]})");
    ASSERT_TRUE(id) << id.error();
    EXPECT_TRUE(id->allowed_payment_methods.empty());
    EXPECT_EQ(id->register_mode, "");
    EXPECT_FALSE(id->register_id);
    EXPECT_FALSE(id->allows_layaway);

    auto snake = PosCashierIdentity::from_json(
        R"({"user_id":"00000000-0000-0000-0000-000000000001","tenant_id":"00000000-0000-0000-0000-000000000002",)"
        R"("display_name":"Ana","internal_email":"","roles":[],"permissions":["Pos.Sell"]})");
    ASSERT_TRUE(snake) << snake.error();
    EXPECT_EQ(snake->user_id, uuid_n(1));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It shows that an identity read from snake_case is written in camelCase.
    EXPECT_EQ(snake->to_json().rfind(R"({"userId":"00000000-0000-0000-0000-000000000001","tenantId":)", 0),
              0u);

    struct Bad {
        const char* name;
        std::string text;
    };
    // Lacks roles and the closing brace on purpose. Most rows below complete it with valid roles
    // and one bad part, so the rejection has a single cause; the first row only closes it.
    const std::string base = "{" + kIds + R"(,"displayName":"Ana","internalEmail":"a","permissions":[])";
    // Two spellings of one key count as a repeated key. "Permissions" with a capital is neither
    // accepted spelling, so the required list is missing. A payment method without its id is not
    // skipped: it makes the whole identity unreadable, so no cashier starts with part of the
    // configuration.
    const Bad bad[] = {
        {"missing roles", base + "}"},
        {"null registerMode", base + R"(,"roles":[],"registerMode":null})"},
        {"both spellings", base + R"(,"roles":[],"display_name":"B"})"},
        {"camelCase only for the others",
         "{" + kIds + R"(,"displayName":"A","internalEmail":"a","roles":[],"Permissions":[]})"},
        {"role not a text", base + R"(,"roles":[1]})"},
        {"bad payment method spoils the identity",
         base + R"(,"roles":[],"allowedPaymentMethods":[{"posPaymentMethodCode":"EFE"}]})"},
        {"flag as text", base + R"(,"roles":[],"allowsLayaway":"true"})"},
    };
    for (const auto& b : bad) EXPECT_FALSE(PosCashierIdentity::from_json(b.text)) << b.name;
}

// Sets some optional fields and leaves others empty, so the expected text holds both values and
// nulls. Unlike the reader, which accepts absent keys, the writer puts out every key in a fixed
// order.
TEST(CashierIdentityJson, WritesEveryKeyWithNullsAndReadsBackEqual) {
    PosCashierIdentity id;
    id.user_id = uuid_n(1);
    id.tenant_id = uuid_n(2);
    id.display_name = "Ana";
    id.internal_email = "ana@shop.co";
    id.roles = {"Supervisor POS"};
    id.register_id = uuid_n(3);
    id.register_code = "C1";
    // The values go by position. The three empty ones are the account id, code and name, so a
    // field added or moved in the struct shifts the values after it.
    id.allowed_payment_methods = {PosPaymentMethodConfig{uuid_n(4), "EFE", "Efectivo", std::nullopt,
                                                         std::nullopt, std::nullopt, true, dec("10.50"), true,
                                                         true}};
    id.allowed_warehouse_ids = {uuid_n(5)};
    id.allowed_warehouses = {warehouse(5, "B1", std::nullopt)};
    id.invoice_terms = {PosInvoiceTermConfig{uuid_n(6), "Contado", "Pago inmediato.\nGracias.", true}};
    id.allowed_cost_centers = {CostCenterConfig{uuid_n(7), std::nullopt, "Ventas", false}};
    id.register_mode = "invoice";
    id.allows_inventory_adjustment = true;

    const std::string text = id.to_json();
    // The content of the invoice term holds a real line break, but in this raw string \n is a
    // backslash and an n, the escaped form that JSON needs. The discount limit is a string and
    // keeps its trailing zero, "10.50".
    EXPECT_EQ(
        text,
        R"({"userId":"00000000-0000-0000-0000-000000000001","tenantId":"00000000-0000-0000-0000-000000000002",)"
        R"("displayName":"Ana","internalEmail":"ana@shop.co","roles":["Supervisor POS"],"permissions":[],)"
        R"("registerId":"00000000-0000-0000-0000-000000000003","registerName":null,"registerCode":"C1",)"
        R"("branchId":null,"branchName":null,"allowedPaymentMethods":[{"posPaymentMethodId":)"
        R"("00000000-0000-0000-0000-000000000004","posPaymentMethodCode":"EFE","posPaymentMethodName":"Efectivo",)"
        R"("accountId":null,"accountCode":null,"accountName":null,"accountIsCashOrBank":true,)"
        R"("maxDiscountPercent":"10.50","isEnabled":true,"isDefault":true}],)"
        R"("allowedWarehouseIds":["00000000-0000-0000-0000-000000000005"],"allowedWarehouses":[{"warehouseId":)"
        R"("00000000-0000-0000-0000-000000000005","code":"B1","name":null}],"invoiceTerms":[{"id":)"
        R"("00000000-0000-0000-0000-000000000006","title":"Contado","content":"Pago inmediato.\nGracias.",)"
        R"("isDefault":true}],"allowedCostCenters":[{"costCenterId":"00000000-0000-0000-0000-000000000007",)"
        R"("code":null,"name":"Ventas","isDefault":false}],"allowsPartialPayments":false,)"
        R"("allowsCreditPayments":false,"registerMode":"invoice","allowOrderPaymentFromPos":false,)"
        R"("allowsInventoryAdjustment":true,"allowsLayaway":false})");
    // Reading the text back and comparing whole objects also catches a key that is written in one
    // form and read in another.
    auto back = PosCashierIdentity::from_json(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, id);
}

// Positions follow the order of the keys, with the six required values first, so an array may end
// after the sixth. The second array has five values: its empty list is taken as roles, and
// permissions are missing.
TEST(CashierIdentityReader, ArrayFormMayStopAfterTheRequiredValues) {
    auto six = PosCashierIdentity::from_json(
        R"(["00000000-0000-0000-0000-000000000001","00000000-0000-0000-0000-000000000002","Ana","a",["Cajero Gasto"],[]])");
    ASSERT_TRUE(six) << six.error();
    EXPECT_TRUE(six->is_cajero_gasto());
    EXPECT_FALSE(six->register_id);
    EXPECT_FALSE(PosCashierIdentity::from_json(
        R"(["00000000-0000-0000-0000-000000000001","00000000-0000-0000-0000-000000000002","Ana","a",[]])"));
}

TEST(RegisterConfigReaders, PresenceOfEachConfigurationRecord) {
    auto method =
        PosPaymentMethodConfig::from_json(R"({"posPaymentMethodId":"00000000-0000-0000-0000-000000000004"})");
    ASSERT_TRUE(method) << method.error();
    // An absent isEnabled means enabled, while an absent isDefault means not the default. A method
    // sent with its id alone can therefore be used.
    EXPECT_TRUE(method->is_enabled);
    EXPECT_FALSE(method->is_default);
    EXPECT_EQ(method->max_discount_percent, Decimal(0));
    EXPECT_FALSE(method->pos_payment_method_code);

    // An array may leave out the account's three optional values but not the code and name.
    EXPECT_TRUE(PosPaymentMethodConfig::from_json(R"(["00000000-0000-0000-0000-000000000004","EFE",null])"));
    EXPECT_FALSE(PosPaymentMethodConfig::from_json(R"(["00000000-0000-0000-0000-000000000004","EFE"])"));
    // Being absent and being null differ for a flag: an absent one takes its default, a null one
    // is an error.
    EXPECT_FALSE(PosPaymentMethodConfig::from_json(
        R"({"posPaymentMethodId":"00000000-0000-0000-0000-000000000004","isEnabled":null})"));

    // The content of a term has no default, so an id and a title are not enough.
    EXPECT_FALSE(
        PosInvoiceTermConfig::from_json(R"({"id":"00000000-0000-0000-0000-000000000006","title":"T"})"));
    auto center = CostCenterConfig::from_json(R"({"costCenterId":"00000000-0000-0000-0000-000000000007"})");
    ASSERT_TRUE(center) << center.error();
    EXPECT_FALSE(center->name);
    EXPECT_FALSE(center->is_default);
    // The object form above needs only the id, but an array must also hold places for the code and
    // name, with null where there is none.
    EXPECT_FALSE(CostCenterConfig::from_json(R"(["00000000-0000-0000-0000-000000000007"])"));
    EXPECT_FALSE(PosWarehouseConfig::from_json(R"({"code":"B1"})"));
    EXPECT_TRUE(PosWarehouseConfig::from_json(R"(["00000000-0000-0000-0000-000000000005",null,"Norte"])"));
}

}  // namespace

}  // namespace auth_test

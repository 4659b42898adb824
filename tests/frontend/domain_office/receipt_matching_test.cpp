/*
 * Checks how a payment method name becomes one of a fixed set of labels, and how a label or an
 * account leads back to a register payment method. Methods are built through their JSON reader,
 * then passed as an ordered list to the matching functions, where the first enabled match wins.
 * The order of each list is therefore part of the test, and so are the disabled entries placed
 * ahead of enabled ones.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/auth.hpp"
#include "domain/receipt.hpp"
#include "office_fixtures.hpp"

namespace receipt_matching_test {

namespace {

using namespace office_test;
using namespace quillmark_ui::domain::receipt;
using quillmark_ui::domain::auth::PosPaymentMethodConfig;

// method: a register payment method read from its JSON form, as the register sends it.
PosPaymentMethodConfig method(int n, std::optional<std::string> name, bool enabled = true,
                              std::optional<int> account = std::nullopt) {
    // A missing name or account leaves its key out, so an absent name and an empty one are
    // separate inputs. The name is inserted as it is and must already be valid inside a JSON
    // string.
    std::string json = R"({"posPaymentMethodId":")" + id_text(n) + "\"";
    if (name) json += R"(,"posPaymentMethodName":")" + *name + "\"";
    if (account) json += R"(,"accountId":")" + id_text(*account) + "\"";
    json += std::string(R"(,"isEnabled":)") + (enabled ? "true" : "false") + "}";
    auto m = PosPaymentMethodConfig::from_json(json);
    EXPECT_TRUE(m) << json;
    return m.value_or(PosPaymentMethodConfig{});
}

// The name is trimmed and compared without regard to ASCII case, and the result is the label's own
// spelling: "  EFECTIVO \t" gives "Efectivo". Blank, absent and unknown names such as "Nequi" fall
// back to "Transferencia".
TEST(InformationalLabel, FromMethodName) {
    struct Case {
        std::optional<std::string> name;
        const char* label;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "Transferencia"},
        {std::string(""), "Transferencia"},
        {std::string("   "), "Transferencia"},
        {std::string("  EFECTIVO \t"), "Efectivo"},
        {std::string("cheque"), "Cheque"},
        {std::string("tarjeta CRÉDITO"), "Transferencia"},  // the capital É is not é
        {std::string("TARJETA DÉBITO"), "Transferencia"},
        {std::string("tarjeta débito"), "Tarjeta débito"},
        {std::string("consignación"), "Consignación"},
        {std::string("Nequi"), "Transferencia"},
        {std::string("Otro"), "Otro"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(informational_label_from_method_name(c.name), c.label) << c.name.value_or("(none)");
    EXPECT_EQ(INFORMATIONAL_LABELS.size(), 7u);
}

TEST(MatchPosMethodByLabel, FirstEnabledMethodWithTheName) {
    // Holds a disabled match first, two enabled ones after it, a name with a leading space, an
    // empty name and an absent name. Positions matter, since the earliest enabled match is
    // expected.
    const std::vector<PosPaymentMethodConfig> methods = {
        method(1, "Efectivo", false), method(2, "efectivo"), method(3, "Efectivo"),
        method(4, " Transferencia"),  method(5, ""),         method(6, std::nullopt),
        method(7, "Tarjeta"),
    };
    struct Case {
        const char* label;
        std::optional<int> expected;
    };
    const std::vector<Case> cases = {
        {"Efectivo", 2},                  // 1 is disabled; 2 comes before 3
        {"  EFECTIVO  ", 2},              // the label is trimmed and compared in any ASCII case
        {"Transferencia", std::nullopt},  // the method's own name is not trimmed
        {"", std::nullopt},               // a blank label never matches, not even a blank name
        {"   ", std::nullopt},
        {"tarjeta", 7},
        {"Cheque", std::nullopt},
    };
    for (const auto& c : cases) {
        auto found = match_pos_method_by_label(methods, c.label);
        // The small number is turned into its UUID for the comparison. Quotes around the label
        // make blank labels visible in a failure message.
        EXPECT_EQ(found, c.expected ? std::optional(id(*c.expected)) : std::nullopt) << '"' << c.label << '"';
    }
}

// The label is tried first, and the account is used when no enabled method has that name.
TEST(ResolvePosPaymentMethodId, NameFirstThenAccount) {
    // Account 60 is shared by a disabled method and two enabled ones, so a lookup by account must
    // skip 2 and stop at 3 before reaching 4.
    std::vector<PosPaymentMethodConfig> methods = {
        method(1, "Efectivo", true, 50),
        method(2, "Banco", false, 60),
        method(3, "Nequi", true, 60),
        method(4, "Daviplata", true, 60),
        method(5, "Sin cuenta", true, std::nullopt),
        method(6, "Cuenta nula", true, std::nullopt),
    };
    // Without this entry the nil-account case would prove little: a plain comparison would match
    // method 6, and the expected result is none.
    methods.back().account_id = quillmark_ui::core::Uuid{};  // a method tied to the nil account
    struct Case {
        const char* name;
        const char* label;
        quillmark_ui::core::Uuid account;
        std::optional<int> expected;
    };
    // "Banco" names method 2, which is disabled, so the search goes on to account 60 and gives 3.
    // "Efectivo" gives 1 even though the account passed belongs to others.
    const std::vector<Case> cases = {
        {"name wins over account", "Efectivo", id(60), 1},
        {"account when no name matches: first enabled", "Cheque", id(60), 3},
        {"disabled name match falls back to account", "Banco", id(60), 3},
        {"nil account gives none", "Cheque", quillmark_ui::core::Uuid{}, std::nullopt},
        {"unknown account gives none", "Cheque", id(70), std::nullopt},
        {"blank label goes by account", "  ", id(50), 1},
    };
    for (const auto& c : cases) {
        auto found = resolve_pos_payment_method_id(methods, c.label, c.account);
        EXPECT_EQ(found, c.expected ? std::optional(id(*c.expected)) : std::nullopt) << c.name;
    }
}

}  // namespace

}  // namespace receipt_matching_test

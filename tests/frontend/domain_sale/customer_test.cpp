// Customers and geography: the readers' presence and alternative keys, the writers (null
// versus left out), the final consumer, and the validation of a new customer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/record.hpp"
#include "domain/customer.hpp"
#include "domain/geo.hpp"
#include "sale_fixtures.hpp"

namespace customer_test {

namespace {

using namespace quillmark_ui::domain::customer;
using namespace quillmark_ui::domain::geo;
using sale_fixtures::uuid_n;
namespace record = quillmark_ui::core::record;

// Validation returns one message, so the order of the checks matters: the first row lacks both a
// name and a number, and the name's message is the one expected.
TEST(NewCustomerValidate, BlankNameFirstThenTheDocumentNumber) {
    struct Case {
        const char* name;
        std::optional<std::string> type;
        std::optional<std::string> number;
        // Empty when the customer is valid.
        std::optional<std::string> message;
    };
    const char* const kName = "El nombre es obligatorio.";
    const char* const kNumber = "El número de identificación es obligatorio para este tipo.";
    // A type that is present and not empty calls for a number, except "Sin documento" and
    // "SIN_DOC". Those match exactly: a lower-case initial or a trailing space brings the
    // requirement back. The bytes C2 A0 are a no-break space in UTF-8, which counts as blank just
    // like ordinary spaces.
    const Case cases[] = {
        {"   ", "CC", std::nullopt, kName},
        {"", std::nullopt, std::nullopt, kName},
        {"Ana", std::nullopt, std::nullopt, std::nullopt},
        {"Ana", "CC", "  ", kNumber},
        {"Ana", "CC", std::nullopt, kNumber},
        {"Ana", "CC", "123", std::nullopt},
        {"Ana", "NIT", "\xC2\xA0", kNumber},
        {"Ana", "sin documento", std::nullopt, kNumber},
        {"Ana", "Sin documento ", std::nullopt, kNumber},
        {"Ana", "Sin documento", std::nullopt, std::nullopt},
        {"Ana", "SIN_DOC", std::nullopt, std::nullopt},
        {"Ana", "", std::nullopt, std::nullopt},
        {"Ana", std::nullopt, "123", std::nullopt},
    };
    for (const auto& c : cases) {
        NewCustomer n;
        n.name = c.name;
        n.identification_type = c.type;
        n.identification = c.number;
        auto result = n.validate();
        if (c.message) {
            // Has to stop the test here, since the error may be read only from a failed result. An
            // absent type is shown as "-".
            ASSERT_FALSE(result) << c.name << "/" << c.type.value_or("-");
            EXPECT_EQ(result.error(), *c.message);
        } else {
            EXPECT_TRUE(result) << c.name << "/" << c.type.value_or("-");
        }
    }
}

// Unset optional fields are left out of the object rather than written as null, so a customer with
// only a name gives a single key.
TEST(NewCustomerJson, PresentValuesOnlyAndTheArrayNeedsAllEight) {
    NewCustomer only_name;
    only_name.name = "Ana";
    EXPECT_EQ(only_name.to_json(), R"({"name":"Ana"})");
    auto back = NewCustomer::from_json(only_name.to_json());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Ana");
    // Keys that were left out come back as unset, not as empty texts, which completes the round
    // trip.
    EXPECT_FALSE(back->identification_type || back->identification || back->verification_digit ||
                 back->phone || back->email || back->address || back->city);

    // Values are given in declaration order, the same order in which the keys are written. The
    // empty phone is set, so it is written as "" and not dropped.
    NewCustomer full{"Ana", "NIT", "900123", "7", "", "a@b.co", "Calle 1", "Bogotá"};
    EXPECT_EQ(full.to_json(),
              R"({"name":"Ana","identificationType":"NIT","identification":"900123","verificationDigit":"7",)"
              R"("phone":"","email":"a@b.co","address":"Calle 1","city":"Bogotá"})");

    // The array form is positional and needs a place for each field, with null for the unset ones:
    // a name and seven nulls pass, a name and six do not.
    EXPECT_TRUE(NewCustomer::from_json(R"(["Ana",null,null,null,null,null,null,null])"));
    EXPECT_FALSE(NewCustomer::from_json(R"(["Ana",null,null,null,null,null,null])"));
    // The name can be neither null nor missing, even when other fields are given.
    EXPECT_FALSE(NewCustomer::from_json(R"({"name":null})"));
    EXPECT_FALSE(NewCustomer::from_json(R"({"identification":"1"})"));
}

// Three keys feed one field, and the writer uses only one of them, so a draft read with taxId is
// written back with identification.
TEST(CustomerDraftJson, TaxIdSpellingsAreReadAndWrittenAsIdentification) {
    struct Case {
        const char* text;
        std::optional<std::string> identification;
    };
    // TaxId with a capital is an unknown key and leaves the field unset. In array form the order
    // is id, label, identification, and the last may be left off.
    const Case cases[] = {
        {R"({"label":"Ana","taxId":"900"})", "900"},
        {R"({"label":"Ana","tax_id":"901"})", "901"},
        {R"({"label":"Ana","identification":null})", std::nullopt},
        {R"({"label":"Ana","TaxId":"skipped"})", std::nullopt},
        {R"([null,"Ana"])", std::nullopt},
        {R"([null,"Ana","902"])", "902"},
    };
    for (const auto& c : cases) {
        auto d = CustomerDraft::from_json(c.text);
        ASSERT_TRUE(d) << c.text << ": " << d.error();
        EXPECT_FALSE(d->id);
        EXPECT_EQ(d->label, "Ana");
        EXPECT_EQ(d->identification, c.identification) << c.text;
    }
    auto from_tax_id = CustomerDraft::from_json(R"({"label":"Ana","taxId":"900"})");
    // Unlike the new customer's writer, this one keeps unset fields and writes them as null.
    EXPECT_EQ(from_tax_id->to_json(), R"({"id":null,"label":"Ana","identification":"900"})");

    // Covers two spellings together, a missing or null label, and an id of "", which is not
    // treated as null. Arrays fail both when they stop before the label and when they run past the
    // third place.
    const char* const bad[] = {
        R"({"label":"Ana","identification":"1","taxId":"2"})",
        R"({"label":"Ana","taxId":"1","tax_id":"2"})",
        R"({"id":"00000000-0000-0000-0000-000000000001"})",
        R"({"label":null})",
        R"({"id":"","label":"Ana"})",
        R"(["Ana"])",
        R"([null,"Ana",null,"extra"])",
    };
    for (const char* text : bad) EXPECT_FALSE(CustomerDraft::from_json(text)) << text;
}

TEST(CustomerDraftValues, DefaultFinalConsumerAndEquality) {
    EXPECT_EQ(CustomerDraft::consumidor_final().to_json(),
              R"({"id":null,"label":"Consumidor Final","identification":null})");
    // The inner parentheses are needed: the preprocessor would otherwise split the braced list at
    // its commas and pass the macro too many arguments.
    EXPECT_EQ(CustomerDraft{}, (CustomerDraft{std::nullopt, "", std::nullopt}));
    EXPECT_NE(CustomerDraft{}, CustomerDraft::consumidor_final());
    CustomerDraft a{uuid_n(1), "Ana", "1"};
    auto back = CustomerDraft::from_json(a.to_json());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, a);
    // The two differ only in the identification, so equality has to look beyond id and label.
    EXPECT_NE(a, (CustomerDraft{uuid_n(1), "Ana", std::nullopt}));
}

TEST(CustomerSummaryReader, TwoRequiredFieldsAndListsFailAsAWhole) {
    // Braces and upper-case hex are accepted in the id; the final 0A is 10.
    auto s = CustomerSummary::from_json(R"({"id":"{00000000-0000-0000-0000-00000000000A}","name":"Ana"})");
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->id, uuid_n(10));
    EXPECT_FALSE(s->identification_type || s->identification || s->phone || s->email || s->partner_code);
    // An id without hyphens is read too, and the optional fields may be missing from the end of
    // the array, though the name may not.
    EXPECT_TRUE(CustomerSummary::from_json(R"(["00000000000000000000000000000001","Ana"])"));
    EXPECT_FALSE(CustomerSummary::from_json(R"(["00000000000000000000000000000001"])"));
    EXPECT_FALSE(CustomerSummary::from_json(R"({"id":"00000000-0000-0000-0000-000000000001","name":null})"));
    EXPECT_FALSE(
        CustomerSummary::from_json(R"({"id":"00000000-0000-0000-0000-000000000001","name":"A","phone":3})"));
    // The first element is good and the second has a bad id; the whole read fails instead of
    // returning the one good customer.
    EXPECT_FALSE(record::from_json<std::vector<CustomerSummary>>(
        R"([{"id":"00000000-0000-0000-0000-000000000001","name":"A"},{"id":"x","name":"B"}])"));
}

TEST(GeoReaders, AllFieldsRequiredAndStateCodeSpelledWithAnUnderscore) {
    // One list may mix the object and the array form, each element being read on its own.
    auto cities = record::from_json<std::vector<GeoCityOption>>(
        R"([{"code":"11001","name":"Bogotá","state_code":"11"},["05001","Medellín","05"]])");
    ASSERT_TRUE(cities) << cities.error();
    ASSERT_EQ(cities->size(), 2u);
    EXPECT_EQ((*cities)[1].state_code, "05");
    // The camel-case key is not an alternative here, so the required state_code is missing.
    EXPECT_FALSE(GeoCityOption::from_json(R"({"code":"11001","name":"Bogotá","stateCode":"11"})"));
    EXPECT_FALSE(GeoCityOption::from_json(R"(["05001","Medellín"])"));

    auto states = record::from_json<std::vector<GeoStateOption>>(R"([{"code":"05","name":"Antioquia"}])");
    ASSERT_TRUE(states);
    EXPECT_EQ((*states)[0].name, "Antioquia");
    EXPECT_FALSE(GeoStateOption::from_json(R"(["05"])"));
    EXPECT_FALSE(GeoStateOption::from_json(R"({"code":"05","name":"A","name":"B"})"));
    // Codes are text, which keeps the leading zero of "05"; a JSON number is refused, not
    // converted.
    EXPECT_FALSE(GeoStateOption::from_json(R"({"code":5,"name":"A"})"));
}

// A fresh draft must not ask for the address to be saved to the customer; that has to be switched
// on explicitly.
TEST(ShippingAddressDraftDefault, EmptyTextsAndNoSave) {
    ShippingAddressDraft d;
    EXPECT_TRUE(d.address.empty() && d.department.empty() && d.department_code.empty() && d.city.empty() &&
                d.contact_name.empty() && d.contact_phone.empty() && d.contact_email.empty());
    EXPECT_FALSE(d.save_to_customer);
}

}  // namespace

}  // namespace customer_test

/*
 * Checks the JSON side of expenses: reading suppliers, expenses and purchase expense accounts,
 * validating a new supplier, and writing the two create requests. Readers are fed a small valid
 * text, changed one key at a time by the fixture helpers, or an array whose values are matched by
 * position. Validation is a separate call on the request that returns a message to show, and the
 * writer tests call to_json without it. The two writers treat absent values differently: the
 * supplier request leaves them out, while the expense request writes most of them as null.
 */
#include "domain/expense.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "office_fixtures.hpp"

namespace expense_test {

namespace {

using namespace office_test;
using namespace quillmark_ui::domain::expense;

// The least a supplier needs in object form, an id and a name; the tests add the partner type or
// take the name away.
const std::string supplier = R"({"id":")" + id_text(1) + R"(","name":"Papelería Sur"})";

// An absent type counts as 0, a customer. Type 2 is both customer and supplier and so still
// belongs to the customer side, while numbers outside 0 to 2, negative ones included, get the
// general label and don't.
TEST(PosSupplierPartnerType, LabelAndCustomerSide) {
    struct Case {
        const char* type;  // nullptr: key absent
        const char* label;
        bool customer_side;
    };
    const std::vector<Case> cases = {
        {nullptr, "Cliente", true},         {"0", "Cliente", true},  {"1", "Proveedor", false},
        {"2", "Cliente y proveedor", true}, {"3", "Tercero", false}, {"-1", "Tercero", false},
    };
    for (const auto& c : cases) {
        auto s = PosSupplier::from_json(c.type ? with(supplier, "partnerType", c.type) : supplier);
        ASSERT_TRUE(s) << (c.type ? c.type : "absent");
        EXPECT_EQ(s->partner_type_label(), c.label);
        EXPECT_EQ(s->is_customer_side(), c.customer_side);
    }
    // Having a default doesn't make null acceptable, and a number inside a string is not
    // converted.
    EXPECT_FALSE(PosSupplier::from_json(with(supplier, "partnerType", "null")));
    EXPECT_FALSE(PosSupplier::from_json(with(supplier, "partnerType", R"("1")")));
}

// The array form asks for more than the object form: the five values after the name may be null,
// but their places must be there. Only the eighth can be left off, and a ninth is refused.
TEST(PosSupplierReader, ArrayFormNeedsTheFirstSeven) {
    EXPECT_TRUE(PosSupplier::from_json("[\"" + id_text(1) + R"(","N",null,null,null,null,null])"));
    EXPECT_TRUE(PosSupplier::from_json("[\"" + id_text(1) + R"(","N",null,null,null,null,null,1])"));
    EXPECT_FALSE(PosSupplier::from_json("[\"" + id_text(1) + R"(","N",null,null,null,null])"));
    EXPECT_FALSE(PosSupplier::from_json("[\"" + id_text(1) + R"(","N",null,null,null,null,null,1,2])"));
    EXPECT_FALSE(PosSupplier::from_json(without(supplier, "name")));
}

// The name must have something left after trimming. A number is then required unless the type is
// absent, empty, "Sin documento" or "SIN_DOC". Those texts are matched exactly, without trimming
// or ignoring case, so "sin_doc", " SIN_DOC" and a single space all still ask for a number. A
// number made up of spaces counts as missing.
TEST(CreatePosSupplierRequestValidate, Rules) {
    const std::string name_required = "El nombre es obligatorio.";
    const std::string number_required = "El número de identificación es obligatorio para este tipo.";
    struct Case {
        const char* name;
        std::optional<std::string> type;
        std::optional<std::string> number;
        std::string expected;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {" \t ", std::string("NIT"), std::string("900123456"), name_required},
        {"\xC2\xA0", std::nullopt, std::nullopt, name_required},  // no-break space only
        {" Ana ", std::string("NIT"), std::string("   "), number_required},
        {"Ana", std::string("NIT"), std::nullopt, number_required},
        {"Ana", std::string("CC"), std::string(""), number_required},
        {"Ana", std::string("NIT"), std::string("900123456"), ""},
        {"Ana", std::string("Sin documento"), std::nullopt, ""},
        {"Ana", std::string("SIN_DOC"), std::nullopt, ""},
        {"Ana", std::string(""), std::nullopt, ""},
        {"Ana", std::nullopt, std::nullopt, ""},
        {"Ana", std::string("sin documento"), std::nullopt, number_required},
        {"Ana", std::string("sin_doc"), std::nullopt, number_required},
        {"Ana", std::string(" SIN_DOC"), std::nullopt, number_required},
        {"Ana", std::string(" "), std::nullopt, number_required},
    };
    for (const auto& c : cases) {
        // Filled by position: name, type and number from the row, and the last four fields left
        // empty because these rules don't depend on them.
        CreatePosSupplierRequest request{c.name, c.type, c.number, {}, {}, {}, {}};
        auto result = request.validate();
        std::string label = std::string(c.name) + "/" + c.type.value_or("(none)");
        if (c.expected.empty()) {
            EXPECT_TRUE(result) << label << ": " << (result ? "" : result.error());
        } else {
            // Has to stop the test when the request was accepted, because the next line reads an
            // error that wouldn't exist. The rows after it are then not run.
            ASSERT_FALSE(result) << label;
            EXPECT_EQ(result.error(), c.expected) << label;
        }
    }
}

TEST(CreatePosSupplierRequestWriter, LeavesOutWhatIsNone) {
    // The extra parentheses are needed: the macro would otherwise split its arguments at the
    // commas inside the braces.
    EXPECT_EQ((CreatePosSupplierRequest{"Ana", {}, {}, {}, {}, {}, {}}.to_json()), R"({"name":"Ana"})");
    // The phone is given as an empty string and so appears in the body, unlike the absent fields
    // above.
    CreatePosSupplierRequest full{"Ana", "NIT", "900123456", "7", "", "ana@example.com", "Cali"};
    EXPECT_EQ(
        full.to_json(),
        R"({"name":"Ana","identificationType":"NIT","identification":"900123456","verificationDigit":"7",)"
        R"("phone":"","email":"ana@example.com","city":"Cali"})");
}

// The base for the object cases. It leaves out the attachment count, which then defaults to 0, and
// the optional fields.
const std::string expense = R"({"expenseVoucherId":")" + id_text(1) + R"(","tenantId":")" + id_text(2) +
                            R"(","voucherDate":"2025-03-07T10:00:00Z","amount":"1.50","status":1,)"
                            R"("createdAt":"2025-03-07T10:00:01Z"})";

TEST(PosExpenseReader, Cases) {
    auto e = PosExpense::from_json(expense);
    ASSERT_TRUE(e) << e.error();
    EXPECT_EQ(e->attachment_count, 0);
    EXPECT_EQ(e->amount.to_string(), "1.50");
    EXPECT_EQ(PosExpense::from_json(with(expense, "status", "2"))->status, 2);

    struct Case {
        const char* name;
        std::string json;
        bool reads;
    };
    // An optional id may be null or absent, but an empty string is not a valid UUID and fails the
    // whole expense. A key in snake case is skipped as unknown, so that row fails because
    // "createdAt" is missing.
    const std::vector<Case> cases = {
        {"no creation time", without(expense, "createdAt"), false},
        {"no status", without(expense, "status"), false},
        {"null attachments", with(expense, "attachmentCount", "null"), false},
        {"optional UUID empty", with(expense, "posShiftId", R"("")"), false},
        {"optional UUID null", with(expense, "posShiftId", "null"), true},
        {"optional UUID given", with(expense, "businessPartnerId", "\"" + id_text(5) + "\""), true},
        {"empty text stays", with(expense, "description", R"("")"), true},
        {"text as number", with(expense, "description", "5"), false},
        {"repeated key", appended(expense, "status", "2"), false},
        {"snake case key is not ours",
         with(without(expense, "createdAt"), "created_at", R"("2025-03-07T10:00:01Z")"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(PosExpense::from_json(c.json).has_value(), c.reads) << c.name;
    // The table only shows that an empty description reads; this checks that it stays an empty
    // string instead of turning into no value.
    EXPECT_EQ(PosExpense::from_json(with(expense, "description", R"("")"))->description,
              std::optional<std::string>(""));
}

TEST(PosExpenseReader, ArrayFormNeedsTheFirstEighteen) {
    // Builds an array with the given number of values. The first four are fixed, and the loop adds
    // the rest from position 5: the status at 15, the creation time at 18, the attachment count at
    // 19 and null elsewhere. For example, values(17) ends just before the creation time, which is
    // required.
    auto values = [](int count) {
        std::string out = "[\"" + id_text(1) + "\",\"" + id_text(2) + R"(","2025-03-07T10:00:00Z","1")";
        for (int i = 5; i <= count; ++i) {
            if (i == 15)
                out += ",2";
            else if (i == 18)
                out += R"(,"2025-03-07T10:00:01Z")";
            else if (i == 19)
                out += ",3";
            else
                out += ",null";
        }
        return out + "]";
    };
    EXPECT_TRUE(PosExpense::from_json(values(18)));
    EXPECT_TRUE(PosExpense::from_json(values(23)));
    EXPECT_FALSE(PosExpense::from_json(values(17)));
    // With 19 values the attachment count comes from the array. With 18 it is cut off, and the
    // expense still reads.
    EXPECT_EQ(PosExpense::from_json(values(19))->attachment_count, 3);
    EXPECT_EQ(PosExpense::from_json(values(18))->status, 2);
}

// The flag may be absent and is then false, but null and the number 1 are refused. In array form
// it is the fourth value, so three values are enough, while two lack the name.
TEST(PurchaseExpenseAccountReader, DefaultFlag) {
    const std::string account =
        R"({"purchaseExpenseAccountId":")" + id_text(1) + R"(","code":"5195","name":"Diversos"})";
    auto a = PurchaseExpenseAccount::from_json(account);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->is_default);
    EXPECT_TRUE(PurchaseExpenseAccount::from_json(with(account, "isDefault", "true"))->is_default);
    EXPECT_FALSE(PurchaseExpenseAccount::from_json(with(account, "isDefault", "null")));
    EXPECT_FALSE(PurchaseExpenseAccount::from_json(with(account, "isDefault", "1")));
    EXPECT_TRUE(PurchaseExpenseAccount::from_json(as_array(account, 3)));
    EXPECT_FALSE(PurchaseExpenseAccount::from_json(as_array(account, 2)));
}

// Six optional fields are written as null when they hold nothing: description, reference, notes,
// shift, partner and purchase account. The payment method and the warehouse are left out instead,
// so their keys appear only in the second body.
TEST(CreatePosExpenseRequestWriter, NullsAndLeftOutKeys) {
    // The empty braces give every field a starting value, so the posting flag is false and not
    // undefined.
    CreatePosExpenseRequest request{};
    request.voucher_date = at("2025-03-07T10:00:00Z");
    request.amount = dec("1.50");
    request.expense_account_id = id(3);
    request.payment_source_account_id = id(4);
    EXPECT_EQ(request.to_json(),
              R"({"voucherDate":"2025-03-07T10:00:00Z","amount":"1.50","description":null,"reference":null,)"
              R"("notes":null,"expenseAccountId":")" +
                  id_text(3) + R"(","paymentSourceAccountId":")" + id_text(4) +
                  R"(","posShiftId":null,"businessPartnerId":null,"purchaseExpenseAccountId":null,)"
                  R"("createPostedJournalEntry":false})");

    // The fields are set in a different order from the expected body, since the order of the keys
    // is fixed by the writer.
    request.pos_payment_method_id = id(5);
    request.warehouse_id = id(6);
    request.pos_shift_id = id(7);
    request.description = "";
    request.create_posted_journal_entry = true;
    EXPECT_EQ(request.to_json(),
              R"({"voucherDate":"2025-03-07T10:00:00Z","amount":"1.50","description":"","reference":null,)"
              R"("notes":null,"expenseAccountId":")" +
                  id_text(3) + R"(","paymentSourceAccountId":")" + id_text(4) +
                  R"(","posPaymentMethodId":")" + id_text(5) + R"(","posShiftId":")" + id_text(7) +
                  R"(","businessPartnerId":null,"purchaseExpenseAccountId":null,"warehouseId":")" +
                  id_text(6) + R"(","createPostedJournalEntry":true})");
}

}  // namespace

}  // namespace expense_test

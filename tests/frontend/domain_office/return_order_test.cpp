/*
 * Checks how invoice lines and typed quantities become the lines of a return, how the return
 * request is written as JSON, and how the answer to it is read. One local helper builds the
 * invoice lines, which go with a map of typed quantities keyed by sales detail id into
 * build_return_lines. The writer and reader tests start from literal values instead of that
 * result, so a failure points at a single step. No test changes shared state, so they can run in
 * any order.
 */
#include "domain/return_order.hpp"

#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "office_fixtures.hpp"

namespace return_order_test {

namespace {

using namespace office_test;
using namespace quillmark_ui::domain::return_order;
using quillmark_ui::domain::invoice::InvoiceLineDetail;

InvoiceLineDetail invoice_line(int n, std::string_view quantity, std::string_view returnable,
                               std::string_view tax_amount) {
    InvoiceLineDetail line;
    line.sales_detail_id = id(n);
    line.product_variant_id = id(100 + n);
    line.product_name = "Producto " + std::to_string(n);
    line.quantity = dec(quantity);
    line.quantity_returnable = dec(returnable);
    line.unit_price = dec("25210.08");
    line.tax_amount = dec(tax_amount);
    return line;
}

// The tax sent is invoiced tax times returned over invoiced quantity, rounded half to even to
// cents: 4790.00 * 2 / 3 gives 3193.33. The quantity is rounded to four places first, and the tax
// follows the rounded value: 0.00015 becomes 0.0002 and gives 0.32, where 0.00015 itself would
// give 0.24.
TEST(BuildReturnLines, QuantityAndTaxOfOneLine) {
    struct Case {
        const char* name;
        const char* typed;
        const char* quantity;
        const char* returnable;
        const char* tax;
        const char* sent_quantity;  // nullptr: the line is left out
        const char* sent_tax;
    };
    // A typed quantity that is zero, negative or rounds to zero drops the line, but a positive one
    // capped to 0 keeps it with quantity 0 and tax 0. The cap is the smaller of invoiced and
    // returnable, so typing 5 against 3 and 2 sends 2.
    const std::vector<Case> cases = {
        {"tax shared by the part returned", "2", "3", "3", "4790.00", "2", "3193.33"},
        {"whole line", "3", "3", "3", "4790.00", "3", "4790.00"},
        {"below the fourth place rounds to nothing", "0.00004", "3", "3", "4790.00", nullptr, nullptr},
        {"half rounds to even: nothing", "0.00005", "3", "3", "4790.00", nullptr, nullptr},
        {"half rounds to even: up", "0.00015", "3", "3", "4790.00", "0.0002", "0.32"},
        {"negative typed is nothing", "-1", "3", "3", "4790.00", nullptr, nullptr},
        {"zero typed is nothing", "0", "3", "3", "4790.00", nullptr, nullptr},
        {"capped by what may still be returned", "5", "3", "2", "4790.00", "2", "3193.33"},
        {"capped by what was invoiced", "5", "3", "10", "4790.00", "3", "4790.00"},
        {"nothing left to return stays with quantity 0", "1", "3", "0", "4790.00", "0", "0"},
        {"negative returnable counts as 0", "1", "3", "-2", "4790.00", "0", "0"},
        {"line invoiced with quantity 0 carries tax 0", "1", "0", "1", "4790.00", "0", "0"},
        {"half cent of tax rounds to even", "1", "2", "2", "0.05", "1", "0.02"},
    };
    for (const auto& c : cases) {
        std::vector<InvoiceLineDetail> lines{invoice_line(1, c.quantity, c.returnable, c.tax)};
        auto built = build_return_lines(lines, {{id(1), dec(c.typed)}});
        ASSERT_TRUE(built) << c.name << ": " << built.error().message;
        if (!c.sent_quantity) {
            EXPECT_TRUE(built->empty()) << c.name;
            continue;
        }
        ASSERT_EQ(built->size(), 1u) << c.name;
        const auto& sent = built->front();
        // The quantity is compared as text, so its written form counts too. The tax is compared as
        // a decimal, with its scale checked apart.
        EXPECT_EQ(sent.quantity.to_string(), c.sent_quantity) << c.name;
        EXPECT_EQ(sent.tax_amount, dec(c.sent_tax)) << c.name << ": " << sent.tax_amount.to_string();
        EXPECT_LE(sent.tax_amount.scale(), 2u) << c.name;
    }
}

TEST(BuildReturnLines, LinesKeepInvoiceOrderAndSkipWhatCannotBeReturned) {
    auto no_variant = invoice_line(2, "1", "1", "19");
    no_variant.product_variant_id.reset();
    std::vector<InvoiceLineDetail> lines{invoice_line(1, "2", "2", "38"), no_variant,
                                         invoice_line(3, "4", "4", "76"), invoice_line(4, "1", "1", "19")};
    lines[2].tax_id = id(50);
    // Typed out of order; line 4 has nothing typed.
    std::unordered_map<quillmark_ui::core::Uuid, Decimal> typed{
        {id(3), dec("1")}, {id(2), dec("1")}, {id(1), dec("1")}};
    auto built = build_return_lines(lines, typed);
    ASSERT_TRUE(built);
    ASSERT_EQ(built->size(), 2u);
    EXPECT_EQ((*built)[0].sales_detail_id, id(1));
    EXPECT_EQ((*built)[0].product_variant_id, id(101));
    EXPECT_EQ((*built)[0].product_name, "Producto 1");
    EXPECT_EQ((*built)[0].unit_price.to_string(), "25210.08");
    EXPECT_FALSE((*built)[0].tax_id);
    EXPECT_EQ((*built)[1].sales_detail_id, id(3));
    EXPECT_EQ((*built)[1].tax_id, id(50));
}

// Unset notes leave out their key, while an unset tax id on a line is written as null. Decimals go
// out as strings that keep their scale.
TEST(PosReturnRequestWriter, KeysAndValueForms) {
    PosReturnLineSubmit line{id(1), id(101), "Camisa", dec("2"), dec("1250.50"), dec("3193.33"), {}};
    PosReturnRequest request{id(7), id(8), {}, {line}};
    const std::string line_json =
        R"({"salesDetailId":")" + id_text(1) + R"(","productVariantId":")" + id_text(101) +
        R"(","productName":"Camisa","quantity":"2","unitPrice":"1250.50","taxAmount":"3193.33","taxId":null})";
    EXPECT_EQ(request.to_json(), R"({"salesInvoiceId":")" + id_text(7) + R"(","customerId":")" + id_text(8) +
                                     R"(","lines":[)" + line_json + "]}");

    // Empty notes still count as a value and are written. The negative quantity shows that the
    // writer applies no range rule.
    request.notes = "";
    request.lines.clear();
    request.lines.push_back(
        PosReturnLineSubmit{id(1), id(101), "Camisa", dec("-1"), dec("1"), dec("0"), id(9)});
    EXPECT_EQ(request.to_json(),
              R"({"salesInvoiceId":")" + id_text(7) + R"(","customerId":")" + id_text(8) +
                  R"(","notes":"","lines":[{"salesDetailId":")" + id_text(1) + R"(","productVariantId":")" +
                  id_text(101) +
                  R"(","productName":"Camisa","quantity":"-1","unitPrice":"1","taxAmount":"0","taxId":")" +
                  id_text(9) + R"("}]})");
}

TEST(PosReturnResponseReader, Cases) {
    const std::string answer =
        R"({"returnId":")" + id_text(1) +
        R"(","returnNumber":"DV-12","totalAmount":"119000.00","creditMemoNumber":"NC-3"})";
    auto full = PosReturnResponse::from_json(answer);
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(full->credit_memo_number, std::optional<std::string>("NC-3"));
    EXPECT_EQ(full->total_amount.to_string(), "119000.00");

    struct Case {
        const char* name;
        std::string json;
        bool reads;
    };
    // The credit memo may be missing or null in an object, but the array form goes by position and
    // needs its fourth value. A repeated key is an error; the last value does not win.
    const std::vector<Case> cases = {
        {"no credit memo", without(answer, "creditMemoNumber"), true},
        {"null credit memo", with(answer, "creditMemoNumber", "null"), true},
        {"unknown key", with(answer, "message", R"({"ok":true})"), true},
        {"missing total", without(answer, "totalAmount"), false},
        {"missing number", without(answer, "returnNumber"), false},
        {"missing id", without(answer, "returnId"), false},
        {"null total", with(answer, "totalAmount", "null"), false},
        {"bad id", with(answer, "returnId", R"("DV-12")"), false},
        {"repeated key", appended(answer, "returnNumber", R"("DV-13")"), false},
        {"array with all four", as_array(answer, 4), true},
        {"array without the credit memo", as_array(answer, 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PosReturnResponse::from_json(c.json).has_value(), c.reads) << c.name;
    EXPECT_FALSE(PosReturnResponse::from_json(without(answer, "creditMemoNumber"))->credit_memo_number);
}

}  // namespace

}  // namespace return_order_test

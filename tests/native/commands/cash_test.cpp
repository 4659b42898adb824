// Cash by shift: the strict reading of payments and totals inside a stored sale, the cash
// test, the amount grammar, the fallback order and the decimal text of the total.
#include <cmath>

#include "commands/cash.hpp"
#include "commands_fixture.hpp"

namespace commands_test {

using namespace quillmark_lib::commands;

// Checks how cash is counted for a shift, working up from the smallest rules to the whole command.
// Tables first fix which method texts mean cash, which amount texts are numbers, which JSON the
// readers accept and how a total is written. sale_cash_amount then combines the readings for one
// sale, and pos_sum_cash_by_shift adds the sales of a shift from the database. An unreadable
// source is not an error at that level: the decision passes to the next source and ends at 0.
// Table rows are independent, while the last test adds to the same stored sales step by step.
TEST(CashMethod, TrimsUnicodeSpaceAndMatchesEfeOrWholeCash) {
    // After trimming and ignoring ASCII case, a method is cash if it contains EFE anywhere or is
    // exactly CASH. So "Referencia" counts, because of its letters "efe", while "Transferencia"
    // has no such run and "CashBack" is more than CASH. Space inside the word is not removed.
    struct Case {
        const char* method;
        bool cash;
    } cases[] = {
        {"Cash", true},
        {"  cash\t", true},
        {"efectivo", true},
        {"EFE01", true},
        {"Referencia", true},
        {"\u00a0CASH\u3000", true},
        {"\u2003efe\u2029", true},
        {"CashBack", false},
        {"Card", false},
        {"", false},
        {"   ", false},
        {"cas h", false},
        {"\u00e9fe", false},  // an accented letter is not upper-cased to E
        {"Transferencia", false},
        {"ca\u00a0sh", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_cash_method(c.method), c.cash) << c.method;
}

TEST(AmountGrammar, NumericTextsAndEverythingElse) {
    struct Case {
        const char* text;
        // nullopt means the text is not a number at all. Overflow and underflow are still numbers:
        // "1e400" gives infinity and "1e-400" gives 0. At least one digit is needed, before or
        // after the point, and spaces are not trimmed.
        std::optional<double> number;
    } cases[] = {
        {"2500.50", 2500.5},
        {".5", 0.5},
        {"7.", 7.0},
        {"-3e2", -300.0},
        {"+4E-1", 0.4},
        {"1e400", INFINITY},
        {"1e-400", 0.0},
        {"-inf", -INFINITY},
        {"Infinity", INFINITY},
        {"2.500,50", std::nullopt},
        {"1 000", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"+", std::nullopt},
        {"0x10", std::nullopt},
        {"infinit", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = numeric_text_value(c.text);
        // An assertion rather than an expectation, because the values are dereferenced next.
        ASSERT_EQ(got.has_value(), c.number.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(*got, *c.number) << c.text;
        }
    }
    // NaN is unequal even to itself, so it cannot sit in the table above and is tested with isnan.
    EXPECT_TRUE(std::isnan(*numeric_text_value("NaN")));
    EXPECT_TRUE(std::isnan(*numeric_text_value("-nAn")));
}

TEST(WireReading, StrictDocumentsAndRecords) {
    // 126 lists around one object make 127 levels, the deepest that reads. A list of one element
    // is the array form of the totals record, so the outer list itself is accepted. Placed under
    // the key "x" of another object, the same text reaches 128 levels and fails.
    const std::string deep_ok = std::string(126, '[') + "{\"total\":5}" + std::string(126, ']');
    const std::string too_deep = std::string(127, '[') + "{\"total\":5}" + std::string(127, ']');
    // Readable means only that the record's shape is right, not that the total is a usable amount:
    // an object as total still reads. The total may appear once, even if the first one is null,
    // and the array form takes exactly one element.
    struct Case {
        std::string text;
        bool readable;
    } totals[] = {
        {R"({"total":5})", true},
        {R"({"total":5,"other":1,"other":2})", true},  // a skipped key may repeat
        {R"({"total":5,"total":6})", false},
        {R"({"total":null,"total":6})", false},
        {"\xEF\xBB\xBF{\"total\":5}", false},  // byte-order mark
        {" \r\n\t{\"total\":5} \n", true},
        {"{\"total\":5}\f", false},
        {R"({"total":5} x)", false},
        {R"({"total":1e400})", false},
        {R"({"total":5,"x":-1e309})", false},  // any number out of range, even in a skipped key
        {R"({"total":1e-400})", true},
        {R"([5])", true},
        {R"([])", false},
        {R"([5,6])", false},
        {R"("5")", false},
        {R"({"total":{"a":[1]}})", true},
        {deep_ok, true},
        {"{\"total\":5,\"x\":" + deep_ok + "}", false},
    };
    for (const auto& c : totals) EXPECT_EQ(read_totals(c.text).has_value(), c.readable) << c.text;

    // Nesting is counted from the outermost value: 127 levels read, 128 do not.
    const std::string list_127 = "[[null," + std::string(125, '[') + std::string(125, ']') + "]]";
    // Two lists open before the run of brackets, so this is 2 + 126 = 128 levels and the text
    // above it 2 + 125 = 127. The run sits in the amount position, where a value of any type is
    // accepted, so depth alone decides.
    const std::string list_128 = "[[null," + std::string(126, '[') + std::string(126, ']') + "]]";
    EXPECT_TRUE(read_payment_list(list_127).has_value());
    EXPECT_FALSE(read_payment_list(list_128).has_value());
    // 127 lists plus the object make 128 levels.
    EXPECT_FALSE(read_totals(too_deep).has_value());

    // An element is an object or an array of at most method and amount, in that order. The method
    // must be text or null, the amount may be anything, and one bad element makes the whole list
    // unreadable.
    struct ListCase {
        const char* text;
        bool readable;
    } lists[] = {
        {R"([])", true},
        {R"([{"methodKind":"Cash","amount":1},["Card"],[],{}])", true},
        {R"([{"methodKind":5,"amount":1}])", false},
        {R"([{"methodKind":"Cash","amount":1,"amount":2}])", false},
        {R"([{"methodKind":"Cash"},7])", false},
        {R"([["Cash",1,2]])", false},
        {R"([[{"methodKind":"Cash"}]])", false},
        {R"({"methodKind":"Cash","amount":1})", false},
        {R"([{"methodKind":null,"amount":true}])", true},
    };
    for (const auto& c : lists) EXPECT_EQ(read_payment_list(c.text).has_value(), c.readable) << c.text;

    // The older form is a single payment, as an object or as an array of method and received. A
    // list of payment objects fails here because its first element stands where the method text
    // belongs.
    struct LegacyCase {
        const char* text;
        bool readable;
    } legacy[] = {
        {R"({"method":"Efectivo","received":20000})", true},
        {R"(["Efectivo","20000"])", true},
        {R"([])", true},
        {R"([{"method":"Efectivo"}])", false},  // a list of payment objects
        {R"({"method":["Efectivo"]})", false},
        {R"({"method":"a","method":"b"})", false},
        {R"(["a",1,2])", false},
    };
    for (const auto& c : legacy) EXPECT_EQ(read_legacy_payment(c.text).has_value(), c.readable) << c.text;
}

// Values that are not whole use the shortest digits that read back to the same double, so 0.1 +
// 0.2 keeps its long tail. Large and small values are written out without an exponent: 1.5e-7
// becomes "0.00000015".
TEST(CashTotalText, WholeWithoutPointOthersShortest) {
    struct Case {
        double total;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {12500.0, "12500"},
        {-7.0, "-7"},
        {12500.5, "12500.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1000000000000000000000"},
        {1.5e-7, "0.00000015"},
        {NAN, "NaN"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(cash_total_text(c.total), c.text) << c.total;
}

// sale_cash_amount over the three texts of a sale: the order in which sources decide.
TEST(SaleCashAmount, SourcesDecideInOrder) {
    // Rows that use this total expect 20000 whenever the decision falls through to the totals
    // text.
    const std::string totals = R"({"total":20000})";
    const std::optional<std::string> none;
    // The payment list decides first, but only if its cash sum is above 0: -5 + 2 = -3 passes the
    // decision on. Next comes the older single payment, if its method is cash and received is not
    // null; an unusable text such as "abc" then decides as 0. Last is the total, and only if the
    // sale's own method is cash. Otherwise the amount is 0.
    struct Case {
        const char* what;
        // nullopt in these three fields stands for a column that is absent or could not be read as
        // text.
        std::optional<std::string> totals_json;
        std::optional<std::string> method;
        std::optional<std::string> payment_json;
        double amount;
    } cases[] = {
        {"list: cash number + cash text, card ignored", totals, "card",
         R"([{"methodKind":"Cash","amount":10000},{"methodKind":"Efectivo","amount":"2500.50"},{"methodKind":"Card","amount":5000}])",
         12500.5},
        {"list summing to 0 falls to the total", totals, "cash", R"([{"methodKind":"Cash","amount":0}])",
         20000},
        {"list without cash, method not cash", totals, "card", R"([{"methodKind":"Card","amount":20000}])",
         0},
        {"list without cash, method cash", totals, "Efectivo", R"([{"methodKind":"Card","amount":20000}])",
         20000},
        {"methodKind absent or null is never cash", totals, "card",
         R"([{"amount":500},{"methodKind":null,"amount":500}])", 0},
        {"decimal comma, separator and space count 0", totals, "card",
         R"([{"methodKind":"cash","amount":"2.500,50"},{"methodKind":"cash","amount":"1 000"},{"methodKind":"cash","amount":" 5"}])",
         0},
        {"negative cash sum does not decide", totals, "cash",
         R"([{"methodKind":"cash","amount":-5},{"methodKind":"cash","amount":2}])", 20000},
        {"legacy cash received decides over the total", R"({"total":100})", "card",
         R"({"method":"Efectivo","received":20000})", 20000},
        {"legacy received as text", totals, "card", R"({"method":" cash ","received":"20000"})", 20000},
        {"legacy received 0 still decides", totals, "cash", R"({"method":"cash","received":"abc"})", 0},
        {"legacy received null falls to the total", R"({"total":"15000"})", "cash",
         R"({"method":"cash","received":null})", 15000},
        {"legacy without method falls to the total", totals, "cash", R"({"received":500})", 20000},
        {"legacy array form", totals, "card", R"(["EFE",700])", 700},
        {"methodKind as a number: list unreadable, legacy unreadable, total", totals, "cash",
         R"([{"methodKind":1,"amount":5}])", 20000},
        {"method as a number: legacy unreadable, total", totals, "cash", R"({"method":1,"received":5})",
         20000},
        {"duplicate own key makes the list unreadable", totals, "cash",
         R"([{"methodKind":"cash","methodKind":"cash","amount":5}])", 20000},
        {"byte-order mark makes the payment unreadable", totals, "card",
         "\xEF\xBB\xBF[{\"methodKind\":\"cash\",\"amount\":5}]", 0},
        {"blank payment_json, cash method", totals, "cash", " \u00a0\n", 20000},
        {"no payment_json, cash method", totals, "cash", none, 20000},
        {"totals not JSON", "not json", "cash", none, 0},
        {"totals without total", R"({"subtotal":5})", "cash", none, 0},
        {"totals array form", "[\"333\"]", "cash", none, 333},
        {"totals blank", "  ", "cash", none, 0},
        {"unreadable totals column", none, "cash", none, 0},
        {"unreadable method column", totals, none, none, 0},
        {"infinite amount text", totals, "card", R"([{"methodKind":"cash","amount":"inf"}])", INFINITY},
    };
    // Exact comparison works here: 10000 + 2500.5 has an exact binary form, and infinity equals
    // itself.
    for (const auto& c : cases)
        EXPECT_EQ(sale_cash_amount(c.totals_json, c.method, c.payment_json), c.amount) << c.what;
}

using CashByShift = CommandsTest;

TEST_F(CashByShift, SumsEveryStatusButFailedAndAnswersText) {
    save_shift("sh");
    save_shift("other");
    // The answer is a JSON string, hence the quotes inside the expected text. A shift without
    // sales and an unknown shift both give "0", not an error.
    EXPECT_EQ(ok("pos_sum_cash_by_shift", R"({"shiftId":"sh"})"), R"("0")");
    EXPECT_EQ(ok("pos_sum_cash_by_shift", R"({"shiftId":"nobody"})"), R"("0")");

    // The sale is saved through the command and then changed by SQL, which lets the test set any
    // status directly. No payment text is passed, so the method and the total decide the amount.
    auto cash_sale = [&](const std::string& id, const std::string& shift, int total, const char* status) {
        save_sale(id, shift, "t", "");
        // The doubled braces are format escapes: a total of 12500 is stored as {"total":12500}.
        sql("UPDATE offline_sale SET totals_json=?, payment_method='Efectivo', status=? WHERE local_id=?",
            {fmt::format(R"({{"total":{}}})", total), status, id});
    };
    cash_sale("a", "sh", 12500, "synced");
    cash_sale("b", "sh", 7500, "pending");
    cash_sale("c", "sh", 3000, "failed");
    cash_sale("d", "other", 999, "pending");
    // 12500 + 7500 = 20000. The failed 3000 and the other shift's 999 stay out.
    EXPECT_EQ(ok("pos_sum_cash_by_shift", R"({"shiftId":"sh"})"), R"("20000")");

    // A mixed payment and an unreadable one beside them.
    save_sale(
        "e", "sh", "t",
        R"("paymentJson":"[{\"methodKind\":\"Cash\",\"amount\":0.1},{\"methodKind\":\"Card\",\"amount\":5}]")");
    // The payment text breaks off before its closing brackets. It adds nothing, and it must not
    // make the whole sum fail.
    save_sale("f", "sh", "t", R"("paymentJson":"[{\"methodKind\":\"Cash\",\"amount\":5")");
    // Only the cash part of the mixed sale counts: 20000 + 0.1, without the card's 5.
    EXPECT_EQ(ok("pos_sum_cash_by_shift", R"({"shiftId":"sh"})"), R"("20000.1")");

    // A payment column that is not text counts as absent; a totals column that is not text as 0.
    save_sale("g", "sh", "t");
    // The X'…' literals store blobs. With the payment treated as absent, the cash method asks for
    // the total, which is a blob too and counts 0, so the sum below stays the same.
    sql("UPDATE offline_sale SET payment_json=X'5B5D', totals_json=X'00', payment_method='cash' WHERE "
        "local_id='g'");
    EXPECT_EQ(ok("pos_sum_cash_by_shift", R"({"shiftId":"sh"})"), R"("20000.1")");
}

}  // namespace commands_test

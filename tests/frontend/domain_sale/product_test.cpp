// Catalogue product: the reader's presence rules (stock clamped, null attributes and groups
// empty), the array form, the writer, and the display text of a variant's attributes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/record.hpp"
#include "domain/product.hpp"
#include "sale_fixtures.hpp"

namespace product_test {

namespace {

using namespace quillmark_ui::domain::product;
using sale_fixtures::dec;
using sale_fixtures::uuid_n;

// The required keys without their braces, so that a test can append more. The price is a bare JSON
// number with two decimals, which lets a test check that its scale survives reading.
const std::string kHead =
    R"("id":"00000000-0000-0000-0000-000000000001","sku":"A1","name":"Camisa","category":"Ropa",)"
    R"("unitPrice":12500.00,"ivaPercent":"19")";

// The extra text is placed straight after the last required key, so it must be empty or begin with
// a comma.
tl::expected<CatalogProduct, std::string> read_with(const std::string& extra) {
    return CatalogProduct::from_json("{" + kHead + extra + "}");
}

TEST(CatalogProductReader, StockIsClampedAndOnlyAnAbsentKeyLeavesItNone) {
    struct Case {
        const char* name;
        std::string extra;
        std::optional<const char*> stock;
    };
    // A null stock reads as 0, not as none, so none means that the key was not there. Negative
    // numbers are raised to 0 and there is no upper limit. A plain decimal keeps its scale
    // ("2.500"), while an exponent is worked out: 1.5e1 becomes 15.
    const Case cases[] = {
        {"absent", "", std::nullopt},
        {"null", R"(,"stock":null)", "0"},
        {"negative", R"(,"stock":-3)", "0"},
        {"string keeps its scale", R"(,"stock":"2.500")", "2.500"},
        {"scientific", R"(,"stock":"1.5e1")", "15"},
        {"no upper bound", R"(,"stock":1000000)", "1000000"},
    };
    for (const auto& c : cases) {
        auto p = read_with(c.extra);
        ASSERT_TRUE(p) << c.name << ": " << p.error();
        ASSERT_EQ(p->stock.has_value(), c.stock.has_value()) << c.name;
        if (c.stock) {
            EXPECT_EQ(p->stock->to_string(), *c.stock) << c.name;
        }
        // stock_qty() turns an absent stock into 0, so a caller that must tell "not given" from
        // "none left" has to look at the stock field itself.
        EXPECT_EQ(p->stock_qty(), c.stock ? dec(*c.stock) : dec("0")) << c.name;
    }
}

TEST(CatalogProductReader, DefaultsAndNullsOfTheOptionalKeys) {
    // Null stands for empty in the map and the list, and for unset in barcode. The unknown key
    // holds a nested array and object to show that a whole value is skipped, not just a scalar.
    auto p = read_with(R"(,"attributes":null,"groupIds":null,"barcode":null,"extraKey":[1,{"x":2}])");
    ASSERT_TRUE(p) << p.error();
    EXPECT_TRUE(p->attributes.empty());
    EXPECT_TRUE(p->group_ids.empty());
    EXPECT_FALSE(p->barcode);
    EXPECT_FALSE(p->image_url);
    EXPECT_FALSE(p->allow_sell_without_stock);
    // The two zeros of a JSON number survive, which they would not if the price passed through a
    // floating-point value.
    EXPECT_EQ(p->unit_price.to_string(), "12500.00");

    // A repeated key inside attributes is allowed and the later value wins, unlike a repeated key
    // of the product itself. Group ids may be written with braces or without dashes. Both spell
    // the same UUID here and both stay, as the list does not drop duplicates.
    auto q = read_with(
        R"(,"attributes":{"talla":"M","talla":"L"},)"
        R"("groupIds":["{00000000-0000-0000-0000-000000000002}","00000000000000000000000000000002"],)"
        R"("allowSellWithoutStock":true)");
    ASSERT_TRUE(q) << q.error();
    EXPECT_EQ(q->attributes, (std::map<std::string, std::string>{{"talla", "L"}}));
    EXPECT_EQ(q->group_ids, (std::vector<Uuid>{uuid_n(2), uuid_n(2)}));
    EXPECT_TRUE(q->allow_sell_without_stock);
}

TEST(CatalogProductReader, RejectsWhatTheRulesForbid) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Null is refused for allowSellWithoutStock although attributes and groupIds accept it. Key
    // names are case-sensitive, and a decimal comma is not a decimal. The reader checks form, not
    // business sense: the product after the loop is accepted with empty texts and a negative
    // price.
    const Case cases[] = {
        {"missing sku",
         R"({"id":"00000000-0000-0000-0000-000000000001","name":"n","category":"c","unitPrice":1,"ivaPercent":0})"},
        {"null name", "{" + kHead + R"(,"name":null})"},
        {"name twice", "{" + kHead + R"(,"name":"otra"})"},
        {"null allowSellWithoutStock", "{" + kHead + R"(,"allowSellWithoutStock":null})"},
        {"attribute value not a text", "{" + kHead + R"(,"attributes":{"talla":38}})"},
        {"group id not a UUID", "{" + kHead + R"(,"groupIds":["x"]})"},
        {"empty id", R"({"id":"","sku":"A","name":"n","category":"c","unitPrice":1,"ivaPercent":0})"},
        {"price not a decimal",
         R"({"id":"00000000-0000-0000-0000-000000000001","sku":"A","name":"n","category":"c","unitPrice":"12,5","ivaPercent":0})"},
        {"price as boolean",
         R"({"id":"00000000-0000-0000-0000-000000000001","sku":"A","name":"n","category":"c","unitPrice":true,"ivaPercent":0})"},
        {"stock as text", "{" + kHead + R"(,"stock":"muchos"})"},
        {"UnitPrice is not unitPrice",
         R"({"id":"00000000-0000-0000-0000-000000000001","sku":"A","name":"n","category":"c","UnitPrice":1,"ivaPercent":0})"},
    };
    for (const auto& c : cases) EXPECT_FALSE(CatalogProduct::from_json(c.text)) << c.name;

    // Values the rules accept as they stand.
    EXPECT_TRUE(CatalogProduct::from_json(
        R"({"id":"urn:uuid:00000000-0000-0000-0000-00000000000A","sku":"","name":"","category":"","unitPrice":-5,"ivaPercent":0})"));
}

TEST(CatalogProductReader, ArrayFormNeedsTheFirstEightValues) {
    // The closing bracket is left off so that each check can end the array where it needs to. The
    // values are id, barcode, sku, name, category, unitPrice, ivaPercent and imageUrl; the two
    // nulls still have to hold their places.
    const std::string eight =
        R"(["00000000-0000-0000-0000-000000000001",null,"A1","Camisa","Ropa","12500","19",null)";
    auto p = CatalogProduct::from_json(eight + "]");
    ASSERT_TRUE(p) << p.error();
    EXPECT_FALSE(p->stock);
    EXPECT_FALSE(p->allow_sell_without_stock);
    EXPECT_TRUE(p->attributes.empty());
    EXPECT_TRUE(p->group_ids.empty());

    // The last four positions are stock, allowSellWithoutStock, attributes and groupIds. They
    // follow the same rules as the keys: -1 becomes 0 and null attributes become empty.
    auto twelve =
        CatalogProduct::from_json(eight + R"(,-1,true,null,["00000000-0000-0000-0000-000000000003"]])");
    ASSERT_TRUE(twelve) << twelve.error();
    EXPECT_EQ(twelve->stock, dec("0"));
    EXPECT_TRUE(twelve->allow_sell_without_stock);
    EXPECT_EQ(twelve->group_ids, std::vector<Uuid>{uuid_n(3)});

    // Seven values fail because imageUrl is missing, even though it could be null. The next check
    // fails for the opposite reason, a thirteenth value.
    EXPECT_FALSE(CatalogProduct::from_json(
        R"(["00000000-0000-0000-0000-000000000001",null,"A1","Camisa","Ropa","12500","19"])"));
    EXPECT_FALSE(CatalogProduct::from_json(eight + R"(,1,true,{},[],"extra"])"));
}

TEST(CatalogProductWriter, AllTwelveKeysInOrderAndStockNullOnlyUntilRead) {
    // No stock key is given, so the product holds none. The group id has upper-case digits, which
    // the writer turns to lower case.
    auto p =
        read_with(R"(,"attributes":{"color":"Rojo"},"groupIds":["00000000-0000-0000-0000-0000000000FF"])");
    ASSERT_TRUE(p);
    const std::string text = p->to_json();
    EXPECT_EQ(text,
              R"({"id":"00000000-0000-0000-0000-000000000001","barcode":null,"sku":"A1","name":"Camisa",)"
              R"("category":"Ropa","unitPrice":"12500.00","ivaPercent":"19","imageUrl":null,"stock":null,)"
              R"("allowSellWithoutStock":false,"attributes":{"color":"Rojo"},)"
              R"("groupIds":["00000000-0000-0000-0000-0000000000ff"]})");
    auto back = CatalogProduct::from_json(text);
    ASSERT_TRUE(back);
    // Writing and reading is not an exact round trip for a product without stock: none is written
    // as null, and null is read as 0. Normalizing the original first makes the two equal.
    EXPECT_NE(*back, *p);  // the stock came back as 0
    EXPECT_EQ(back->stock, dec("0"));
    auto normalized = *p;
    normalized.normalize_stock();
    EXPECT_EQ(*back, normalized);
}

TEST(CatalogProductStock, NormalizeAndClamp) {
    struct Case {
        std::optional<const char*> stock;
        const char* expected;
    };
    // The free function and the member must agree on each row. None and negative values give "0",
    // and a valid stock keeps its scale, so "2.50" is not shortened.
    const Case cases[] = {{std::nullopt, "0"}, {"7", "7"}, {"-0.5", "0"}, {"2.50", "2.50"}, {"0", "0"}};
    for (const auto& c : cases) {
        std::optional<Decimal> stock;
        if (c.stock) stock = dec(*c.stock);
        EXPECT_EQ(clamp_stock_value(stock).to_string(), c.expected);
        CatalogProduct p;
        p.stock = stock;
        p.normalize_stock();
        ASSERT_TRUE(p.stock);
        EXPECT_EQ(p.stock->to_string(), c.expected);
    }
}

TEST(CatalogProductEquality, DecimalsByValue) {
    CatalogProduct a = sale_fixtures::product(1, "5");
    CatalogProduct b = sale_fixtures::product(1, "5.00");
    EXPECT_EQ(a, b);
    // The same two groups in another order make the products different.
    b.group_ids = {uuid_n(1), uuid_n(2)};
    a.group_ids = {uuid_n(2), uuid_n(1)};
    EXPECT_NE(a, b);
}

TEST(FormatVariantAttributes, TallaThenColorThenTheRestByLowerCaseName) {
    struct Case {
        std::map<std::string, std::string> attributes;
        std::optional<std::string> expected;
    };
    // talla and color are found whatever their case, yet names are printed as they were spelled
    // and values are not trimmed. An empty map gives no text at all, not an empty one. The rest
    // follow code order of the lower-case names, not a dictionary: "Ámbito" comes after "zeta"
    // because á has a higher code than z. "Émbolo" against "ámbar" proves the lower-casing, since
    // É itself has a lower code than á.
    const Case cases[] = {
        {{}, std::nullopt},
        {{{"material", "Algodón"}, {"Color", "Rojo"}, {"talla", "M"}},
         "talla: M · Color: Rojo · material: Algodón"},
        {{{"COLOR", "Azul"}, {"TALLA", "S"}}, "TALLA: S · COLOR: Azul"},
        {{{"b", "1"}, {"A", "2"}}, "A: 2 · b: 1"},
        {{{"zeta", "1"}, {"Ámbito", "2"}}, "zeta: 1 · Ámbito: 2"},
        {{{"Émbolo", "1"}, {"ámbar", "2"}}, "ámbar: 2 · Émbolo: 1"},
        {{{"talla ", "x"}, {"a", "y"}}, "a: y · talla : x"},  // a trailing space is no priority
        {{{"ab", "1"}, {"a", "2"}}, "a: 2 · ab: 1"},
        {{{"peso", ""}}, "peso: "},
        {{{"nota", "  espacio  "}}, "nota:   espacio  "},
    };
    for (const auto& c : cases) EXPECT_EQ(format_variant_attributes(c.attributes), c.expected);
}

// Names outside the Latin-1, Greek and basic Cyrillic letters still sort by their lower-case
// forms: an upper-case letter never jumps ahead of the small letters that come before it.
TEST(FormatVariantAttributes, NamesOfAnyScriptSortByTheirLowerCaseForms) {
    struct Case {
        std::map<std::string, std::string> attributes;
        std::string expected;
    };
    // In all pairs but the last, the capital has a lower code than the small letter, so the map
    // itself yields it first. The expected order therefore appears only if the names are
    // lower-cased before they are compared. In the last pair İ becomes i plus a combining dot, and
    // that dot sorts after the a of "ia".
    const Case cases[] = {
        {{{"Ơb", "1"}, {"ơa", "2"}}, "ơa: 2 · Ơb: 1"},  // Vietnamese horn letters
        {{{"Ӑb", "1"}, {"ӑa", "2"}}, "ӑa: 2 · Ӑb: 1"},  // Cyrillic with breve
        {{{"Բ", "1"}, {"ա", "2"}}, "ա: 2 · Բ: 1"},      // Armenian
        {{{"Ⅱ", "1"}, {"ⅰ", "2"}}, "ⅰ: 2 · Ⅱ: 1"},      // Roman numerals
        {{{"Ⓑ", "1"}, {"ⓐ", "2"}}, "ⓐ: 2 · Ⓑ: 1"},      // circled letters
        {{{"Ǆb", "1"}, {"ǆa", "2"}}, "ǆa: 2 · Ǆb: 1"},  // digraphs
        {{{"İb", "1"}, {"ia", "2"}}, "ia: 2 · İb: 1"},  // İ lower-cases to i and a dot
    };
    for (const auto& c : cases) EXPECT_EQ(format_variant_attributes(c.attributes), c.expected);
}

}  // namespace

}  // namespace product_test

// The product grid's filter, the scan code candidates and resolution, the submitted-text
// outcome with its feedback, and whether a product may be added to the cart.
#include <gtest/gtest.h>

#include "application/catalog_add_policy.hpp"
#include "application/catalog_service.hpp"
#include "application/scan_service.hpp"
#include "catalog_fixtures.hpp"

namespace scan_and_filter_test {

using namespace quillmark_ui::application;
using catalog_service::CatalogService;
using fakes::Decimal;
using fakes::names;
using fakes::product;
using fakes::product_id;
using quillmark_ui::domain::product::CatalogProduct;
using scan_service::ScanService;

namespace {

using Strings = std::vector<std::string>;

TEST(ScanCodeCandidates, Table) {
    struct Case {
        const char* code;
        Strings expected;
    };
    const Case cases[] = {
        {"7701234567890", {"7701234567890"}},
        {"770123456789", {"770123456789", "0770123456789"}},
        {"12345678", {"12345678", "0000012345678"}},
        {"1234567", {"1234567"}},
        {"000123", {"000123", "123"}},
        {"0", {"0"}},
        {"000", {"000"}},
        {"ab-0012", {"ab-0012", "12"}},
        {"0770123456789", {"0770123456789", "770123456789"}},
        {"SKU-1", {"SKU-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CatalogService::scan_code_candidates(c.code), c.expected);
    }
}

TEST(ScanCodeResolution, Table) {
    const std::vector<CatalogProduct> products = {
        product(1, "Arroz", "ARZ-1", "0770123456789"), product(2, "Frijol", "frj-2", "123"),
        product(3, "Azúcar", "", "  555  "),           product(4, "Sal A", "SAL", "999"),
        product(5, "Sal B", "sal-b", "999"),           product(6, "Aceite", "", std::nullopt),
    };
    struct Case {
        const char* name;
        std::string raw;
        std::vector<int> found;  // empty: not found
    };
    const Case cases[] = {
        {"trailing carriage return and line feed", "0770123456789\r\n", {1}},
        {"12 digits find the 13-digit barcode", "770123456789", {1}},
        {"leading zeros stripped", "000123", {2}},
        {"barcode trimmed", "555", {3}},
        {"SKU in another case", "FRJ-2", {2}},
        {"tabs inside removed", "AR\tZ-1", {1}},
        {"same barcode twice", "999", {4, 5}},
        {"nothing matches", "nada", {}},
        {"empty SKU never matches", "", {}},
        {"only white space", " \t\n", {}},
    };
    // The sale screen resolves over its index: the same answers.
    const auto index = CatalogService::index(quillmark_ui::domain::product::make_catalog_list(products));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool indexed : {false, true}) {
            SCOPED_TRACE(indexed ? "index" : "list");
            auto result = indexed ? CatalogService::resolve_scan_code(index, c.raw)
                                  : CatalogService::resolve_scan_code(products, c.raw);
            std::vector<quillmark_ui::core::Uuid> ids;
            if (auto* one = std::get_if<catalog_service::OneProduct>(&result)) ids.push_back(one->product.id);
            if (auto* several = std::get_if<catalog_service::SeveralProducts>(&result))
                for (const auto& p : several->products) ids.push_back(p.id);
            std::vector<quillmark_ui::core::Uuid> expected;
            for (int n : c.found) expected.push_back(product_id(n));
            EXPECT_EQ(ids, expected);
            EXPECT_EQ(std::holds_alternative<catalog_service::SeveralProducts>(result), c.found.size() > 1);
        }
    }
}

TEST(ScanSubmit, OutcomesAndFeedback) {
    const std::vector<CatalogProduct> products = {
        product(1, "Café molido", "CAF-1", "7701"),
        product(2, "Sal A", "", "999"),
        product(3, "Sal B", "", "999"),
        product(4, "Galletas de avena", "GAL"),
        product(5, "Avena en hojuelas", "AVH"),
    };
    struct Case {
        const char* name;
        const char* raw;
        std::optional<scan_service::ScanFeedback> feedback;
    };
    const Case cases[] = {
        {"barcode", "7701\r\n", scan_service::ScanFeedback{"+ Café molido", true}},
        {"a name that is no code", "molido", scan_service::ScanFeedback{"+ Café molido", true}},
        {"two barcodes", "999",
         scan_service::ScanFeedback{"Varios productos coinciden; seleccione en la grilla", false}},
        {"two names", "avena",
         scan_service::ScanFeedback{"Varios productos coinciden; seleccione en la grilla", false}},
        {"nothing", " 4242 \n", scan_service::ScanFeedback{"Código no encontrado: 4242", false}},
        {"empty", "\r\n", std::nullopt},
    };
    const auto index = CatalogService::index(quillmark_ui::domain::product::make_catalog_list(products));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScanService::feedback_message(ScanService::resolve_scan_submit(products, c.raw)),
                  c.feedback);
        EXPECT_EQ(ScanService::feedback_message(ScanService::resolve_scan_submit(index, c.raw)), c.feedback);
    }
}

TEST(CatalogFilter, Table) {
    const std::vector<CatalogProduct> products = {
        product(1, "Camisa ÑANDÚ", "CAM-01", "7701"),
        product(2, "Pantalón", "PAN-02", std::nullopt, 5, {}, {{"Talla", "M"}, {"color", "Azul"}}),
        product(3, "Zapato", "ZAP-03", "8800"),
    };
    struct Case {
        const char* search;
        Strings expected;
    };
    const Case cases[] = {
        {"", {"Camisa ÑANDÚ", "Pantalón", "Zapato"}},
        {"   ", {"Camisa ÑANDÚ", "Pantalón", "Zapato"}},
        {"  camisa ", {"Camisa ÑANDÚ"}},
        {"ñandú", {"Camisa ÑANDÚ"}},
        {"zap-0", {"Zapato"}},
        {"880", {"Zapato"}},
        {"talla", {"Pantalón"}},
        {"AZUL", {"Pantalón"}},
        {"a", {"Camisa ÑANDÚ", "Pantalón", "Zapato"}},
        {"zz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(names(CatalogService::filter(products, c.search)), c.expected);
    }
}

TEST(CatalogFilter, PosHomeShowsStockUnlessNothingIsInStockAndKeepsEverySelectedGroup) {
    const auto g1 = product_id(901), g2 = product_id(902);
    const std::vector<CatalogProduct> mixed = {
        product(1, "Uno", "", {}, 0, {g1, g2}),
        product(2, "Dos", "", {}, 3, {g1}),
        product(3, "Tres", "", {}, std::nullopt, {g1, g2}),
        product(4, "Cuatro", "", {}, 1, {g2, g1}),
    };
    const std::vector<CatalogProduct> none_in_stock = {product(1, "Uno", "", {}, 0),
                                                       product(3, "Tres", "", {}, -2)};
    struct Case {
        const char* name;
        const std::vector<CatalogProduct>* products;
        const char* search;
        std::vector<quillmark_ui::core::Uuid> groups;
        Strings expected;
    };
    const Case cases[] = {
        {"blank search: in stock only", &mixed, " ", {}, {"Dos", "Cuatro"}},
        {"nothing in stock: all", &none_in_stock, "", {}, {"Uno", "Tres"}},
        {"a search ignores stock", &mixed, "u", {}, {"Uno", "Cuatro"}},
        {"one group", &mixed, "", {g1}, {"Dos", "Cuatro"}},
        {"both groups", &mixed, "", {g1, g2}, {"Cuatro"}},
        {"search and both groups", &mixed, "t", {g2, g1}, {"Tres", "Cuatro"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(CatalogService::filter_for_pos_home(*c.products, c.search, c.groups)), c.expected);
    }
}

TEST(CatalogAddPolicy, Table) {
    using namespace catalog_add_policy;
    auto limited = product(1, "Limitado", "", {}, 2);
    auto open = limited;
    open.allow_sell_without_stock = true;
    const auto warehouse = product_id(800);
    struct Case {
        const char* name;
        CatalogProduct product;
        int in_cart;
        std::optional<quillmark_ui::core::Uuid> selected;
        std::size_t warehouses;
        std::size_t decision;  // index in CatalogAddDecision
    };
    const Case cases[] = {
        {"within stock", limited, 1, std::nullopt, 1, 3},
        {"past stock, blocked", limited, 2, std::nullopt, 1, 0},
        {"past stock, may sell without", open, 2, std::nullopt, 1, 1},
        {"two warehouses, none chosen", limited, 0, std::nullopt, 2, 2},
        {"two warehouses, one chosen", limited, 0, warehouse, 2, 3},
        {"stock is checked before the warehouse", limited, 2, std::nullopt, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto decision = evaluate_catalog_add(c.product, c.selected, c.warehouses, Decimal(c.in_cart));
        EXPECT_EQ(decision.index(), c.decision);
        if (auto* blocked = std::get_if<BlockedNoStock>(&decision)) {
            EXPECT_EQ(blocked->name, "Limitado");
        }
    }
    EXPECT_TRUE(std::holds_alternative<BlockedNoStock>(evaluate_catalog_edit_add(limited, Decimal(2))));
    EXPECT_TRUE(std::holds_alternative<CatalogProduct>(evaluate_catalog_edit_add(open, Decimal(2))));
    EXPECT_TRUE(std::holds_alternative<CatalogProduct>(evaluate_catalog_edit_add(limited, Decimal(1))));
}

}  // namespace

}  // namespace scan_and_filter_test

// A typed money field keeps the text as typed and derives the amount from it.
#include "ui/decimal_field.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/decimal.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace decimal_field_test {

using namespace toolkit::dom;
using quillmark_ui::ui::decimal_field::create_decimal_field;

TEST(DecimalField, KeepsTheTypedTextAndParsesTheAmount) {
    auto doc = std::make_shared<MemoryDom>();
    set_backend(doc);
    {
        std::optional<quillmark_ui::ui::decimal_field::DecimalField> field;
        auto root = mount([&] {
            field.emplace(create_decimal_field());
            return input(bind_value(field->text));
        });
        NodeId in = doc->find_all(doc->body(), "input").at(0);
        struct Case {
            const char* typed;
            std::optional<std::string> amount;  // none: not an amount
        };
        const Case cases[] = {
            {"", "0"},
            {"1", "1"},
            {"1.", std::nullopt},
            {"1.5", "1.5"},
            {"140.000", "140000"},
            {"1,5x", std::nullopt},
        };
        for (const auto& c : cases) {
            doc->set_property(in, "value", std::string(c.typed));
            doc->dispatch(in, "input", {.value = c.typed});
            EXPECT_EQ(field->text.get(), c.typed);
            // The field is never rewritten from the amount while the cashier types.
            EXPECT_EQ(std::get<std::string>(*doc->property(in, "value")), c.typed);
            auto amount = field->amount.get();
            if (c.amount) {
                ASSERT_TRUE(amount.has_value()) << c.typed;
                EXPECT_EQ(amount->to_string(), *c.amount) << c.typed;
            } else {
                EXPECT_FALSE(amount.has_value()) << c.typed;
            }
        }
    }
    set_backend(nullptr);
}

}  // namespace decimal_field_test

// The kit's fields and parts that decide something: the one amount reader and the money field
// over it, the text field's Enter, the quantity field's typed text and error line, the
// notices' tones, the disclosure's state, the select's caption and hint, and the dialog frame's
// shapes.
#include "ui/kit/money_field.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/decimal.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/kit/fields.hpp"
#include "ui/kit/parts.hpp"

namespace kit_fields_test {

using namespace toolkit::dom;
using quillmark_ui::ui::kit::money_field;
namespace kit = quillmark_ui::ui::kit;

constexpr const char* unreadable = "Monto inválido. Usa solo números (ejemplo: 140000).";

TEST(MoneyField, ReadsAnAmountAsAColombianWritesIt) {
    struct Case {
        const char* typed;
        const char* amount;  // null: refused with the reader's message
    } cases[] = {
        {"", "0"},
        {"   ", "0"},
        {"50.000", "50000"},  // a group of three after the point: thousands
        {"1.234.567", "1234567"},
        {"1.234.567,5", "1234567.5"},
        {"1,5", "1.5"},
        {"1.5", "1.5"},
        {"0.500", "0.500"},  // a leading 0 is no thousands group: the point is a decimal point
        {"18900.50", "18900.50"},
        {"-2.000", "-2000"},
        {" 140000 ", "140000"},
        {"1,5,0", nullptr},
        {"1.", nullptr},
        {",5", nullptr},
        {"1.23.456", nullptr},
        {"12a", nullptr},
        {"$5.000", nullptr},
    };
    for (const auto& c : cases) {
        auto read = kit::read_amount(c.typed);
        if (c.amount) {
            ASSERT_TRUE(read.has_value()) << "'" << c.typed << "'";
            EXPECT_EQ(read->to_string(), c.amount) << "'" << c.typed << "'";
        } else {
            ASSERT_FALSE(read.has_value()) << "'" << c.typed << "' read as " << read->to_string();
            EXPECT_EQ(read.error(), unreadable) << "'" << c.typed << "'";
        }
    }
}

class KitPartsTest : public ::testing::Test {
protected:
    void SetUp() override { set_backend(doc); }
    void TearDown() override {
        root.reset();
        set_backend(nullptr);
    }
    void type(NodeId field, const std::string& text) {
        doc->set_property(field, "value", text);
        doc->dispatch(field, "input", {.value = text});
    }
    NodeId only(const char* tag) const { return doc->find_all(doc->body(), tag).at(0); }
    std::size_t count(const char* tag) const { return doc->find_all(doc->body(), tag).size(); }

    std::shared_ptr<MemoryDom> doc = std::make_shared<MemoryDom>();
    std::optional<toolkit::reactive::Root> root;
};

TEST_F(KitPartsTest, MoneyFieldShowsTheReadersMessageWhileTheTextIsNoAmount) {
    std::optional<kit::MoneyFieldState> field;
    root.emplace(mount([&] {
        field.emplace(money_field("5.000"));
        return kit::MoneyField({.label = "Monto", .field = *field});
    }));
    NodeId in = only("input");
    EXPECT_EQ(doc->attribute(in, "inputmode"), "decimal");
    EXPECT_EQ(doc->text_content(doc->body()).find(unreadable), std::string::npos);
    type(in, "5.0.0");
    EXPECT_NE(doc->text_content(doc->body()).find(unreadable), std::string::npos);
    type(in, "5.000,5");
    EXPECT_EQ(doc->text_content(doc->body()).find(unreadable), std::string::npos);
    EXPECT_EQ(field->amount.get()->to_string(), "5000.5");
}

TEST_F(KitPartsTest, TextFieldRunsEnterAndIsNamedByItsPlaceholderWithoutACaption) {
    auto text = toolkit::reactive::create_signal(std::string());
    int entered = 0;
    root.emplace(mount([&] {
        return kit::TextField({.value = text, .placeholder = "Número", .on_enter = [&] { ++entered; }});
    }));
    NodeId in = only("input");
    EXPECT_EQ(doc->attribute(in, "aria-label"), "Número");
    type(in, "FV-1");
    EXPECT_EQ(text.get(), "FV-1");
    EXPECT_TRUE(doc->dispatch(in, "keydown", {.key = "Enter"}));  // cancelled: no form submit
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(doc->dispatch(in, "keydown", {.key = "a"}));
    EXPECT_EQ(entered, 1);
}

TEST_F(KitPartsTest, QuantityFieldHandsOnWhatWasTypedAndShowsItsError) {
    auto value = toolkit::reactive::create_signal(std::string("0"));
    auto error = toolkit::reactive::create_signal<std::optional<std::string>>(std::nullopt);
    std::vector<std::string> typed;
    root.emplace(mount([&] {
        return kit::QuantityField({.label = "Cant.",
                                   .value = value,
                                   .on_input = [&](std::string t) { typed.push_back(std::move(t)); },
                                   .error = [error] { return error.get(); }});
    }));
    NodeId in = only("input");
    type(in, "2");
    type(in, "2,");
    EXPECT_EQ(typed, (std::vector<std::string>{"2", "2,"}));
    EXPECT_EQ(value.get(), "2,");
    EXPECT_EQ(doc->text_content(doc->body()), "Cant.");
    error.set(std::string("Cantidad inválida."));
    EXPECT_EQ(doc->text_content(doc->body()), "Cant.Cantidad inválida.");
    value.set("1");  // a capped value replaces what was typed
    EXPECT_EQ(std::get<std::string>(*doc->property(in, "value")), "1");
}

TEST_F(KitPartsTest, NoticeTakesTheBoxOfItsToneAndFollowsIt) {
    auto message = toolkit::reactive::create_signal<std::optional<std::string>>(std::nullopt);
    auto tone = toolkit::reactive::create_signal(kit::NoticeTone::Warning);
    root.emplace(mount([&] {
        return kit::Notice({.message = [message] { return message.get(); },
                            .tone_now = [tone] { return tone.get(); },
                            .role = "status"});
    }));
    EXPECT_EQ(count("p"), 0u);
    message.set(std::string("Hecho"));
    struct Case {
        kit::NoticeTone tone;
        const char* text_class;
    } cases[] = {
        {kit::NoticeTone::Warning, "text-amber-800"},
        {kit::NoticeTone::Error, "text-red-700"},
        {kit::NoticeTone::Success, "text-emerald-800"},
        {kit::NoticeTone::Info, "text-slate-700"},
    };
    for (const auto& c : cases) {
        tone.set(c.tone);
        NodeId box = only("p");
        EXPECT_EQ(doc->attribute(box, "role"), "status");
        EXPECT_EQ(doc->text_content(box), "Hecho");
        std::string classes = doc->attribute(box, "class").value_or("");
        EXPECT_NE(classes.find(c.text_class), std::string::npos) << classes;
        for (const auto& other : cases) {
            if (other.tone == c.tone) continue;
            EXPECT_EQ(classes.find(other.text_class), std::string::npos) << classes;
        }
    }
    message.set(std::nullopt);
    EXPECT_EQ(count("p"), 0u);
}

TEST_F(KitPartsTest, DisclosureNamesWhatItWillDo) {
    auto open = toolkit::reactive::create_signal(false);
    root.emplace(mount([&] {
        return kit::Disclosure({.open = [open] { return open.get(); },
                                .on_toggle = [open] { open.set(!open.get_untracked()); },
                                .show_label = "Ver líneas",
                                .hide_label = "Ocultar líneas"});
    }));
    NodeId b = only("button");
    struct Step {
        const char* label;
        const char* expanded;
        const char* mark;
    } steps[] = {{"Ver líneas", "false", "▸"}, {"Ocultar líneas", "true", "▾"}, {"Ver líneas", "false", "▸"}};
    for (const auto& s : steps) {
        EXPECT_EQ(doc->attribute(b, "aria-label"), s.label);
        EXPECT_EQ(doc->attribute(b, "aria-expanded"), s.expanded);
        EXPECT_EQ(doc->text_content(b), s.mark);
        doc->dispatch(b, "click");
    }
}

TEST_F(KitPartsTest, SelectShowsItsHintUnderTheRequiredCaptionAndTakesTheChoice) {
    auto value = toolkit::reactive::create_signal(std::string("Efectivo"));
    root.emplace(mount([&] {
        return kit::Select(
            {.label = "Forma de pago",
             .value = value,
             .options =
                 [] {
                     return std::vector<SelectOption>{{"Efectivo", "Efectivo"}, {"Otro", "Otro"}};
                 },
             .required = true,
             .hint = "Informativo."});
    }));
    EXPECT_EQ(doc->text_content(only("label")).substr(0, std::string("Forma de pago *Informativo.").size()),
              "Forma de pago *Informativo.");
    NodeId choice = only("select");
    EXPECT_FALSE(doc->attribute(choice, "aria-label").has_value());  // the caption names it
    doc->set_property(choice, "value", std::string("Otro"));
    doc->dispatch(choice, "change", {.value = "Otro"});
    EXPECT_EQ(value.get(), "Otro");
}

TEST(DialogOptions, EachShapeTakesItsPanelAndBackdrop) {
    struct Case {
        kit::DialogProps props;
        std::vector<const char*> panel_has;
        std::vector<const char*> panel_lacks;
        const char* backdrop_has;
    } cases[] = {
        {{}, {"md:max-w-md", "p-5", "rounded-t-2xl"}, {"overflow-y-auto", "max-h-[95vh]"}, "items-end"},
        {{.width = kit::DialogWidth::Large, .scrolls = true},
         {"md:max-w-lg", "max-h-[95vh] overflow-y-auto", "p-5"},
         {"max-h-[90vh]"},
         "items-end"},
        {{.width = kit::DialogWidth::ExtraLarge, .scrolls = true, .reach = kit::DialogReach::Most},
         {"md:max-w-xl", "max-h-[90vh] overflow-y-auto", "p-5"},
         {"max-h-[95vh]"},
         "items-end"},
        // The sections draw their own edges and the body section scrolls, not the panel.
        {{.width = kit::DialogWidth::Wide, .shape = kit::DialogShape::Sections},
         {"md:max-w-2xl", "max-h-[95vh]", "flex-col", "rounded-t-2xl"},
         {"p-5", "overflow-y-auto", "gap-4"},
         "items-end"},
        // A phone's whole screen, a card from the medium width up.
        {{.width = kit::DialogWidth::Wide, .shape = kit::DialogShape::FullScreen},
         {"md:max-w-2xl", "h-full md:h-auto md:max-h-[92vh]", "md:rounded-2xl"},
         {"p-5", "rounded-t-2xl", "overflow-y-auto"},
         "items-stretch"},
    };
    for (auto& c : cases) {
        auto options = kit::dialog_options(c.props);
        for (const char* want : c.panel_has)
            EXPECT_NE(options.panel_class.find(want), std::string::npos)
                << want << " in " << options.panel_class;
        for (const char* not_want : c.panel_lacks)
            EXPECT_EQ(options.panel_class.find(not_want), std::string::npos)
                << not_want << " in " << options.panel_class;
        EXPECT_NE(options.backdrop_class.find(c.backdrop_has), std::string::npos) << options.backdrop_class;
    }
}

TEST(MoneyField, KeepsTheTypedTextAndParsesTheAmount) {
    auto doc = std::make_shared<MemoryDom>();
    set_backend(doc);
    {
        std::optional<quillmark_ui::ui::kit::MoneyFieldState> field;
        auto root = mount([&] {
            field.emplace(money_field());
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

}  // namespace kit_fields_test

// The view layer over the in-memory document: text stays text, bindings follow cells,
// handlers see their context, blocks dispose their content, keyed lists keep their rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"

using namespace toolkit::dom;
using namespace toolkit::reactive;

namespace {

class DomTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_shared<MemoryDom>();
        set_backend(doc);
    }
    void TearDown() override {
        EXPECT_EQ(doc->stale_uses(), 0u);  // no node is used after C++ let it go
        set_backend(nullptr);
    }
    std::string body() const { return doc->inner_html(doc->body()); }
    std::shared_ptr<MemoryDom> doc;
};

struct Item {
    int id;
    std::string name;
};

}  // namespace

TEST_F(DomTest, ElementsMirrorTheirMarkupAndTextIsNeverMarkup) {
    auto root = mount([] {
        return div(cls("card"), attr("id", "x"), span("<b>&</b>"),
                   svg(attr("viewBox", "0 0 1 1"), svg_path()));
    });
    EXPECT_EQ(body(),
              "<div class=\"card\" id=\"x\"><span>&lt;b&gt;&amp;&lt;/b&gt;</span>"
              "<svg viewBox=\"0 0 1 1\"><path></path></svg></div>");
}

TEST_F(DomTest, BindingsFollowTheirCells) {
    auto name = create_signal(std::string("Ana"));
    auto busy = create_signal(false);
    auto root = mount([&] {
        return button(class_if("opacity-50", [busy] { return busy.get(); }),
                      attr("disabled", [busy] { return busy.get(); }),
                      prop("value", [name] { return name.get(); }), [name] { return "Hola " + name.get(); });
    });
    NodeId b = doc->find_all(doc->body(), "button").at(0);
    EXPECT_EQ(doc->text_content(b), "Hola Ana");
    EXPECT_FALSE(doc->attribute(b, "disabled"));
    name.set("Luis");
    busy.set(true);
    EXPECT_EQ(doc->text_content(b), "Hola Luis");
    EXPECT_EQ(doc->attribute(b, "class"), "opacity-50");
    EXPECT_EQ(doc->attribute(b, "disabled"), "");
    EXPECT_EQ(std::get<std::string>(*doc->property(b, "value")), "Luis");
}

TEST_F(DomTest, HandlersRunUntrackedUnderTheirOwnerAndGoWithIt) {
    struct Label {
        std::string text;
    };
    auto count = create_signal(0);
    std::vector<std::string> seen;
    auto root = mount([&] {
        provide_context(Label{"ctx"});
        return button(on("click", [&, count] {
            seen.push_back(expect_context<Label>().text + " " + std::to_string(count.get()));
        }));
    });
    NodeId b = doc->find_all(doc->body(), "button").at(0);
    doc->dispatch(b, "click");
    EXPECT_EQ(seen, (std::vector<std::string>{"ctx 0"}));
    EXPECT_EQ(count.subscriber_count(), 0u);  // the handler's read did not subscribe
    root.dispose();
    EXPECT_EQ(doc->listener_count(), 0u);
    EXPECT_EQ(body(), "");
}

TEST_F(DomTest, ShowRebuildsOnlyWhenTheConditionFlipsAndDisposesOldContent) {
    auto n = create_signal(1);
    int builds = 0, disposals = 0;
    auto root = mount([&] {
        return div(show([n] { return n.get() > 0; },
                        [&] {
                            ++builds;
                            on_cleanup([&] { ++disposals; });
                            return span("positive");
                        },
                        [] { return span("none"); }));
    });
    n.set(2);
    EXPECT_EQ(builds, 1);
    n.set(0);
    EXPECT_EQ(disposals, 1);
    EXPECT_EQ(body(), "<div><span>none</span></div>");
    n.set(3);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(doc->text_content(doc->body()), "positive");
}

TEST_F(DomTest, NestedBlocksLeaveTogether) {
    auto outer = create_signal(true);
    auto inner = create_signal(false);
    auto root = mount([&] {
        return div(
            show([outer] { return outer.get(); },
                 [inner] { return show([inner] { return inner.get(); }, [] { return span("deep"); }); }));
    });
    inner.set(true);  // the inner block's nodes change after the outer was placed
    EXPECT_EQ(doc->text_content(doc->body()), "deep");
    outer.set(false);
    EXPECT_EQ(doc->text_content(doc->body()), "");
    EXPECT_TRUE(doc->find_all(doc->body(), "span").empty());
}

TEST_F(DomTest, KeyedListKeepsRowsAndFocusAcrossChanges) {
    auto items = create_signal(std::vector<Item>{{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}});
    int built = 0, disposed = 0;
    auto root = mount([&] {
        return ul(for_each([items] { return items.get(); }, [](const Item& i) { return i.id; },
                           [&](const Item& i) {
                               ++built;
                               on_cleanup([&] { ++disposed; });
                               return li(input(attr("name", i.name)));
                           }));
    });
    auto input_of = [&](const std::string& name) {
        for (NodeId n : doc->find_all(doc->body(), "input"))
            if (doc->attribute(n, "name") == name) return n;
        return NodeId{0};
    };
    auto names = [&] {
        std::string s;
        for (NodeId n : doc->find_all(doc->body(), "input")) s += *doc->attribute(n, "name");
        return s;
    };
    NodeId c_input = input_of("c");
    doc->focus(c_input);

    struct Step {
        const char* name;
        std::vector<Item> next;
        std::string order;
        int built_total;
        int disposed_total;
    };
    const Step steps[] = {
        {"move first to end", {{2, "b"}, {3, "c"}, {4, "d"}, {1, "a"}}, "bcda", 4, 0},
        {"insert in middle", {{2, "b"}, {5, "e"}, {3, "c"}, {4, "d"}, {1, "a"}}, "becda", 5, 0},
        {"remove one", {{2, "b"}, {3, "c"}, {4, "d"}, {1, "a"}}, "bcda", 5, 1},
        {"swap the ends", {{1, "a"}, {3, "c"}, {4, "d"}, {2, "b"}}, "acdb", 5, 1},
    };
    for (const auto& s : steps) {
        items.set(s.next);
        EXPECT_EQ(names(), s.order) << s.name;
        EXPECT_EQ(built, s.built_total) << s.name;
        EXPECT_EQ(disposed, s.disposed_total) << s.name;
        EXPECT_EQ(input_of("c"), c_input) << s.name;   // same node, not rebuilt
        EXPECT_EQ(doc->focused(), c_input) << s.name;  // never moved, so still focused
    }
    items.set({});
    EXPECT_EQ(disposed, 5);
    EXPECT_EQ(body(), "<ul></ul>");
}

TEST_F(DomTest, KeyedListMovesOnlyWhatItMust) {
    std::vector<Item> start;
    for (int i = 0; i < 100; ++i) start.push_back({i, std::to_string(i)});
    auto items = create_signal(start);
    auto root = mount([&] {
        return ul(for_each([items] { return items.get(); }, [](const Item& i) { return i.id; },
                           [](const Item& i) { return li(i.name); }));
    });
    auto moved = start;
    std::rotate(moved.begin(), moved.begin() + 1, moved.end());  // first row to the end
    std::size_t before = doc->moves();
    items.set(moved);
    EXPECT_EQ(doc->moves() - before, 1u);
}

TEST_F(DomTest, PortalMountsAtTheBodyEndUntilItsOwnerGoes) {
    auto open = create_signal(true);
    auto root = mount([&] {
        return div(cls("page"), show([open] { return open.get(); },
                                     [] { return portal([] { return div(cls("overlay"), "Cargando…"); }); }));
    });
    EXPECT_EQ(body(), "<div class=\"page\"></div><div class=\"overlay\">Cargando…</div>");
    open.set(false);
    EXPECT_EQ(body(), "<div class=\"page\"></div>");
}

TEST_F(DomTest, RefsReachTheirElementAfterRender) {
    ElementRef field;
    auto root = mount([&] {
        create_effect([field] { field.focus(); });
        return div(input(ref(field)));
    });
    EXPECT_EQ(doc->focused(), doc->find_all(doc->body(), "input").at(0));
}

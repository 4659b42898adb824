// The view layer over the in-memory document: text stays text, bindings follow cells,
// handlers see their context, blocks dispose their content, keyed lists keep their rows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/async/manual_loop.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace dom_test {

using namespace toolkit::dom;
using namespace toolkit::reactive;

namespace {

// Mounts views into an in-memory document that tests read back as markup, properties and focus.
// Signals act at once in these tests; the loop is needed just for work that waits for a frame.
class DomTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_shared<MemoryDom>();
        set_backend(doc);
        toolkit::async::set_event_loop(loop);
    }
    // Runs after the test body, when its local roots and nodes are gone, so the count also covers
    // what their destruction did. The document is checked before it is uninstalled.
    void TearDown() override {
        EXPECT_EQ(doc->stale_uses(), 0u);  // no node is used after C++ let it go
        set_backend(nullptr);
        toolkit::async::set_event_loop(nullptr);
    }
    // The whole body as markup, so an exact comparison also catches leftover nodes, a wrong order
    // and missing escapes.
    std::string body() const { return doc->inner_html(doc->body()); }
    // painted: the next frame came (a dialog takes the focus in the frame it is painted in).
    void painted() { loop->run_until_idle(); }
    std::shared_ptr<MemoryDom> doc;
    std::shared_ptr<toolkit::async::ManualLoop> loop = std::make_shared<toolkit::async::ManualLoop>();
};

// A list row: id is the key that decides whether a row is the same one, name is content that may
// change under it.
struct Item {
    int id;
    std::string name;
};

}  // namespace

TEST_F(DomTest, ElementsMirrorTheirMarkupAndTextIsNeverMarkup) {
    // The string given to span holds markup characters and must come out escaped, as text.
    // Attributes appear in the order they were passed, and svg_path writes a path element.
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
        // Passing a function in place of a value makes a binding that follows the cells it reads;
        // this holds for the class, the attribute, the property and the text child alike.
        return button(class_if("opacity-50", [busy] { return busy.get(); }),
                      attr("disabled", [busy] { return busy.get(); }),
                      prop("value", [name] { return name.get(); }), [name] { return "Hola " + name.get(); });
    });
    NodeId b = doc->find_all(doc->body(), "button").at(0);
    EXPECT_EQ(doc->text_content(b), "Hola Ana");
    // A boolean attribute is absent when false and present with an empty value when true, which is
    // why the later check compares with "" and not with "true".
    EXPECT_FALSE(doc->attribute(b, "disabled"));
    name.set("Luis");
    busy.set(true);
    EXPECT_EQ(doc->text_content(b), "Hola Luis");
    EXPECT_EQ(doc->attribute(b, "class"), "opacity-50");
    EXPECT_EQ(doc->attribute(b, "disabled"), "");
    EXPECT_EQ(std::get<std::string>(*doc->property(b, "value")), "Luis");
}

TEST_F(DomTest, AClassToggleTakesOneNameAsTheBrowserDoes) {
    // classList.toggle throws on these in the page; the in-memory document must too.
    for (const char* name : {"", "bg-red-50 text-red-700", "a\tb"}) {
        // The condition is true from the start, so the toggle is applied while mounting and the
        // exception comes out of mount itself.
        EXPECT_THROW(mount([name] { return div(class_if(name, [] { return true; })); }),
                     std::invalid_argument)
            << "'" << name << "'";
    }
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
            // The click comes after mount has returned, yet the context is found: the handler runs
            // under the owner it was made in. Its read of count must not subscribe, or later
            // changes of count would have something to rerun.
            seen.push_back(expect_context<Label>().text + " " + std::to_string(count.get()));
        }));
    });
    NodeId b = doc->find_all(doc->body(), "button").at(0);
    doc->dispatch(b, "click");
    EXPECT_EQ(seen, (std::vector<std::string>{"ctx 0"}));
    EXPECT_EQ(count.subscriber_count(), 0u);  // the handler's read did not subscribe
    // Disposing the root takes away the listener as well as the nodes, so the document could no
    // longer call a closure whose captures are gone.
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
                            // Registered on the content's own owner, so it counts when this branch
                            // is thrown away and not when the whole view is.
                            on_cleanup([&] { ++disposals; });
                            return span("positive");
                        },
                        [] { return span("none"); }));
    });
    // The cell changes but n > 0 stays true, so the content is kept and builds stays 1. Going to 0
    // flips it and disposes the branch; 3 flips it back and builds a second time.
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
    // The span arrives after the outer block has placed its content. Hiding the outer block must
    // remove what is there at that moment; a list of nodes noted at placement would leave the span
    // behind.
    inner.set(true);  // the inner block's nodes change after the outer was placed
    EXPECT_EQ(doc->text_content(doc->body()), "deep");
    outer.set(false);
    EXPECT_EQ(doc->text_content(doc->body()), "");
    EXPECT_TRUE(doc->find_all(doc->body(), "span").empty());
}

TEST_F(DomTest, KeyedListKeepsRowsAndFocusAcrossChanges) {
    auto items = create_signal(std::vector<Item>{{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}});
    // Running totals over the whole test: built rises when a key is new, disposed when a key is
    // gone. Moves change neither.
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
        // Zero stands for "no such node", so a missing row fails the comparison with c_input.
        return NodeId{0};
    };
    auto names = [&] {
        std::string s;
        for (NodeId n : doc->find_all(doc->body(), "input")) s += *doc->attribute(n, "name");
        return s;
    };
    NodeId c_input = input_of("c");
    // Focus serves as a probe: it stays on this input as long as the row is neither rebuilt nor
    // taken out and put back.
    doc->user_focus(c_input);

    struct Step {
        const char* name;
        std::vector<Item> next;
        std::string order;
        int built_total;
        int disposed_total;
    };
    // Each step starts from the list the one before left. Key 5 is the single new row, taking
    // built from 4 to 5, and its removal brings disposed to 1. Row c is in every list, so its
    // input has to survive all four.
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
    // Four rows are left, so disposed goes from 1 to 5, and the ul itself remains.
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
    // Turns 0..99 into 1..99, 0. Ninety-nine rows keep their relative order, so moving row 0 is
    // enough; placing rows one after another from the front could cost 99 moves.
    std::rotate(moved.begin(), moved.begin() + 1, moved.end());  // first row to the end
    // Taken after the mount, so that any moves made by building the list are left out of the
    // difference.
    std::size_t before = doc->moves();
    items.set(moved);
    EXPECT_EQ(doc->moves() - before, 1u);
}

TEST_F(DomTest, PortalMountsAtTheBodyEndUntilItsOwnerGoes) {
    auto open = create_signal(true);
    auto root = mount([&] {
        // The portal is written inside the page div, but its content lands beside it at the end of
        // the body. It still belongs to the show block, so closing that block removes it.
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
        // Made before the input exists, with a copy of the still empty ref. It works because the
        // effect runs once the view is rendered and because copies of a ref share the element.
        create_effect([field] { field.focus(); });
        return div(input(ref(field)));
    });
    EXPECT_EQ(doc->focused(), doc->find_all(doc->body(), "input").at(0));
}

TEST_F(DomTest, BlocksInsideUnboundElementsUseNoReleasedNode) {
    // The wrapping divs have no binding: C++ lets them go once built.
    auto on = create_signal(false);
    auto items = create_signal(std::vector<Item>{{1, "a"}});
    auto root = mount([&] {
        return div(div(show([on] { return on.get(); }, [] { return span("shown"); })),
                   div(ul(for_each([items] { return items.get(); }, [](const Item& i) { return i.id; },
                                   [](const Item& i) { return li(i.name); }))));
    });
    on.set(true);
    // Key 2 is new and goes in front of the kept row 1, so the list has to insert before an
    // existing row inside a ul that has no binding of its own.
    items.set({{2, "b"}, {1, "a"}});
    EXPECT_EQ(body(), "<div><div><span>shown</span></div><div><ul><li>b</li><li>a</li></ul></div></div>");
    on.set(false);
    EXPECT_EQ(body(), "<div><div></div><div><ul><li>b</li><li>a</li></ul></div></div>");
    // TearDown checks that no released node was used.
}

TEST_F(DomTest, StaticArgumentsCreateNoComputation) {
    // The live count is global, so the test compares it before and after mounting and expects no
    // particular number.
    std::size_t before = Computation::live_count();
    auto root = mount([] {
        // Plain values are written once. The false attribute leaves no trace in the markup, and
        // the property does not either, since it is not an attribute.
        return div(cls("p-4 flex"), attr("id", "x"), attr("hidden", false), prop("value", std::string("v")),
                   style("color", "red"), "text");
    });
    EXPECT_EQ(Computation::live_count(), before);
    EXPECT_EQ(body(), "<div class=\"p-4 flex\" id=\"x\" style=\"color: red;\">text</div>");
}

TEST_F(DomTest, StaticMarkupIsBuiltOncePerKeyAndEveryUseIsItsOwnCopy) {
    int builds = 0;
    // The key is the path text, so the two uses of "M1 1" share one build and "M2 2" needs its
    // own.
    auto icon = [&builds](const char* d) {
        return static_markup(d, [&builds, d] {
            ++builds;
            return svg(attr("viewBox", "0 0 24 24"), cls("w-4 h-4"), svg_path(attr("d", d)));
        });
    };
    auto pair = [&builds] {
        return static_markup("pair", [&builds] {
            ++builds;
            return Node::fragment({span("a"), span("b")});
        });
    };
    auto root = mount([&] { return div(icon("M1 1"), icon("M1 1"), icon("M2 2"), pair(), pair()); });
    const std::string one = "<svg viewBox=\"0 0 24 24\" class=\"w-4 h-4\"><path d=\"M1 1\"></path></svg>";
    const std::string two = "<svg viewBox=\"0 0 24 24\" class=\"w-4 h-4\"><path d=\"M2 2\"></path></svg>";
    EXPECT_EQ(body(),
              "<div>" + one + one + two + "<span>a</span><span>b</span><span>a</span><span>b</span></div>");
    // Two keys of one element each, and the two-node piece, which is built at every use.
    EXPECT_EQ(builds, 4);
    // Disposed while its own document is still the installed one; the nodes of this view belong to
    // that document.
    root.dispose();
    EXPECT_EQ(body(), "");

    // The originals belong to the document they were made in: a new one builds again.
    auto again = std::make_shared<MemoryDom>();
    set_backend(again);
    // Points the fixture at the new document too, so that body() below and the check in TearDown
    // look at it.
    doc = again;
    auto second = mount([&] { return icon("M1 1"); });
    EXPECT_EQ(body(), one);
    // The key "M1 1" was built before, but in the other document, so the count goes from 4 to 5.
    EXPECT_EQ(builds, 5);
    second.dispose();
}

TEST_F(DomTest, ATextTheViewKeepsIsANodeItCanStillRemove) {
    // Held in a variable as well as passed to the view, so the text must stay a separate node
    // between its neighbours even though the markup shows "akeptb" as one run.
    Node kept = text("kept");
    auto root = mount([&] {
        // A vector of nodes is accepted as a child and its nodes go straight into the div, with no
        // wrapper.
        return div(span(text("a"), kept, "b"), std::vector<Node>{text("c"), text("d")});
    });
    EXPECT_EQ(body(), "<div><span>akeptb</span>cd</div>");
    remove_nodes(kept);
    EXPECT_EQ(body(), "<div><span>ab</span>cd</div>");
    root.dispose();
}

TEST_F(DomTest, ShowNeverBuildsForAConditionThatDidNotHold) {
    auto cell = create_signal(1);
    std::vector<std::string> built;
    auto root = mount([&] {
        // Both derived cells give twice the value, so they differ only if one is read before the
        // other has caught up. Going from 1 to 2, a half-updated view would see 4 against 2 and
        // build the "mismatch" branch for a moment.
        auto doubled = create_derived([cell] { return cell.get() * 2; });
        auto summed = create_derived([cell] { return cell.get() + cell.get(); });
        return div(show([doubled, summed] { return doubled.get() != summed.get(); },
                        [&] {
                            built.push_back("mismatch");
                            return span("never");
                        },
                        [&] {
                            built.push_back("match");
                            return span("always");
                        }));
    });
    // The repeated 3 sets an unchanged value. Through all of these the condition stays false, so
    // the "match" branch from the mount is the single build.
    for (int v : {2, 3, 3}) cell.set(v);
    EXPECT_EQ(built, (std::vector<std::string>{"match"}));
}

TEST_F(DomTest, KeyedRowsReadTheirLiveItemAndIndex) {
    auto items = create_signal(std::vector<Item>{{1, "a"}, {2, "b"}});
    int built = 0;
    auto root = mount([&] {
        return ul(for_each([items] { return items.get(); }, [](const Item& i) { return i.id; },
                           [&](ReadSignal<Item> item, ReadSignal<std::size_t> index) {
                               ++built;
                               return li(
                                   [item, index] { return std::to_string(index.get()) + item.get().name; });
                           }));
    });
    struct Step {
        std::vector<Item> next;
        std::string text;
    };
    // The text is index then name for each row. In the last step key 3 takes index 0, key 2 is now
    // "B2" at index 1 and key 1 goes to 2, which reads "0c", "1B2", "2a".
    const Step steps[] = {
        {{{1, "a"}, {2, "B"}}, "0a1B"},                // renamed in place
        {{{2, "B"}, {1, "a"}}, "0B1a"},                // moved: the index follows
        {{{3, "c"}, {2, "B2"}, {1, "a"}}, "0c1B22a"},  // inserted, renamed, moved at once
    };
    for (const auto& s : steps) {
        items.set(s.next);
        EXPECT_EQ(doc->text_content(doc->body()), s.text);
    }
    // Two rows at the mount and one for key 3; renames and moves reuse what is there.
    EXPECT_EQ(built, 3);
}

TEST_F(DomTest, RefsPerRowFollowTheirRowsAndForgetRemovedOnes) {
    auto items = create_signal(std::vector<Item>{{1, "a"}, {2, "b"}});
    std::map<int, ElementRef> refs;
    auto root = mount([&] {
        return ul(for_each([items] { return items.get(); }, [](const Item& i) { return i.id; },
                           [&](const Item& i) {
                               // The copy in the map and the one given to the input share the same
                               // element, so the test can reach a row from outside the list.
                               ElementRef r;
                               refs[i.id] = r;
                               return li(input(ref(r), attr("name", i.name)));
                           }));
    });
    refs[2].focus();
    EXPECT_EQ(doc->attribute(doc->focused(), "name"), "b");
    items.set({{1, "a"}});
    // The map entry outlives the row, and its id falls back to zero instead of naming a node that
    // is gone.
    EXPECT_EQ(refs[2].id(), 0u);  // the removed row's node is let go
    refs[1].focus();
    EXPECT_EQ(doc->attribute(doc->focused(), "name"), "a");
}

TEST_F(DomTest, ControlledFieldsFollowTheirCellsWithoutFightingTheUser) {
    auto text = create_signal(std::string("1"));
    auto checked = create_signal(false);
    auto choice = create_signal(std::string("b"));
    auto options = create_signal(std::vector<SelectOption>{{"a", "A"}, {"b", "B"}});
    auto root = mount([&] {
        return div(input(bind_value(text)), input(attr("type", "checkbox"), bind_checked(checked)),
                   select(bind_select(choice, [options] { return options.get(); })));
    });
    auto fields = doc->find_all(doc->body(), "input");
    NodeId field = fields.at(0), box = fields.at(1);
    NodeId sel = doc->find_all(doc->body(), "select").at(0);
    // Reads the live property, not the attribute, since that is what a user's typing changes. The
    // property must be set and hold text, or the test stops here.
    auto prop_text = [&](NodeId n) { return std::get<std::string>(*doc->property(n, "value")); };

    EXPECT_EQ(prop_text(field), "1");
    // What the user typed is not written back (the caret would jump).
    doc->set_property(field, "value", std::string("sentinel"));
    // The marker set just before shows whether the field is written. The event brings "1." into
    // the cell, yet the marker stays, so a change that came from the field is not written back to
    // it.
    doc->dispatch(field, "input", {.value = "1."});
    EXPECT_EQ(text.get(), "1.");
    EXPECT_EQ(prop_text(field), "sentinel");
    // A change made by code does reach the field, unlike one that came from the field's own event.
    text.set("25");
    EXPECT_EQ(prop_text(field), "25");

    doc->dispatch(box, "change", {.checked = true});
    EXPECT_TRUE(checked.get());
    checked.set(false);
    EXPECT_FALSE(std::get<bool>(*doc->property(box, "checked")));

    EXPECT_EQ(prop_text(sel), "b");
    EXPECT_EQ(doc->text_content(sel), "AB");
    choice.set("z");  // not among the options: kept, selects nothing
    EXPECT_EQ(prop_text(sel), "z");
    doc->set_property(sel, "value", std::string(""));  // as a browser shows an unknown value
    // The property was emptied by hand above, so reading "z" now proves a new write. The cell
    // never changed; it is the new option list, which holds "z", that makes the select apply the
    // choice again.
    options.set({{"z", "Z"}, {"a", "A"}, {"b", "B2"}});
    EXPECT_EQ(prop_text(sel), "z");  // written again once the options changed
    EXPECT_EQ(doc->text_content(sel), "ZAB2");
    doc->dispatch(sel, "change", {.value = "a"});
    EXPECT_EQ(choice.get(), "a");
}

TEST_F(DomTest, KeyHandlersSeeModifiersAndWindowHandlersGoWithTheirView) {
    std::vector<std::string> seen;
    auto open = create_signal(true);
    auto root = mount([&] {
        // on_key takes Enter with or without Shift and leaves the difference to the handler, but a
        // press with Ctrl does not reach it.
        return div(input(on_key(keys::enter,
                                [&](Event& e) { seen.push_back(e.shift_key() ? "shift+enter" : "enter"); })),
                   show([open] { return open.get(); },
                        [&] {
                            // Registered while the block's content is built, so the window
                            // listener belongs to that content and goes when open turns false. The
                            // last Escape is sent straight to the window and adds nothing.
                            on_window("keydown", [&](Event& e) {
                                if (is_key(e, keys::escape)) seen.push_back("window escape");
                            });
                            return span("x");
                        }));
    });
    NodeId field = doc->find_all(doc->body(), "input").at(0);
    doc->dispatch(field, "keydown", {.key = "Enter"});
    doc->dispatch(field, "keydown", {.key = "Enter", .shift = true});
    doc->dispatch(field, "keydown", {.key = "Enter", .ctrl = true});  // not a plain Enter
    doc->dispatch(field, "keydown", {.key = "Escape"});               // bubbles to the window
    open.set(false);
    doc->dispatch(doc->window(), "keydown", {.key = "Escape"});
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "shift+enter", "window escape"}));
}

TEST_F(DomTest, DialogsTakeKeepAndGiveBackTheFocusAndOnlyTheTopOneAnswersEscape) {
    auto first = create_signal(false);
    auto second = create_signal(false);
    std::vector<std::string> escapes;
    // Builds a dialog bound to its own open cell. The flag decides whether the second field asks
    // for the focus; without that request it goes to the first field.
    auto dialog_of = [&](const char* name, Signal<bool> open, bool autofocus_last) {
        return show([open] { return open.get(); },
                    [&escapes, name, open, autofocus_last] {
                        return modal({layers::dialog, "", "", name,
                                      [&escapes, name, open] {
                                          escapes.push_back(name);
                                          open.set(false);
                                      }},
                                     [autofocus_last] {
                                         return div(input(attr("name", "one")),
                                                    button(attr("disabled", true), "off"),
                                                    autofocus_last ? input(attr("name", "two"), autofocus())
                                                                   : input(attr("name", "two")));
                                     });
                    });
    };
    auto root = mount([&] {
        return div(button(attr("name", "opener")), dialog_of("first", first, false),
                   dialog_of("second", second, true));
    });
    auto named = [&](const char* name) {
        for (const char* tag : {"input", "button"})
            for (NodeId n : doc->find_all(doc->body(), tag))
                if (doc->attribute(n, "name") == name) return n;
        return NodeId{0};
    };
    NodeId opener = named("opener");
    // Gives the first dialog something to return the focus to when it closes.
    doc->user_focus(opener);
    first.set(true);
    painted();
    NodeId one = doc->focused();
    EXPECT_EQ(doc->attribute(one, "name"), "one");  // the first field
    auto dialogs = [&] {
        std::vector<NodeId> out;
        for (NodeId n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "role") == "dialog") out.push_back(n);
        return out;
    };
    // Taken while one dialog is open, so the first match is the panel of "first".
    NodeId panel = dialogs().at(0);
    auto two = doc->find_all(panel, "input").at(1);
    doc->user_focus(two);
    // The second argument is the direction: false for Tab, true for Shift+Tab. A true answer means
    // that the focus was at the edge and has been wrapped.
    EXPECT_TRUE(doc->wrap_tab(panel, false));  // Tab past the last field comes back to the first
    EXPECT_EQ(doc->focused(), one);
    EXPECT_TRUE(doc->wrap_tab(panel, true));  // and Shift+Tab before the first goes to the last
    EXPECT_EQ(doc->focused(), two);
    // The same wrap through a real key event, which shows that the panel listens for Tab by
    // itself.
    doc->dispatch(two, "keydown", {.key = "Tab"});  // from the last field: wrapped by the panel
    EXPECT_EQ(doc->focused(), one);

    // The focus is on "one" at this point, so that is the place the second dialog has to give it
    // back to.
    second.set(true);  // a second dialog over the first: its own autofocus field wins
    painted();
    EXPECT_EQ(doc->attribute(doc->focused(), "name"), "two");
    // Both dialogs are open, but one Escape closes just the upper one. The focus returns at once,
    // with no frame in between, unlike taking it on opening.
    doc->dispatch(doc->window(), "keydown", {.key = "Escape"});
    EXPECT_EQ(escapes, (std::vector<std::string>{"second"}));
    EXPECT_EQ(doc->focused(), one);  // back where it was in the first dialog
    doc->dispatch(doc->window(), "keydown", {.key = "Escape"});
    EXPECT_EQ(escapes, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(doc->focused(), opener);
    EXPECT_TRUE(dialogs().empty());
}

// A dialog keeps its own layer unless an open one is as high or higher, and then takes the layer
// above the highest of them. Layers from session_expired up do not push it, and the result stops
// at session_expired - 1, so the block stays on top.
TEST(Layers, ADialogOpenedOverAnotherGoesAboveItButNeverIntoTheBlockingLayers) {
    struct Case {
        int own;
        std::vector<int> open;
        int expected;
    };
    const std::vector<Case> cases = {
        {layers::dialog, {}, layers::dialog},
        {layers::dialog, {layers::drawer}, layers::drawer + 1},          // supervisor over the line editor
        {layers::confirmation, {layers::drawer}, layers::confirmation},  // already above
        {layers::dialog, {layers::dialog, layers::drawer + 1}, layers::drawer + 2},
        {layers::dialog, {layers::session_expired}, layers::dialog},  // stays under the block
        {layers::session_expired, {layers::quick_add}, layers::session_expired},
        {layers::dialog, {layers::session_expired - 1}, layers::session_expired - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layers::stacked_layer(c.own, c.open.data(), static_cast<int>(c.open.size())), c.expected)
            << "own " << c.own << " over " << c.open.size();
}

TEST_F(DomTest, AClosingDialogGivesTheFocusToWhatIsStillThereElseToTheFocusHome) {
    auto drawer = create_signal(false);
    auto over = create_signal(false);
    auto opener_shown = create_signal(true);
    auto root = mount([&] {
        ElementRef home;
        // Names the element that gets the focus when a closing dialog has nowhere else to give it.
        // The ref is still empty here and is filled when the input is built.
        focus_home(home);
        return div(input(ref(home), attr("name", "home")),
                   show([opener_shown] { return opener_shown.get(); },
                        [] { return button(attr("name", "opener")); }),
                   show([drawer] { return drawer.get(); },
                        [] {
                            return modal({layers::drawer, "", "", "drawer", {}},
                                         [] { return div(button(attr("name", "save"))); });
                        }),
                   show([over] { return over.get(); },
                        [] {
                            return modal({layers::dialog, "", "", "over", {}},
                                         [] { return div(button(attr("name", "ok"))); });
                        }));
    });
    auto named = [&](const char* name) {
        for (const char* tag : {"input", "button"})
            for (NodeId n : doc->find_all(doc->body(), tag))
                if (doc->attribute(n, "name") == name) return n;
        return NodeId{0};
    };
    // The label sits on the dialog panel and the z-index on its parent, hence the step up. An
    // unknown label gives an empty optional, which equals neither expected style.
    auto z_of = [&](const char* label) {
        for (NodeId n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "aria-label") == label) return doc->attribute(doc->parent_of(n), "style");
        return std::optional<std::string>();
    };

    doc->user_focus(named("opener"));
    drawer.set(true);
    painted();
    // Opened with the focus on "save" in the drawer. The drawer is at 50, so this dialog goes to
    // 51, although its own layer would be lower.
    over.set(true);  // opened from the drawer: above it, and it holds the focus
    painted();
    EXPECT_EQ(z_of("drawer"), "z-index: 50;");
    EXPECT_EQ(z_of("over"), "z-index: 51;");
    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(doc->focused(), named("ok"));

    over.set(false);  // back where it came from in the drawer
    EXPECT_EQ(doc->focused(), named("save"));

    over.set(true);
    painted();
    // The older dialog closes under the newer one, so giving the focus back to the opener now
    // would take it out of a dialog that is still open.
    drawer.set(false);  // the drawer goes first: the newer dialog keeps the focus
    EXPECT_EQ(doc->focused(), named("ok"));
    over.set(false);  // it came from the drawer, which is gone, and no dialog is left: the home
    EXPECT_EQ(doc->focused(), named("home"));

    doc->user_focus(named("opener"));
    drawer.set(true);
    // The element to return to disappears while the drawer is open. No frame has come since the
    // drawer opened, so this also covers a close before the first paint.
    opener_shown.set(false);
    drawer.set(false);  // the opener is gone: the home
    EXPECT_EQ(doc->focused(), named("home"));
    EXPECT_FALSE(dialog_open());
    root.dispose();
}

// Choosing the first focus reads the layout, so it waits for the dialog's first frame; a
// dialog closed before that frame takes nothing.
TEST_F(DomTest, ADialogTakesTheFocusInTheFrameItIsPaintedInAndNotOnceClosed) {
    auto open = create_signal(false);
    auto root = mount([&] {
        return div(button(attr("name", "opener")),
                   show([open] { return open.get(); },
                        [] {
                            return modal({layers::dialog, "", "", "d", {}},
                                         [] { return div(button(attr("name", "ok"))); });
                        }));
    });
    NodeId opener = doc->find_all(doc->body(), "button").at(0);
    doc->user_focus(opener);
    open.set(true);
    // The dialog is in the document already, but its frame has not come, so the focus has not
    // moved yet.
    EXPECT_EQ(doc->focused(), opener);
    painted();
    EXPECT_EQ(doc->attribute(doc->focused(), "name"), "ok");
    open.set(false);
    EXPECT_EQ(doc->focused(), opener);

    open.set(true);
    // Closed again before its frame. The frame that follows must not move the focus into a dialog
    // that is gone.
    open.set(false);
    painted();
    EXPECT_EQ(doc->focused(), opener);
    root.dispose();
}

TEST_F(DomTest, AFocusAskedForWhileADialogIsOpenComesWhenTheLastOneCloses) {
    auto open = create_signal(false);
    ElementRef field;
    auto root = mount([&] {
        return div(input(ref(field), attr("name", "field")), button(attr("name", "opener")),
                   show([open] { return open.get(); },
                        [] {
                            return modal({layers::dialog, "", "", "d", {}},
                                         [] { return div(button(attr("name", "ok"))); });
                        }));
    });
    NodeId opener = doc->find_all(doc->body(), "button").at(0);
    doc->user_focus(opener);
    focus_when_free(field);  // no dialog: at once
    EXPECT_EQ(doc->focused(), doc->find_all(doc->body(), "input").at(0));
    // Puts the focus back on the opener so that two places compete at the close: the opener to
    // return to, and the field asked for meanwhile.
    doc->user_focus(opener);
    open.set(true);
    painted();
    // The request is kept and not dropped: it takes nothing from the open dialog, and at the close
    // it goes before the usual return to the opener.
    focus_when_free(field);  // the dialog keeps it
    EXPECT_EQ(doc->attribute(doc->focused(), "name"), "ok");
    open.set(false);  // and the field, not the opener, takes it at the close
    EXPECT_EQ(doc->focused(), doc->find_all(doc->body(), "input").at(0));
    root.dispose();
}

TEST_F(DomTest, AHandlerThatRemovesItsOwnRowKeepsItsOwnerUntilItReturns) {
    auto items = create_signal(std::vector<Item>{{1, "a"}, {2, "b"}});
    std::weak_ptr<Owner> row_owner;
    std::vector<bool> alive_after_removal;
    auto root = mount([&] {
        return ul(for_each([items] { return items.get(); }, [](const Item& i) { return i.id; },
                           [&, items](const Item& i) {
                               // The handler holds its owner weakly. A strong pointer in the
                               // closure would keep the owner alive by itself, and the test would
                               // then prove nothing.
                               std::weak_ptr<Owner> mine = current_owner()->weak_from_this();
                               if (i.id == 1) row_owner = mine;
                               return li(button(on("click", [&, items, mine] {
                                   // Removes the row while its own click handler is running. The
                                   // owner has to last until the handler returns, since the
                                   // on_cleanup below still registers on it.
                                   items.set({{2, "b"}});  // this row goes away
                                   alive_after_removal.push_back(!mine.expired());
                                   on_cleanup([] {});  // still a live owner to register on
                               })));
                           }));
    });
    ASSERT_FALSE(row_owner.expired());
    doc->dispatch(doc->find_all(doc->body(), "button").at(0), "click");
    EXPECT_EQ(alive_after_removal, (std::vector<bool>{true}));
    // The owner was kept just for the length of the call: it is gone once dispatch has returned,
    // so the delay does not turn into a leak.
    EXPECT_TRUE(row_owner.expired());
    EXPECT_EQ(doc->find_all(doc->body(), "button").size(), 1u);
    root.dispose();
}

}  // namespace dom_test

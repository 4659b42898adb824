// The cash dialogs' searchable field: focus or typing opens the list, the typed text lands
// in the query before the caller hears of it, "Buscando…" and "Sin coincidencias" stand in
// for the rows, and choosing is left to the caller.
#include "ui/components/pos/searchable_list.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace searchable_list_test {

using namespace toolkit::dom;
using namespace toolkit::reactive;
using namespace quillmark_ui::ui::components::pos::searchable_list;

namespace {

// Hosts the field over an in-memory page. The test plays the caller: it owns the signals, supplies
// the rows and records what it is told.
class SearchableListTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_shared<MemoryDom>();
        set_backend(doc);
    }
    // The tree is disposed of before the backend is removed, and the stale count is read in
    // between so that it includes the disposal.
    void TearDown() override {
        root.dispose();
        EXPECT_EQ(doc->stale_uses(), 0u);
        set_backend(nullptr);
    }

    // mount_list: the field over `names`, filtered by prefix; a choice is recorded.
    void mount_list(std::vector<std::string> names) {
        root = mount([this, names] {
            // The signals are created inside the mount and replace the initial ones held by the
            // members. A test must therefore call mount_list before it reads or sets query, open
            // or busy.
            query = create_signal(std::string());
            open = create_signal(false);
            busy = create_signal(false);
            // The callbacks hold copies of the signal handles, which refer to the same state as
            // the members: setting open from a test moves the list itself.
            auto q = query;
            auto o = open;
            return SearchableList({"Buscar…", q, o,
                                   [this](const std::string& text) {
                                       // The field has already taken the text and opened.
                                       heard.push_back(text +
                                                       (query.get_untracked() == text ? "" : " (early)"));
                                   },
                                   [b = busy] { return b.get(); },
                                   [this, q, o, names] {
                                       // Built from q.get(), a tracked read, so the rows follow
                                       // the query. An empty query is a prefix of every name and
                                       // keeps them all; "T" keeps Transferencia and Tarjeta.
                                       std::vector<Node> rows;
                                       for (const auto& n : names)
                                           if (n.starts_with(q.get()))
                                               rows.push_back(list_entry(
                                                   [this, q, o, n] {
                                                       // The entry does the whole job of choosing: it
                                                       // records the name, writes it into the query and
                                                       // closes the list.
                                                       chosen = n;
                                                       q.set(n);
                                                       o.set(false);
                                                   },
                                                   n));
                                       return rows;
                                   }});
        });
    }
    NodeId field() const { return doc->find_all(doc->body(), "input").at(0); }
    // Returns the visible entries in page order, and an empty vector when the list is closed or
    // nothing matches.
    std::vector<std::string> options() const {
        std::vector<std::string> out;
        for (auto b : doc->find_all(doc->body(), "button"))
            if (doc->attribute(b, "role") == std::string("option")) out.push_back(doc->text_content(b));
        return out;
    }
    bool list_shown() const {
        for (auto d : doc->find_all(doc->body(), "div"))
            if (doc->attribute(d, "role") == std::string("listbox")) return true;
        return false;
    }
    // Sends the complete new content of the field, as an input event does; it does not append to
    // what was there.
    void type(const std::string& value) {
        EventData typed;
        typed.value = value;
        doc->dispatch(field(), "input", typed);
    }
    std::string text() const { return doc->text_content(doc->body()); }

    std::shared_ptr<MemoryDom> doc;
    Root root;
    Signal<std::string> query{std::string()};
    Signal<bool> open{false};
    Signal<bool> busy{false};
    // What the caller heard, in order. An entry ends in " (early)" if the query did not yet hold
    // the text when the callback ran.
    std::vector<std::string> heard;
    std::string chosen;
};

TEST_F(SearchableListTest, FocusOpensTheListAndTypingFiltersIt) {
    mount_list({"Efectivo", "Transferencia", "Tarjeta"});
    EXPECT_FALSE(list_shown());
    EXPECT_EQ(doc->attribute(field(), "placeholder"), std::string("Buscar…"));

    doc->dispatch(field(), "focus");
    EXPECT_EQ(options(), (std::vector<std::string>{"Efectivo", "Transferencia", "Tarjeta"}));

    // Closes the list again so that the next check shows typing alone reopens it, without a new
    // focus event.
    open.set(false);
    type("T");
    EXPECT_TRUE(open.get_untracked());
    EXPECT_EQ(query.get_untracked(), "T");
    // Exactly one call, and no " (early)" mark: the query had been updated before the caller was
    // told.
    EXPECT_EQ(heard, (std::vector<std::string>{"T"}));
    EXPECT_EQ(options(), (std::vector<std::string>{"Transferencia", "Tarjeta"}));
}

TEST_F(SearchableListTest, StandInsForTheRows) {
    mount_list({"Efectivo"});
    doc->dispatch(field(), "focus");
    // No name starts with "Z", so the rows come back empty and the message takes their place.
    type("Z");
    EXPECT_TRUE(options().empty());
    EXPECT_NE(text().find("Sin coincidencias"), std::string::npos);

    busy.set(true);  // a search in flight wins over what the rows say
    EXPECT_NE(text().find("Buscando…"), std::string::npos);
    EXPECT_EQ(text().find("Sin coincidencias"), std::string::npos);
}

TEST_F(SearchableListTest, ChoosingIsTheCallers) {
    mount_list({"Efectivo", "Transferencia"});
    doc->dispatch(field(), "focus");
    doc->dispatch(doc->find_by_text(doc->body(), "button", "Transferencia"), "click");
    EXPECT_EQ(chosen, "Transferencia");
    EXPECT_FALSE(list_shown());
    // The field's value follows the query signal, so the text written by the entry shows up in the
    // input without the caller touching it.
    EXPECT_EQ(doc->property(field(), "value"), PropValue(std::string("Transferencia")));
}

TEST_F(SearchableListTest, EntriesAreText) {
    mount_list({"<b>Caja</b>"});
    doc->dispatch(field(), "focus");
    // The name comes back with its tags intact, so it was inserted as text and not parsed into
    // elements.
    EXPECT_EQ(options(), (std::vector<std::string>{"<b>Caja</b>"}));
    EXPECT_TRUE(doc->find_all(doc->body(), "b").empty());
}

}  // namespace

}  // namespace searchable_list_test

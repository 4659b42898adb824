// The scanner reader on the fake clock: a fast burst of keys ended by Enter or Tab is a scan
// wherever the focus is, and leaves every field as it was; keys typed by hand reach the page
// as before.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/async/event_loop.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace scanner_reader_test {

using namespace toolkit::dom;
using namespace toolkit::reactive;

namespace {

enum class Focus { Search, Money, Nothing, Button };

// Keys: each of `keys` comes `gap_ms` after the key before ('\n' is Enter, '\t' Tab).
struct Keys {
    // Milliseconds of fake time before each key of the part, its first key included, so a part's
    // first gap also separates it from the part before.
    int gap_ms;
    std::string keys;
};

// One row of the table test: a starting field value, the keys sent, and what the reader and the
// page must each have seen afterwards.
struct Case {
    const char* name;
    Focus focus;
    const char* before;  // the focused field's value before the first key
    std::vector<Keys> typing;
    // Codes the reader must report, in order and without the ending Enter or Tab; empty when the
    // keys count as typing.
    std::vector<std::string> scans;
    const char* after;      // the focused field's value (and its cell) after the last key
    int keys_ending_burst;  // Enter and Tab keydowns that reached the page
};

class ScannerReaderTest : public ::testing::Test {
protected:
    // The backend must be set before a page is mounted. Time moves when type() advances the manual
    // loop, so gaps between keys are exact however slow the machine is.
    void SetUp() override {
        doc = std::make_shared<MemoryDom>();
        set_backend(doc);
        loop = std::make_shared<toolkit::async::ManualLoop>();
        toolkit::async::set_event_loop(loop);
    }
    // The page goes first, while its backend and loop are still installed; then both globals are
    // cleared so that nothing leaks into the next test.
    void TearDown() override {
        root.dispose();
        set_backend(nullptr);
        toolkit::async::set_event_loop(nullptr);
    }
    void mount_page() {
        root = mount([this] {
            read_scans([this](std::string code) { scans.push_back(std::move(code)); });
            // Counts the Enter and Tab keydowns that get as far as a window listener. One
            // swallowed by the reader leaves the count alone, which is how the table tells a scan
            // from typing.
            on_window("keydown", [this](Event& e) {
                if (is_key(e, keys::enter) || is_key(e, keys::tab)) ++page_ends;
            });
            return div(input(attr("type", "text"), attr("name", "search"), bind_value(search)),
                       input(attr("type", "text"), attr("inputmode", "decimal"), attr("name", "money"),
                             bind_value(money)),
                       button(on("click", [this] { ++clicks; }), "Confirmar"));
        });
    }
    // Finds an input by its name attribute, or gives 0 when no input has that name.
    NodeId field(const char* name) const {
        for (NodeId n : doc->find_all(doc->body(), "input"))
            if (doc->attribute(n, "name") == name) return n;
        return 0;
    }
    void type(const std::vector<Keys>& typing) {
        for (const auto& part : typing)
            for (char c : part.keys) {
                // The clock moves before the key is pressed, so the gap lies between the previous
                // key and this one.
                loop->advance(std::chrono::milliseconds(part.gap_ms));
                doc->press(c == '\n' ? "Enter" : c == '\t' ? "Tab" : std::string(1, c));
            }
    }

    std::shared_ptr<MemoryDom> doc;
    std::shared_ptr<toolkit::async::ManualLoop> loop;
    Root root;
    // The cells behind the two inputs. They belong to the fixture and not to the page, so their
    // values outlive a page that is torn down and mounted again.
    Signal<std::string> search{std::string()};
    Signal<std::string> money{std::string()};
    std::vector<std::string> scans;
    int page_ends = 0;
    int clicks = 0;
};

const char* const code = "7702090000030";

}  // namespace

TEST_F(ScannerReaderTest, BurstsAreScansAndHandTypingReachesThePage) {
    const std::string burst = std::string(code) + "\n";
    // The rows mark the border between scan and typing. One 90 ms pause inside a 5 ms burst still
    // gives a scan, while "2000" at 70 ms a key does not. After "9", a 300 ms pause and "7", the
    // fast keys "702090000030" complete the code 7702090000030: the slow "7" belongs to the scan
    // and is taken back out of the field, while "9" stays.
    const Case cases[] = {
        {"a burst into the search field", Focus::Search, "", {{5, burst}}, {code}, "", 0},
        {"a burst into a money field", Focus::Money, "2000", {{5, burst}}, {code}, "2000", 0},
        {"a burst with no field focused", Focus::Nothing, "", {{5, burst}}, {code}, "", 0},
        {"a burst ended by Tab", Focus::Money, "2000", {{5, std::string(code) + "\t"}}, {code}, "2000", 0},
        {"a burst over an unknown code left in the field",
         Focus::Search,
         "99999999999",
         {{5, burst}},
         {code},
         "99999999999",
         0},
        {"hand typing", Focus::Search, "", {{120, "7701\n"}}, {}, "7701", 1},
        {"Enter alone", Focus::Search, "7701", {{5, "\n"}}, {}, "7701", 1},
        {"a burst without Enter", Focus::Search, "", {{5, code}}, {}, code, 0},
        {"a burst with one key held back by a busy page",
         Focus::Search,
         "",
         {{5, "7702090"}, {90, "0"}, {5, "00030\n"}},
         {code},
         "",
         0},
        {"keys typed fast by hand", Focus::Money, "", {{70, "2000\n"}}, {}, "2000", 1},
        {"a burst whose Enter comes late", Focus::Money, "", {{5, code}, {400, "\n"}}, {}, code, 1},
        {"too few keys", Focus::Money, "", {{5, "12\n"}}, {}, "12", 1},
        {"a burst after a slow hand-typed key",
         Focus::Search,
         "",
         {{300, "9"}, {300, "7"}, {5, "702090000030\n"}},
         {code},
         "9",
         0},
        {"two bursts one after the other",
         Focus::Search,
         "",
         {{5, burst}, {300, "7"}, {5, "702090000016\n"}},
         {code, "7702090000016"},
         "",
         0},
    };
    for (const auto& c : cases) {
        // Each row gets a new document and loop, replacing the ones googletest's own SetUp call
        // made before the test body.
        SetUp();
        mount_page();
        // SetUp does not reset these two, so results of the row before would otherwise be counted
        // again.
        scans.clear();
        page_ends = 0;
        // A copy of a signal shares its cell, so setting it here drives the bound input. With no
        // focus the search field is watched, to show that keys do not land there.
        Signal<std::string> cell = c.focus == Focus::Money ? money : search;
        NodeId target = field(c.focus == Focus::Money ? "money" : "search");
        // Set after mounting so that the binding carries the value into the field; it also
        // overwrites what the previous row left in the shared cell.
        cell.set(std::string(c.before));
        if (c.focus == Focus::Search || c.focus == Focus::Money) doc->user_focus(target);

        type(c.typing);

        EXPECT_EQ(scans, c.scans) << c.name;
        EXPECT_EQ(doc->value(target), c.after) << c.name;
        EXPECT_EQ(cell.get_untracked(), c.after) << c.name << ": the binding saw it";
        EXPECT_EQ(page_ends, c.keys_ending_burst) << c.name;
        TearDown();
    }
}

// Enter on a focused button normally clicks it. The Enter that ends the burst is consumed, so
// clicks stays 0; a lone Enter 200 ms later brings it to 1.
TEST_F(ScannerReaderTest, TheEnterEndingABurstPressesNoButton) {
    mount_page();
    doc->user_focus(doc->find_by_text(doc->body(), "button", "Confirmar"));
    type({{5, std::string(code) + "\n"}});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(scans, std::vector<std::string>{code});
    type({{200, "\n"}});  // by hand it still presses
    EXPECT_EQ(clicks, 1);
}

// Readers stack. The second one adds no listener and takes the first burst; once it is disposed,
// the next burst goes to the older reader. Disposing the last reader brings the listener count
// back to where it started.
TEST_F(ScannerReaderTest, OneListenerForThePageAndTheNewestReaderTakesTheScans) {
    const std::size_t before = doc->listener_count();
    std::vector<std::string> older;
    std::vector<std::string> newer;
    Root first = mount([&] {
        read_scans([&](std::string c) { older.push_back(c); });
        return div();
    });
    const std::size_t with_one = doc->listener_count();
    Root second = mount([&] {
        read_scans([&](std::string c) { newer.push_back(c); });
        return div();
    });
    EXPECT_EQ(doc->listener_count(), with_one);
    type({{5, std::string(code) + "\n"}});
    second.dispose();
    // The first key follows the previous Enter by just 5 ms, yet the scan holds one code, not two
    // joined together.
    type({{5, std::string(code) + "\n"}});
    EXPECT_EQ(newer, std::vector<std::string>{code});
    EXPECT_EQ(older, std::vector<std::string>{code});
    first.dispose();
    EXPECT_EQ(doc->listener_count(), before);
}

}  // namespace scanner_reader_test

// Routing: whole-path matching in declaration order, the fallback, navigation through the
// history, and rebuilding a route's view when it becomes current.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "toolkit/router/router.hpp"
#include "toolkit/web/fake_page.hpp"

namespace router_test {

using namespace toolkit;
using namespace toolkit::dom;
using router::Route;

namespace {

// Exercises route matching on its own, then routing through a mounted view, with an in-memory DOM
// and a fake page standing in for the browser. The mounted tests install the backend and page
// before mounting, read the body's text after each navigation, and dispose the root before
// resetting both to null. The shared table lists /shift twice so that declaration order shows, and
// its first /shift entry counts builds through a reference, so the counter must outlive the table.
std::vector<Route> table(int& shift_builds) {
    return {
        {"/", [] { return span("login"); }},
        {"/shift",
         [&shift_builds] {
             ++shift_builds;
             return span("shift");
         }},
        {"/shift/sales", [] { return span("sales"); }},
        {"/shift", [] { return span("second shift"); }},
    };
}

}  // namespace

TEST(Router, MatchesWholePathsInDeclarationOrder) {
    int builds = 0;
    auto t = table(builds);
    struct Case {
        const char* path;
        std::optional<std::size_t> expected;
    };
    // /shift expects 1, not 3: the earlier of two equal entries wins. A trailing slash or a query
    // still matches, while a path one segment longer or one letter shorter gives no index.
    const Case cases[] = {
        {"/", 0},       {"/shift", 1},     {"/shift/sales", 2},
        {"/shift/", 1}, {"/shift?x=1", 1}, {"/shift/sales/x", {}},
        {"/shif", {}},  {"/pos", {}},      {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(router::match_route(t, c.path), c.expected) << c.path;
}

TEST(Router, NavigationRebuildsTheViewOnlyWhenTheRouteChanges) {
    auto doc = std::make_shared<MemoryDom>();
    set_backend(doc);
    auto page = std::make_shared<web::FakePage>();
    page->pathname = "/shift";
    web::set_page(page);
    router::attach_to_page();

    int shift_builds = 0;
    auto root =
        mount([&] { return div(router::routes(table(shift_builds), [] { return span("No encontrado"); })); });
    EXPECT_EQ(doc->text_content(doc->body()), "shift");
    EXPECT_EQ(shift_builds, 1);

    router::navigate("/shift/");  // same route: kept
    EXPECT_EQ(shift_builds, 1);
    router::navigate("/nowhere", {.replace = true});
    EXPECT_EQ(doc->text_content(doc->body()), "No encontrado");
    // The fallback replaced the shift view, so coming back builds it again and the count goes from
    // 1 to 2.
    router::navigate("/shift");
    EXPECT_EQ(shift_builds, 2);

    // One entry per navigate call, including the one that kept its route; the starting pathname
    // adds none.
    ASSERT_EQ(page->history.size(), 3u);
    EXPECT_FALSE(page->history[0].replace);
    EXPECT_TRUE(page->history[1].replace);
    EXPECT_EQ(page->history[1].path, "/nowhere");

    page->go_back_to("/shift/sales");  // Back/Forward
    EXPECT_EQ(doc->text_content(doc->body()), "sales");

    root.dispose();
    set_backend(nullptr);
    web::set_page(nullptr);
}

TEST(Router, NavigateFromAnEffectOfTheCurrentPage) {
    auto doc = std::make_shared<MemoryDom>();
    set_backend(doc);
    auto page = std::make_shared<web::FakePage>();
    page->pathname = "/";
    web::set_page(page);
    router::attach_to_page();

    std::vector<Route> t = {
        {"/",
         [] {
             // Navigates while the login view is still the current one; the body must nevertheless
             // end up showing the shift view.
             reactive::create_effect([] { router::navigate("/shift"); });
             return span("login");
         }},
        {"/shift", [] { return span("shift"); }},
    };
    auto root = mount([&] { return router::routes(t, [] { return span("No encontrado"); }); });
    EXPECT_EQ(doc->text_content(doc->body()), "shift");
    EXPECT_EQ(page->pathname, "/shift");
    root.dispose();
    set_backend(nullptr);
    web::set_page(nullptr);
}

}  // namespace router_test

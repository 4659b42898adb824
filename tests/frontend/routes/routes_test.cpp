// The route table and App, with the pages and wrappers replaced by fakes defined here
// (the real ones are views built elsewhere): every path builds its row's nesting, unknown
// and longer paths show the fallback alone, and each navigation builds a new shell.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "routes.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "toolkit/router/router.hpp"
#include "toolkit/web/fake_page.hpp"

using namespace toolkit::dom;

namespace {
// Counts how often each fake is built, by name. It outlives a single test, so SetUp clears it
// before mounting App.
std::map<std::string, int> g_built;
// The wrapper counts itself first and then calls children(), so the inner views are built by the
// wrapper around them and end up inside its element.
Node fake_wrapper(const char* name, const Children& children) {
    ++g_built[name];
    return h("x-wrap", attr("name", name), children());
}
Node fake_page(const char* name) {
    ++g_built[name];
    return h("x-page", name);
}
}  // namespace

namespace quillmark_ui::ui::layouts {
// These fakes carry the exact namespaces, names and signatures that the route table calls, so the
// linker binds to them. Linking the real views as well would define the same functions twice.
Node AuthLayout(Children c) {
    return fake_wrapper("AuthLayout", c);
}
Node ShiftGuard(Children c) {
    return fake_wrapper("ShiftGuard", c);
}
Node PosShell(Children c) {
    return fake_wrapper("PosShell", c);
}
}  // namespace quillmark_ui::ui::layouts

namespace quillmark_ui::ui::pages {
Node UpdateGate(Children c) {
    return fake_wrapper("UpdateGate", c);
}
// Does not go through fake_page, so it is not counted. Tests recognise the fallback by its text.
Node NotFoundPage() {
    return h("x-page", "No encontrado");
}
// #name turns the function name into both the page's text and its counter key, so /pos is expected
// to show PosHomePage.
#define FAKE_PAGE(name)          \
    Node name() {                \
        return fake_page(#name); \
    }
FAKE_PAGE(LoginPage)
FAKE_PAGE(ShiftOpenPage)
FAKE_PAGE(PosHomePage)
FAKE_PAGE(ShiftReportPage)
FAKE_PAGE(ExpensesPage)
FAKE_PAGE(InventoryAdjustPage)
FAKE_PAGE(InventoryAdjustAdminPage)
FAKE_PAGE(ReceiptsPage)
FAKE_PAGE(ShiftSalesPage)
FAKE_PAGE(ShiftInvoicesPage)
FAKE_PAGE(ShiftHistoryPage)
FAKE_PAGE(ReturnsPage)
FAKE_PAGE(PendingPaymentsPage)
FAKE_PAGE(LayawaysPage)
FAKE_PAGE(PosOrdersPage)
#undef FAKE_PAGE
}  // namespace quillmark_ui::ui::pages

namespace {

class AppTest : public ::testing::Test {
protected:
    // The order matters: the backend and the page must be in place before the router attaches to
    // the page, and App is mounted last because mounting builds nodes through them.
    void SetUp() override {
        g_built.clear();
        doc = std::make_shared<MemoryDom>();
        set_backend(doc);
        page = std::make_shared<toolkit::web::FakePage>();
        toolkit::web::set_page(page);
        toolkit::router::attach_to_page();
        root = mount(quillmark_ui::routes::App);
    }
    // The root is disposed first, while the backend and page are still installed for any cleanup
    // that needs them.
    void TearDown() override {
        root.dispose();
        set_backend(nullptr);
        toolkit::web::set_page(nullptr);
    }
    std::shared_ptr<MemoryDom> doc;
    std::shared_ptr<toolkit::web::FakePage> page;
    toolkit::reactive::Root root;
};

// Must match the markup that inner_html produces character for character, attribute quotes
// included.
std::string wrap(const char* name, const std::string& inner) {
    return std::string("<x-wrap name=\"") + name + "\">" + inner + "</x-wrap>";
}
std::string pg(const char* name) {
    return std::string("<x-page>") + name + "</x-page>";
}
// For rows that have the shell but no guard: /shift and /shift/history.
std::string shell(const char* p) {
    return wrap("PosShell", pg(p));
}
// The guard sits inside the shell, not around it, so the shell is the outer element in the
// expected markup.
std::string guarded(const char* p) {
    return wrap("PosShell", wrap("ShiftGuard", pg(p)));
}

}  // namespace

// One mounted App walks through all rows in turn, so each row also proves that the previous page
// has been removed. Longer paths do not match a shorter row: /pos/extra and /shift/sales/x show
// the fallback without shell or guard.
TEST_F(AppTest, EveryPathBuildsItsRowsNesting) {
    struct Case {
        const char* path;
        std::string markup;
    };
    const Case cases[] = {
        {"/", wrap("AuthLayout", pg("LoginPage"))},
        {"/shift", shell("ShiftOpenPage")},
        {"/pos", guarded("PosHomePage")},
        {"/report", guarded("ShiftReportPage")},
        {"/expenses", guarded("ExpensesPage")},
        {"/inventory-adjust", guarded("InventoryAdjustPage")},
        {"/inventory-adjust-admin", guarded("InventoryAdjustAdminPage")},
        {"/receipts", guarded("ReceiptsPage")},
        {"/shift/sales", guarded("ShiftSalesPage")},
        {"/shift/invoices", guarded("ShiftInvoicesPage")},
        {"/shift/history", shell("ShiftHistoryPage")},
        {"/returns", guarded("ReturnsPage")},
        {"/pending-payments", guarded("PendingPaymentsPage")},
        {"/layaways", guarded("LayawaysPage")},
        {"/orders", guarded("PosOrdersPage")},
        {"/pos/extra", pg("No encontrado")},
        {"/nowhere", pg("No encontrado")},
        {"/shift/sales/x", pg("No encontrado")},
    };
    for (const auto& c : cases) {
        toolkit::router::navigate(c.path);
        // The gate is the outermost wrapper and so the first match. Its first child is the area
        // that holds the routed view.
        NodeId gate = doc->find_all(doc->body(), "x-wrap").at(0);
        ASSERT_EQ(doc->attribute(gate, "name"), "UpdateGate");
        NodeId area = doc->children(gate).at(0);
        EXPECT_EQ(doc->attribute(area, "class"),
                  "font-sans text-slate-800 h-[100dvh] w-screen overflow-hidden bg-slate-50");
        EXPECT_EQ(doc->inner_html(area), c.markup) << c.path;
    }
    EXPECT_EQ(g_built["UpdateGate"], 1);  // App and its gate are built once
}

// The second visit to /pos rebuilds the page as well, hence two PosHomePage. Exactly three shells
// for three navigations also shows that the route displayed at mount added none.
TEST_F(AppTest, EachNavigationBetweenRoutesBuildsANewShellAndGuard) {
    toolkit::router::navigate("/pos");
    toolkit::router::navigate("/report");
    toolkit::router::navigate("/pos");
    EXPECT_EQ(g_built["PosShell"], 3);
    EXPECT_EQ(g_built["ShiftGuard"], 3);
    EXPECT_EQ(g_built["PosHomePage"], 2);
}

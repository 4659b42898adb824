// payment commands: each change of the payment dialogs lands on the active tab only, and
// none changes a tab without one; closing "the dialog of a tab" leaves a dialog opened on
// another tab since; the drafts' two homes (the active tab, a list of the dialog's own)
// answer the same edits the same way.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/draft_commands.hpp"
#include "application/payment_commands.hpp"
#include "infrastructure/storage/parked_store.hpp"
#include "state/app_state.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace payment_commands_test {

using namespace quillmark_ui::state::tabs_state;
using quillmark_ui::application::draft_commands::DraftCommands;
using quillmark_ui::state::app_state::PosContext;
namespace cmd = quillmark_ui::application::payment_commands;
namespace drafts = quillmark_ui::application::draft_commands;
using quillmark_ui::domain::payment::PaymentMethodKind;

namespace {

// Drives the payment and draft commands through a PosContext over an in-memory store, then reads
// the stored tabs to see where each change landed. Tabs 1 and 2 are loaded with their payment
// dialogs open, tab 1 is active, and the clock is a minute past their stamps. A first table of
// commands runs with and without an active tab. A second table of draft edits runs on the active
// tab's list and on a separate signal, and both must end with the same drafts.
Uuid id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(text);
}

const DateTime t0 = DateTime::from_unix(1'700'000'000);

ParkedSale tab(int n) {
    ParkedSale t;
    t.id = id(n);
    t.label = "Venta " + std::to_string(n);
    t.created_at = t0;
    t.updated_at = t0;
    // Starts open so that closing can be seen; otherwise the check for a closed dialog would hold
    // before the command ran.
    t.payment_modal_open = true;
    return t;
}

// Draft n gets id(200 + n), the numbering that listed() turns back into n.
PaymentDraft draft(int n, PaymentMethodKind kind, int amount) {
    PaymentDraft d;
    d.id = id(200 + n);
    d.method_kind = kind;
    d.amount = Decimal(amount);
    return d;
}

class PaymentCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each call makes a new context, so drafts and flags from an earlier row are gone. The
        // clock lambda reads now when it is called.
        ctx = quillmark_ui::state::app_state::make_pos_context(
            std::make_shared<quillmark_ui::infrastructure::storage::parked_store::MemParkedStore>(),
            [this] { return now; });
        ctx.tabs.show_loaded({tab(1), tab(2)});
    }
    // Copies the tab without subscribing to it. The number must belong to a loaded tab, as the
    // result is dereferenced unchecked.
    ParkedSale stored(int n) const { return *ctx.tabs.find_untracked(id(n)); }
    toolkit::reactive::Root root;
    PosContext ctx;
    DateTime now = t0.plus_seconds(60);
};

struct Case {
    const char* command;
    // Returns nothing even where the command does; the outcome is judged by the stored tab alone.
    std::function<void(const PosContext&)> run;
    std::function<bool(const ParkedSale&)> done;  // on tab 1, the active one
};

std::vector<Case> cases() {
    return {
        {"choose_invoice_term",
         [](const PosContext& c) { (void)cmd::choose_invoice_term(c, id(30), std::string("30 días")); },
         [](const ParkedSale& t) {
             // The term's id and its text are checked together, as one command sets both.
             return t.cart.selected_invoice_term_id == id(30) &&
                    t.cart.selected_invoice_term_text == std::optional<std::string>("30 días");
         }},
        {"choose_cost_centre", [](const PosContext& c) { (void)cmd::choose_cost_centre(c, id(40)); },
         [](const ParkedSale& t) { return t.cart.selected_cost_center_id == id(40); }},
        {"defer_checkout", [](const PosContext& c) { cmd::defer_checkout(c, true); },
         [](const ParkedSale& t) { return t.checkout_deferred; }},
        {"close_payment_dialog", [](const PosContext& c) { cmd::close_payment_dialog(c); },
         [](const ParkedSale& t) { return !t.payment_modal_open; }},
        {"close_payment_dialog_of the active tab",
         [](const PosContext& c) { cmd::close_payment_dialog_of(c, id(1)); },
         [](const ParkedSale& t) { return !t.payment_modal_open; }},
        {"drafts add", [](const PosContext& c) { cmd::drafts(c).add(draft(1, PaymentMethodKind::Card, 5)); },
         [](const ParkedSale& t) {
             return t.payment_drafts.size() == 1 && t.payment_drafts[0].id == id(201);
         }},
    };
}

}  // namespace

TEST_F(PaymentCommandsTest, EachCommandChangesTheActiveTabAndStampsIt) {
    for (const auto& c : cases()) {
        // Resets the tabs for each row, because several rows close the same dialog and would
        // otherwise find it closed already.
        SetUp();
        c.run(ctx);
        EXPECT_TRUE(c.done(stored(1))) << c.command;
        EXPECT_EQ(stored(1).updated_at, now) << c.command;
        EXPECT_EQ(stored(2).updated_at, t0) << c.command;  // the other tab is left alone
    }
}

TEST_F(PaymentCommandsTest, WithoutAnActiveTabNoCommandChangesATab) {
    for (const auto& c : cases()) {
        SetUp();
        // With no tab active, the row that names tab 1 must leave it alone as well:
        // close_payment_dialog_of acts only when the named tab is the active one.
        ctx.tabs.activate(std::nullopt);
        c.run(ctx);
        EXPECT_EQ(stored(1).updated_at, t0) << c.command;
        EXPECT_EQ(stored(2).updated_at, t0) << c.command;
    }
}

TEST_F(PaymentCommandsTest, ClosingTheDialogOfATabNoLongerShownLeavesTheShownOne) {
    // Tab 2 is now the one shown, as if the user had moved on before the close for tab 1 arrived.
    ctx.tabs.activate(id(2));
    cmd::close_payment_dialog_of(ctx, id(1));
    EXPECT_TRUE(stored(1).payment_modal_open);
    EXPECT_TRUE(stored(2).payment_modal_open);
    // An empty id matches no tab, so it does not mean "whichever is active".
    cmd::close_payment_dialog_of(ctx, std::nullopt);
    EXPECT_TRUE(stored(2).payment_modal_open);
}

TEST_F(PaymentCommandsTest, ReceiptOpensInTheShellsDialog) {
    quillmark_ui::domain::invoice_snapshot::InvoiceSnapshot snapshot;
    cmd::open_receipt(ctx, snapshot);
    // The receipt is held by the context and not by a tab, so it is looked up there. A default
    // snapshot is enough, since only its presence is checked.
    EXPECT_TRUE(ctx.receipt.snapshot().get_untracked().has_value());
}

// The same edits on both homes; what each list holds after them, by id and amount.
struct DraftCase {
    const char* edits;
    std::function<void(const DraftCommands&)> run;
    // Order counts too, since the vectors are compared element by element.
    std::vector<std::pair<int, int>> expected;  // (draft number, amount)
};

std::vector<DraftCase> draft_cases() {
    return {
        {"add two",
         [](const DraftCommands& d) {
             d.add(draft(1, PaymentMethodKind::Cash, 10));
             d.add(draft(2, PaymentMethodKind::Card, 20));
         },
         {{1, 10}, {2, 20}}},
        {"update one",
         [](const DraftCommands& d) {
             d.add(draft(1, PaymentMethodKind::Cash, 10));
             d.add(draft(2, PaymentMethodKind::Card, 20));
             // The draft is found by id and changed in place by the callback: 20 becomes 25, while
             // draft 1 and the order stay.
             d.update(id(202), [](PaymentDraft& p) { p.amount = Decimal(25); });
         },
         {{1, 10}, {2, 25}}},
        {"update one no longer there",
         [](const DraftCommands& d) {
             d.add(draft(1, PaymentMethodKind::Cash, 10));
             // No draft has id(209), so the list must stay as it was, with no 99 in it and no
             // draft added.
             d.update(id(209), [](PaymentDraft& p) { p.amount = Decimal(99); });
         },
         {{1, 10}}},
        {"remove the first",
         [](const DraftCommands& d) {
             d.add(draft(1, PaymentMethodKind::Cash, 10));
             d.add(draft(2, PaymentMethodKind::Card, 20));
             d.remove(id(201));
         },
         {{2, 20}}},
        {"replace all",
         [](const DraftCommands& d) {
             d.add(draft(1, PaymentMethodKind::Cash, 10));
             // The new list takes the place of the old one, so draft 1 is gone and 3 and 4 keep
             // the order given.
             d.replace({draft(3, PaymentMethodKind::Cash, 30), draft(4, PaymentMethodKind::Card, 40)});
         },
         {{3, 30}, {4, 40}}},
    };
}

// Turns drafts into number and amount pairs that compare and print easily. Draft numbers must lie
// between 1 and 9 to be listed, and amounts must be whole numbers that fit an int: id(202) with 25
// becomes {2, 25}.
std::vector<std::pair<int, int>> listed(const std::vector<PaymentDraft>& all) {
    std::vector<std::pair<int, int>> out;
    for (const auto& d : all)
        for (int n = 1; n < 10; ++n)
            if (d.id == id(200 + n)) out.emplace_back(n, static_cast<int>(*d.amount.to_i64()));
    return out;
}

TEST_F(PaymentCommandsTest, BothHomesOfTheDraftsAnswerTheSameEdits) {
    for (const auto& c : draft_cases()) {
        SetUp();
        // Taken after SetUp, because SetUp replaces the context that these commands work on.
        auto on_tab = cmd::drafts(ctx);
        c.run(on_tab);
        EXPECT_EQ(listed(on_tab.list_untracked()), c.expected) << c.edits << " (tab)";
        // Reads the tab itself as well, which shows that the edits reached the stored sale and not
        // just the command object's view of it.
        EXPECT_EQ(listed(stored(1).payment_drafts), c.expected) << c.edits << " (stored tab)";

        // Starts empty like the tab's list, so both homes run the row from the same state.
        auto own = toolkit::reactive::Signal<std::vector<PaymentDraft>>(std::vector<PaymentDraft>{});
        auto in_dialog = drafts::own_drafts(own);
        c.run(in_dialog);
        EXPECT_EQ(listed(own.get_untracked()), c.expected) << c.edits << " (own)";
        EXPECT_EQ(stored(2).payment_drafts.size(), 0u) << c.edits;  // no tab is touched by its own list
    }
}

}  // namespace payment_commands_test

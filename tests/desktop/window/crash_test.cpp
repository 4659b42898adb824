// The program killed (SIGKILL) at the moments of a checkout and of an upload where a sale
// is most at risk, then started again on the same data folders with the shop answering:
// every sale the cashier saw charged or queued ends in the outbox and on the shop exactly
// once, nothing stays "syncing" after the start, and the outbox ends synced. Across every
// kill the pairing, the session snapshot, the device id and the open carts come back as they
// were, so the cashier signs in again but never needs the register's token.
//
// Here each kill moment of kill_moments.hpp runs once; kill_campaign runs them many times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "kill_moments.hpp"
#include "till.hpp"

namespace {

using namespace desktop_test;

// A till on the sale screen, in a shift, on a fresh data folder.
class Crash : public ::testing::Test {
protected:
    void SetUp() override {
        till_ = std::make_unique<Till>("crash", launch_);
        ASSERT_EQ(till_->to_sale_screen(), "");
    }

    Till& till() { return *till_; }

    // restart: kills the program, sets the shop back to answering and starts the program
    // again; what the page had stored and the parked carts come back unchanged.
    void restart() {
        const Entries before = till().page_storage();
        const auto carts = till().kept_carts();
        ASSERT_TRUE(before.contains(pairing_key) && before.contains(snapshot_key) &&
                    before.contains(device_key));
        const Restart after = till().kill_and_restart();
        ASSERT_EQ(after.error, "");
        for (const char* key : {pairing_key, snapshot_key, device_key}) {
            EXPECT_EQ(after.kept.at(key), before.at(key)) << key;
            EXPECT_EQ(after.page.at(key), before.at(key)) << key;
        }
        EXPECT_EQ(after.carts, carts);
    }
    void back_on_sale_screen() {
        ASSERT_TRUE(till().back_to_sale_screen())
            << (till().lost_pairing() ? "the pairing was lost" : till().text_of_page());
    }

    bool outbox_is(const std::string& count, const std::string& status) {
        for (int i = 0; i < 200; ++i) {
            if (till().query("SELECT COUNT(*) FROM offline_sale WHERE status='" + status + "'") == count &&
                till().query("SELECT COUNT(*) FROM offline_sale") == count)
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    // uploaded_once: every sale of the outbox is synced and held once by the shop, which
    // holds no other.
    void expect_uploaded_once(std::size_t sales) {
        ASSERT_TRUE(outbox_is(std::to_string(sales), "synced"))
            << till()
                   .query(
                       "SELECT group_concat(status || ' ' || attempts || ' ' || ifnull(last_error, ''), "
                       "'; ') FROM offline_sale")
                   .value_or("");
        auto held = till().shop_sales();
        EXPECT_EQ(held.size(), sales) << held.dump();
        for (std::size_t i = 0; i < sales; ++i) {
            auto id = till().query("SELECT local_id FROM offline_sale ORDER BY created_at LIMIT 1 OFFSET " +
                                   std::to_string(i));
            ASSERT_TRUE(id);
            EXPECT_TRUE(held.contains(*id)) << *id;
        }
    }
    // no_lock_survived: the sale locked before the kill is not "syncing" under that lock now.
    void expect_no_lock_survived(const std::string& local_id, const std::string& locked_at) {
        EXPECT_EQ(till().query("SELECT COUNT(*) FROM offline_sale WHERE local_id='" + local_id +
                               "' AND status='syncing' AND last_attempt_at='" + locked_at + "'"),
                  "0");
    }
    std::size_t posts_of(const std::string& local_id) {
        auto ids = till().checkout_posts();
        return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), local_id));
    }
    bool shop_holds(const std::string& local_id) {
        for (int i = 0; i < 200; ++i) {
            if (till().shop_sales().contains(local_id)) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    bool posted(std::size_t count) {
        for (int i = 0; i < 200; ++i) {
            if (till().checkout_posts().size() >= count) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // cart_is_empty: the sale screen's charge button counts no line.
    bool cart_is_empty() { return till().shows("Cobrar $0 (0)", 50); }

    Launch launch_ = Launch::ByDriver;
    std::unique_ptr<Till> till_;
};

// The page's web process dies (a crash, the memory limit) while the program stays: the window
// loads the page again and the cashier is back where a restart brings him.
class WebProcessCrash : public Crash {
protected:
    WebProcessCrash() { launch_ = Launch::Attached; }
};

TEST_F(Crash, KilledWhileTheShopHangsOnTheCheckout) {
    // The cashier pressed confirm; the shop has not answered. The sale is already in the
    // outbox, held by the checkout, and its cart names it.
    till().control({{"checkout", "hang"}});
    ASSERT_TRUE(till().sell_one_cafe()) << till().text_of_page();
    ASSERT_TRUE(posted(1));
    EXPECT_TRUE(till().shows("Procesando…"));
    EXPECT_EQ(till().query("SELECT status FROM offline_sale"), "syncing");

    restart();
    back_on_sale_screen();
    // The restart queues the sale again and uploads it; its cart is not offered again.
    EXPECT_TRUE(cart_is_empty()) << "the sold cart came back";
    ASSERT_TRUE(till().retry_uploads()) << till().text_of_page();
    expect_uploaded_once(1);
}

// The case that charged twice: the shop stored the online sale but the program died before
// its answer arrived. The restart must neither offer the cart again nor post a new sale.
TEST_F(Crash, KilledAfterTheShopStoredTheOnlineSale) {
    till().control({{"checkout", "stored-hang"}});
    ASSERT_TRUE(till().sell_one_cafe()) << till().text_of_page();
    ASSERT_TRUE(posted(1));
    const auto id = till().query("SELECT local_id FROM offline_sale");
    ASSERT_TRUE(id);
    ASSERT_TRUE(shop_holds(*id));
    restart();
    back_on_sale_screen();
    EXPECT_TRUE(cart_is_empty()) << "the sold cart came back";
    ASSERT_TRUE(till().retry_uploads()) << till().text_of_page();
    expect_uploaded_once(1);  // the shop's 409 settles it
    for (const auto& posted_id : till().checkout_posts()) EXPECT_EQ(posted_id, *id);
}

TEST_F(Crash, KilledAfterQueueingAndInTheMiddleOfTheUpload) {
    // A sale queued while the shop is down (the immediate upload fails too), then the kill.
    till().control({{"checkout", "unavailable"}});
    ASSERT_TRUE(till().sell_one_cafe()) << till().text_of_page();
    ASSERT_TRUE(till().shows(queued_notice)) << till().text_of_page();
    ASSERT_TRUE(posted(2));
    ASSERT_TRUE(outbox_is("1", "pending"));
    const auto first = till().query("SELECT local_id FROM offline_sale");
    ASSERT_TRUE(first);
    restart();
    back_on_sale_screen();
    EXPECT_EQ(till().query("SELECT COUNT(*) FROM offline_sale WHERE local_id='" + *first + "'"), "1");
    EXPECT_TRUE(cart_is_empty()) << "the queued sale's cart came back";

    // A second sale queued, its upload hanging at the shop: "syncing" at the kill.
    till().control({{"checkoutQueue", {"unavailable", "hang"}}});
    ASSERT_TRUE(till().sell_one_cafe()) << till().text_of_page();
    ASSERT_TRUE(till().shows(queued_notice)) << till().text_of_page();
    auto second = std::optional<std::string>();
    for (int i = 0; i < 200 && !second; ++i) {
        second = till().query("SELECT local_id FROM offline_sale WHERE status='syncing'");
        if (!second) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(second) << till().query("SELECT group_concat(status, ',') FROM offline_sale").value_or("");
    const auto locked_at =
        till().query("SELECT last_attempt_at FROM offline_sale WHERE local_id='" + *second + "'");
    ASSERT_TRUE(locked_at);
    restart();
    expect_no_lock_survived(*second, *locked_at);
    back_on_sale_screen();
    EXPECT_TRUE(cart_is_empty()) << "the cart of the sale being uploaded came back";

    ASSERT_TRUE(till().retry_uploads()) << till().text_of_page();
    expect_uploaded_once(2);
    EXPECT_TRUE(till().shows("Sincronizado"));
}

TEST_F(Crash, KilledAfterTheShopStoredTheUploadBeforeTheProgramRecordedIt) {
    till().control({{"checkoutQueue", {"unavailable", "stored-hang"}}});
    ASSERT_TRUE(till().sell_one_cafe()) << till().text_of_page();
    ASSERT_TRUE(till().shows(queued_notice)) << till().text_of_page();
    const auto id = till().query("SELECT local_id FROM offline_sale");
    ASSERT_TRUE(id);
    ASSERT_TRUE(shop_holds(*id));
    EXPECT_EQ(till().query("SELECT status FROM offline_sale"), "syncing");
    restart();
    back_on_sale_screen();

    // The upload again: the shop answers that it has the sale (409) and keeps it once.
    ASSERT_TRUE(till().retry_uploads()) << till().text_of_page();
    expect_uploaded_once(1);
    EXPECT_GE(posts_of(*id), 3u);
}

// A second program on the running till's data (pos-invoke, to look at a problem) is refused
// before its start-up could put the sale being uploaded back to "pending".
TEST_F(Crash, PosInvokeOnTheRunningTillsDataIsRefused) {
    till().control({{"checkout", "hang"}});
    ASSERT_TRUE(till().sell_one_cafe()) << till().text_of_page();
    ASSERT_TRUE(posted(1));
    ASSERT_EQ(till().query("SELECT status FROM offline_sale"), "syncing");
    const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "pos-invoke";
    const fs::path out = till().data_home() / "pos-invoke.out";
    const int status = std::system((tool.string() + " pos_diagnose > '" + out.string() + "' 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4) << read_all(out);
    EXPECT_NE(read_all(out).find("en ejecución"), std::string::npos) << read_all(out);
    EXPECT_EQ(till().query("SELECT status FROM offline_sale"), "syncing");
}

TEST_F(Crash, KilledAtEachMomentOfTheCashiersDay) {
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    KillMoments moments(till(), random);
    for (const auto& moment : moments.all()) {
        const KillOutcome o = moment();
        SCOPED_TRACE(o.moment + " (seed " + std::to_string(seed) + ", killed after " +
                     std::to_string(o.delay_ms) + " ms)");
        ASSERT_EQ(o.failure, "");
        EXPECT_TRUE(o.losses.empty()) << ::testing::PrintToString(o.losses);
        for (const auto& note : o.notes) std::printf("[ note ] %s: %s\n", o.moment.c_str(), note.c_str());
    }
}

}  // namespace

TEST_F(WebProcessCrash, KilledWithACartOnTheSaleScreen) {
    ASSERT_TRUE(till().scan(cafe_barcode));
    ASSERT_TRUE(till().in_cart(cafe_name));
    ASSERT_EQ(till().kill_web_process(), "");
    back_on_sale_screen();
    EXPECT_TRUE(till().in_cart(cafe_name)) << till().text_of_page();
}

TEST_F(WebProcessCrash, KilledWithThePaymentDialogOpen) {
    ASSERT_TRUE(till().scan(cafe_barcode));
    ASSERT_TRUE(till().in_cart(cafe_name));
    ASSERT_TRUE(till().open_payment()) << till().text_of_page();
    ASSERT_EQ(till().kill_web_process(), "");
    back_on_sale_screen();
    ASSERT_TRUE(till().open_payment()) << till().text_of_page();
    ASSERT_TRUE(till().confirm_payment()) << till().text_of_page();
    ASSERT_TRUE(till().close_receipt()) << till().text_of_page();
    expect_uploaded_once(1);
}

// Right after "Confirmar cobro", the shop not answering yet or having stored the sale: the
// sale the ended page held for its post goes back to the queue before the page loads again,
// and is uploaded once; its cart is not offered again.
TEST_F(WebProcessCrash, KilledRightAfterConfirmingThePayment) {
    for (const char* shop : {"hang", "stored-hang"}) {
        SCOPED_TRACE(shop);
        const auto before = till().query("SELECT COUNT(*) FROM offline_sale").value_or("?");
        till().control({{"checkout", shop}});
        ASSERT_TRUE(till().sell_one_cafe()) << till().text_of_page();
        std::optional<std::string> id;
        for (int i = 0; i < 200 && !id; ++i) {
            id = till().query("SELECT local_id FROM offline_sale WHERE status='syncing'");
            if (!id) std::this_thread::sleep_for(100ms);
        }
        ASSERT_TRUE(id) << "the checkout never held its sale";
        const auto locked_at =
            till().query("SELECT last_attempt_at FROM offline_sale WHERE local_id='" + *id + "'");
        ASSERT_EQ(till().kill_web_process(), "");
        expect_no_lock_survived(*id, locked_at.value_or(""));
        back_on_sale_screen();
        EXPECT_TRUE(cart_is_empty()) << "the sold cart came back";
        ASSERT_TRUE(till().retry_uploads()) << till().text_of_page();
        expect_uploaded_once(std::stoul(before) + 1);
    }
}

// A page whose process ends again and again is not loaded in a loop: the third end within a
// minute leaves the window on its notice, whose "Reintentar" loads the page again.
TEST_F(WebProcessCrash, EndingAgainAndAgainAsksTheCashierInsteadOfReloading) {
    if (std::string(XDOTOOL_BIN).empty())
        GTEST_SKIP() << "xdotool is not installed: the notice's button cannot be pressed";
    ASSERT_TRUE(till().scan(cafe_barcode));
    ASSERT_TRUE(till().in_cart(cafe_name));
    // Each end as soon as the next process asked for the page, so all three fall in the
    // minute however slow the machine.
    for (int end = 1; end <= 3; ++end) {
        const std::size_t loads = till().page_loads();
        ASSERT_EQ(till().end_web_process(), "") << "end " << end;
        if (end == 3) break;
        for (int i = 0; i < 400 && till().page_loads() == loads; ++i) std::this_thread::sleep_for(50ms);
        ASSERT_GT(till().page_loads(), loads) << "the page was not loaded again after end " << end;
        for (int i = 0; i < 200 && till().web_process() <= 0; ++i) std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(wait_for_file(till().program_log(), "3 times within a minute; the window asks"))
        << log_tail(till().program_log());
    EXPECT_EQ(read_all(till().program_log()).find("at the cashier's request"), std::string::npos);
    // The line above is written as the window decides; Enter waits for the notice to be up.
    ASSERT_TRUE(wait_for_file(till().program_log(), "the window shows the notice to load the page again"));
    ASSERT_TRUE(press_in_window("Return"));
    ASSERT_TRUE(wait_for_file(till().program_log(), "the page is loaded again at the cashier's request"));
    ASSERT_EQ(till().reattach(), "");
    back_on_sale_screen();
    EXPECT_TRUE(till().in_cart(cafe_name)) << till().text_of_page();
}

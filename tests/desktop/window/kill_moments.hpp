// Kill moments of a cashier's day: each one brings the till to a known state, starts one
// step (pairing, signing in, a sale, an upload), kills the program (SIGKILL) a random time
// into it, starts it again and lists what the restart lost of what the cashier had been told
// was kept: the pairing, the session snapshot, the device id and the open carts. Every moment
// starts and ends on the sale screen, signed in, with an empty cart, so that they chain in
// any order (the crash test runs each once; kill_campaign many times).
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "till.hpp"

namespace desktop_test {

// KillOutcome: one kill; `failure` is a step of the test that did not reach its state (the
// run says nothing about losses then), `losses` what the program lost, `notes` the rest.
struct KillOutcome {
    std::string moment;
    int delay_ms = 0;
    std::vector<std::string> losses;
    std::vector<std::string> notes;
    std::string failure;
};

class KillMoments {
public:
    KillMoments(Till& till, std::mt19937& random) : till_(till), random_(random) {}

    // The moments, by name; each expects and leaves the sale screen with an empty cart.
    KillOutcome right_after_pairing() {
        return run("right after pairing", [this](KillOutcome& o) { pairing(o); });
    }
    KillOutcome during_sign_in() {
        return run("during sign-in", [this](KillOutcome& o) { sign_in(o); });
    }
    KillOutcome during_a_sale() {
        return run("during a sale", [this](KillOutcome& o) { sale(o); });
    }
    KillOutcome during_an_upload() {
        return run("during an upload", [this](KillOutcome& o) { upload(o); });
    }

    std::vector<std::function<KillOutcome()>> all() {
        return {[this] { return right_after_pairing(); }, [this] { return during_sign_in(); },
                [this] { return during_a_sale(); }, [this] { return during_an_upload(); }};
    }

private:
    using Step = std::function<void(KillOutcome&)>;

    KillOutcome run(const char* moment, const Step& step) {
        KillOutcome outcome;
        outcome.moment = moment;
        step(outcome);
        return outcome;
    }

    int pause(int max_ms) {
        const int ms = std::uniform_int_distribution<int>(0, max_ms)(random_);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return ms;
    }

    // restart: the kill, `delay` into the step, and the start after it; false (with the
    // failure set) when the program did not come back.
    bool restart(KillOutcome& o, int max_delay_ms) {
        o.delay_ms = pause(max_delay_ms);
        after_ = till_.kill_and_restart();
        if (!after_.error.empty()) o.failure = "restart: " + after_.error;
        return after_.error.empty();
    }

    // kept: a key stored before the step must come back unchanged, in the program's copy and
    // in the page.
    void expect_kept(KillOutcome& o, const Entries& before, const char* key) {
        auto was = before.find(key);
        if (was == before.end()) return;
        auto kept = after_.kept.find(key);
        auto page = after_.page.find(key);
        if (kept == after_.kept.end() || kept->second != was->second)
            o.losses.push_back(std::string(key) + ": the program's copy lost or changed it");
        if (page == after_.page.end() || page->second != was->second)
            o.losses.push_back(std::string(key) + ": the page started without it, or with another value");
    }
    // restored: whatever the copy held, the page started with exactly that.
    void expect_restored(KillOutcome& o, const char* key) {
        auto kept = after_.kept.find(key);
        auto page = after_.page.find(key);
        const bool in_kept = kept != after_.kept.end(), in_page = page != after_.page.end();
        if (in_kept != in_page || (in_kept && kept->second != page->second))
            o.losses.push_back(std::string(key) + ": the page did not start with the program's copy");
    }
    void expect_all_kept(KillOutcome& o, const Entries& before) {
        for (const char* key : {pairing_key, snapshot_key, device_key}) {
            expect_kept(o, before, key);
            expect_restored(o, key);
        }
    }
    // back: to the sale screen, signing in again; the pairing page there is a loss.
    bool back(KillOutcome& o) {
        if (till_.back_to_sale_screen()) return true;
        if (till_.lost_pairing())
            o.losses.push_back("the pairing page came back: the cashier would need the register's token");
        else
            o.failure = "back to the sale screen: " + till_.text_of_page();
        return false;
    }
    bool cart_is_empty() { return till_.shows("Cobrar $0 (0)", 50); }

    // to_sign_in: "Salir sin cerrar", a full load of the sign-in page, pointed at the shop again.
    bool to_sign_in(KillOutcome& o) {
        if (!till_.click("//button[normalize-space()='Salir sin cerrar']") ||
            !till_.page().wait_for("return location.pathname === '/' && !window.__POS_BFF_BASE__ && "
                                   "!!document.querySelector('input[autocomplete=\"username\"]');")) {
            o.failure = "to the sign-in page: " + till_.text_of_page();
            return false;
        }
        till_.point_at_shop();
        return true;
    }

    void pairing(KillOutcome& o) {
        if (!to_sign_in(o)) return;
        // "Cambiar terminal" asks first (window.confirm); the cashier says yes.
        (void)till_.click("//button[normalize-space()='Cambiar terminal']");
        if (!till_.page().accept_alert() ||
            !till_.page().wait_find("//button[normalize-space()='Emparejar']")) {
            o.failure = "unpairing: " + till_.text_of_page();
            return;
        }
        till_.fill("//input[@maxlength='12']", "CAJADEMO0001");
        till_.click("//button[normalize-space()='Emparejar']");
        if (!till_.shows("Terminal emparejada")) {
            o.failure = "pairing: " + till_.text_of_page();
            return;
        }
        // The page says it is paired: from here the pairing counts as kept.
        const Entries before = till_.page_storage();
        if (!before.contains(pairing_key)) o.losses.push_back("the page showed a pairing it had not stored");
        if (!restart(o, 100)) return;
        expect_all_kept(o, before);
        if (back(o) && !cart_is_empty()) o.notes.push_back("the cart was not empty after the pairing");
    }

    void sign_in(KillOutcome& o) {
        if (!to_sign_in(o)) return;
        const Entries before = till_.page_storage();
        till_.fill("//input[@autocomplete='username']", "cajero");
        till_.fill("//input[@autocomplete='current-password']", "cajero123");
        till_.click("//button[@type='submit']");
        if (!restart(o, 1500)) return;
        // The sign-in writes the snapshot: the old one or the new one, never none.
        Entries unchanged = before;
        unchanged.erase(snapshot_key);
        expect_all_kept(o, unchanged);
        if (before.contains(snapshot_key) && !after_.page.contains(snapshot_key))
            o.losses.push_back(std::string(snapshot_key) + ": signing in lost the stored snapshot");
        if (auto page = after_.page.find(snapshot_key); page != after_.page.end()) {
            auto identity = json::parse(page->second, nullptr, false);
            if (!identity.is_object() || !identity.contains("userId"))
                o.losses.push_back(std::string(snapshot_key) + ": not a whole identity: " + page->second);
        }
        back(o);
    }

    void sale(KillOutcome& o) {
        if (!till_.scan(cafe_barcode) || !till_.shows("Cobrar $11.900 (1)")) {
            o.failure = "scan: " + till_.text_of_page();
            return;
        }
        // The cart counts as kept once the parked cart holds the line.
        std::string cart;
        for (int i = 0; i < 200 && cart.empty(); ++i) {
            for (const auto& c : till_.kept_carts())
                if (c.find(cafe_barcode) != std::string::npos) cart = c;
            if (cart.empty()) std::this_thread::sleep_for(100ms);
        }
        if (cart.empty()) {
            o.failure = "the parked cart never held the line";
            return;
        }
        const Entries before = till_.page_storage();
        const auto sales_before = till_.query("SELECT COUNT(*) FROM offline_sale");
        if (!till_.open_payment() || !till_.confirm_payment()) {
            o.failure = "payment: " + till_.text_of_page();
            return;
        }
        if (!restart(o, 1500)) return;
        expect_all_kept(o, before);
        // The cart's row may carry the sale being charged by now: it is the same cart by its id.
        const bool sold = till_.query("SELECT COUNT(*) FROM offline_sale") != sales_before;
        const std::string cart_id = cart.substr(0, cart.find(' '));
        const bool row_kept =
            std::any_of(after_.carts.begin(), after_.carts.end(),
                        [&](const std::string& c) { return c.rfind(cart_id + " ", 0) == 0; });
        if (!sold && !row_kept) o.losses.push_back("the open cart was lost and no sale was recorded");
        if (!back(o)) return;
        // A stored sale's cart must not be offered again (a second charge); an unsold one must.
        const bool offered = till_.shows("Cobrar $11.900 (1)", sold ? 30 : 200);
        if (sold && offered) o.losses.push_back("the sold cart came back as an open cart");
        if (!sold && !offered)
            o.losses.push_back("the kept cart is not on the sale screen: " + till_.text_of_page());
        // Leave an empty cart for the next moment: the cart that came back is charged.
        if (!cart_is_empty() && !(till_.open_payment() && till_.confirm_payment() && till_.shows("FV-") &&
                                  till_.close_receipt() && cart_is_empty()))
            o.failure = "charging the cart that came back: " + till_.text_of_page();
    }

    void upload(KillOutcome& o) {
        till_.control({{"checkout", "unavailable"}});
        if (!till_.sell_one_cafe() || !till_.shows(queued_notice) || !till_.close_receipt() ||
            !cart_is_empty()) {
            o.failure = "queueing a sale: " + till_.text_of_page();
            return;
        }
        till_.control({{"checkout", "created"}});
        const Entries before = till_.page_storage();
        const auto carts = till_.kept_carts();
        if (!till_.click("//button[@title='Ver cola de sincronización']") ||
            !till_.click("//button[normalize-space()='Reintentar todas']")) {
            o.failure = "the upload queue: " + till_.text_of_page();
            return;
        }
        if (!restart(o, 800)) return;
        expect_all_kept(o, before);
        if (after_.carts != carts) o.losses.push_back("the open carts changed across the upload");
        if (back(o) && !cart_is_empty()) o.losses.push_back("the empty cart came back with lines");
    }

    Till& till_;
    std::mt19937& random_;
    Restart after_;
};

}  // namespace desktop_test

// A campaign of kills at random moments, run by hand (not by ctest): each round sells one
// coffee with the shop answering in one of four ways (at once, storing the sale and never
// answering, down, hanging), kills the program after a random pause and starts it again.
// A cart that comes back is charged again only when its sale never reached the outbox. At the
// end every sale is uploaded and compared, by local id, with what the shop holds:
//
//   build/bin/desktop_crash_campaign [rounds=30] [seed]
//
// It prints the rounds, the kills and three counts that must be 0: sales the shop holds that
// the till does not know (lost), carts that came back although their sale was stored (a
// second charge), and outbox sales the shop does not hold once uploaded.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "till.hpp"

using namespace desktop_test;
using namespace std::chrono_literals;

namespace {

std::size_t outbox_count(Till& till) {
    return std::stoul(till.query("SELECT COUNT(*) FROM offline_sale").value_or("0"));
}

std::set<std::string> outbox_ids(Till& till) {
    std::set<std::string> ids;
    auto all = till.query("SELECT group_concat(local_id, ' ') FROM offline_sale").value_or("");
    std::size_t at = 0;
    while (at < all.size()) {
        auto end = all.find(' ', at);
        if (end == std::string::npos) end = all.size();
        if (end > at) ids.insert(all.substr(at, end - at));
        at = end + 1;
    }
    return ids;
}

bool all_synced(Till& till) {
    for (int i = 0; i < 300; ++i) {
        if (till.query("SELECT COUNT(*) FROM offline_sale WHERE status<>'synced'") == "0") return true;
        till.retry_uploads();
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::random_device{}();
    std::mt19937 random(seed);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("campaign: %d rounds, seed %u\n", rounds, seed);

    Till till("crash-campaign");
    if (auto failed = till.launch(); !failed.empty()) return std::printf("launch: %s\n", failed.c_str()), 2;
    if (!till.pair_and_sign_in() || !till.open_shift()) return std::printf("sign-in failed\n"), 2;

    const char* modes[] = {"created", "stored-hang", "unavailable", "hang"};
    int kills = 0, carts_back_after_store = 0, recharged = 0;
    for (int round = 0; round < rounds; ++round) {
        const char* mode = modes[round % 4];
        const std::size_t before = outbox_count(till);
        till.control({{"checkout", mode}});
        if (!till.sell_one_cafe()) {
            std::printf("round %d: could not sell: %s\n", round, till.text_of_page().c_str());
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 2500));  // the random moment
        if (auto restarted = till.kill_and_restart(); !restarted.error.empty())
            return std::printf("round %d: restart: %s\n", round, restarted.error.c_str()), 2;
        ++kills;
        if (!till.back_to_sale_screen())
            return std::printf("round %d: %s\n", round, till.text_of_page().c_str()), 2;
        const bool stored = outbox_count(till) > before;
        if (!till.shows("Cobrar $0 (0)", 30)) {
            if (stored) {
                ++carts_back_after_store;
                std::printf("round %d (%s): the cart of a stored sale came back\n", round, mode);
            }
            // A cart whose sale never reached the outbox is still to be charged.
            till.control({{"checkout", "created"}});
            if (!till.open_payment() || !till.confirm_payment()) return std::printf("recharge failed\n"), 2;
            till.close_receipt();
            ++recharged;
        }
    }
    till.control({{"checkout", "created"}});
    const bool synced = all_synced(till);
    const auto mine = outbox_ids(till);
    const auto held = till.shop_sales();
    int lost = 0, missing = 0;
    for (const auto& [id, sale] : held.items())
        if (!mine.count(id)) ++lost;
    for (const auto& id : mine)
        if (!held.contains(id)) ++missing;
    std::printf(
        "rounds %d, kills %d, carts charged again after a kill before the store %d; sales: outbox %zu, shop "
        "%zu; lost %d, carts back after their sale was stored %d, not at the shop %d, all synced %s\n",
        rounds, kills, recharged, mine.size(), held.size(), lost, carts_back_after_store, missing,
        synced ? "yes" : "no");
    return lost == 0 && carts_back_after_store == 0 && missing == 0 && synced ? 0 : 1;
}

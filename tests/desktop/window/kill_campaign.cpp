// kill_campaign: many kills of the real program at random moments of a cashier's day (the
// moments of kill_moments.hpp, in random order, each killed a random time into its step), on
// one till against the fake shop. Prints every kill and, last, the figures; exits 1 when a
// kill lost anything or the campaign could not go on. Too long for ctest; run it by hand:
//
//     tests/desktop/kill_campaign.sh [--kills N] [--seed S]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "kill_moments.hpp"
#include "till.hpp"

namespace {

using namespace desktop_test;

struct Tally {
    int kills = 0, lost = 0, notes = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // one line per kill as it happens, also into a file
    int kills = 40;
    unsigned seed = std::random_device()();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--kills") == 0) kills = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--seed") == 0)
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    }
    std::printf("kill campaign: %d kills, seed %u\n", kills, seed);
    std::mt19937 random(seed);

    Till till("kill-campaign");
    if (auto failed = till.launch(); !failed.empty()) {
        std::printf("the program did not start: %s\n", failed.c_str());
        return 1;
    }
    if (!till.pair_and_sign_in() || !till.open_shift()) {
        std::printf("the first road failed: %s\n", till.text_of_page().c_str());
        return 1;
    }
    KillMoments moments(till, random);
    auto all = moments.all();
    std::map<std::string, Tally> by_moment;
    int lost = 0, done = 0;
    std::string stopped;
    for (int k = 1; k <= kills; ++k) {
        const auto pick = std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random);
        const KillOutcome o = all[pick]();
        auto& tally = by_moment[o.moment];
        std::printf("kill %d/%d %s, %d ms in: ", k, kills, o.moment.c_str(), o.delay_ms);
        if (!o.failure.empty()) {
            std::printf("the campaign cannot go on: %s\n", o.failure.c_str());
            stopped = o.failure;
            break;
        }
        ++done;
        ++tally.kills;
        std::printf("%s\n", o.losses.empty() ? "nothing lost" : "LOST");
        for (const auto& loss : o.losses) std::printf("    lost: %s\n", loss.c_str());
        for (const auto& note : o.notes) std::printf("    note: %s\n", note.c_str());
        tally.notes += static_cast<int>(o.notes.size());
        if (!o.losses.empty()) {
            ++lost;
            ++tally.lost;
        }
    }
    std::printf("\n%-20s %6s %14s %6s\n", "moment", "kills", "kills w/ loss", "notes");
    for (const auto& [moment, t] : by_moment)
        std::printf("%-20s %6d %14d %6d\n", moment.c_str(), t.kills, t.lost, t.notes);
    std::printf("total: %d kills, %d with a loss (seed %u)%s\n", done, lost, seed,
                stopped.empty() ? "" : ", stopped early");
    return lost == 0 && stopped.empty() ? 0 : 1;
}

// A measurement, not a test: renders a keyed list of 1,000 rows in the browser, then
// reverses it and rotates it, and prints each step's time to the console.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/dom/dom.hpp"
#include "toolkit/reactive/reactive.hpp"

using namespace toolkit::dom;
using namespace toolkit::reactive;

int main() {
    std::vector<int> ids(1000);
    for (int i = 0; i < 1000; ++i) ids[i] = i;
    auto items = create_signal(std::vector<int>{});
    static Root root = mount([&] {
        return ul(for_each([items] { return items.get(); }, [](int i) { return i; },
                           [](int i) {
                               return li(cls("row"), input(attr("name", std::to_string(i))),
                                         "Fila " + std::to_string(i));
                           }));
    });
    auto step = [&](const char* name, std::vector<int> next) {
        double t0 = emscripten_get_now();
        items.set(std::move(next));
        double t1 = emscripten_get_now();
        std::printf("keyed list %s: %.2f ms\n", name, t1 - t0);
    };
    step("render 1000", ids);
    auto reversed = ids;
    std::reverse(reversed.begin(), reversed.end());
    step("reverse", reversed);
    auto rotated = ids;
    std::rotate(rotated.begin(), rotated.begin() + 1, rotated.end());
    step("move one row", rotated);
    step("remove all", {});
    return 0;
}

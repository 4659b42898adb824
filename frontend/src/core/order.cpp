#include "core/order.hpp"

#include <algorithm>

namespace quillmark_ui::core::order {

std::vector<std::uint32_t> stable_order(std::size_t n,
                                        const toolkit::Fn<bool(std::uint32_t, std::uint32_t)>& less) {
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&less](std::uint32_t a, std::uint32_t b) { return less(a, b); });
    return order;
}

}  // namespace quillmark_ui::core::order

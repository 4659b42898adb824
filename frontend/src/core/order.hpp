// order: stable sorting through one compiled sort. Every std::stable_sort with a comparator
// of its own is a few kilobytes of the interface module; these sort positions instead, with
// one instantiation shared by every caller. For the short lists of a till, not hot loops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "toolkit/fn.hpp"

namespace quillmark_ui::core::order {

// stable_order: the positions 0..n-1, ordered by `less` of two positions; equal ones keep
// their order.
std::vector<std::uint32_t> stable_order(std::size_t n,
                                        const toolkit::Fn<bool(std::uint32_t, std::uint32_t)>& less);

// stable_sort: `items` ordered by `less` of two items; equal ones keep their order.
template <class T, class Less>
void stable_sort(std::vector<T>& items, const Less& less) {
    if (items.size() < 2) return;
    const auto order = stable_order(
        items.size(), [&items, &less](std::uint32_t a, std::uint32_t b) { return less(items[a], items[b]); });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (std::uint32_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

}  // namespace quillmark_ui::core::order

// FakeShiftBar: the open shift, the sales count and the pending count a test sets, each
// answered at once, with how often each was read.
#pragma once

#include <cstddef>
#include <optional>

#include "application/shift_bar.hpp"
#include "toolkit/async/task.hpp"

namespace fakes {

class FakeShiftBar final : public quillmark_ui::application::shift_bar::ShiftBar {
public:
    using ShiftLocal = quillmark_ui::application::shift_bar::ShiftLocal;
    using Uuid = quillmark_ui::core::Uuid;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::shift_bar::Answer<T>;

    Result<std::optional<ShiftLocal>> shift = std::optional<ShiftLocal>();
    Result<std::size_t> sales = std::size_t{0};
    Result<std::size_t> pending = std::size_t{0};
    int shift_reads = 0, sales_reads = 0, pending_asks = 0;

    Answer<std::optional<ShiftLocal>> active_shift() override {
        ++shift_reads;
        return toolkit::async::ready(shift);
    }
    Answer<std::size_t> sales_count(Uuid) override {
        ++sales_reads;
        return toolkit::async::ready(sales);
    }
    Answer<std::size_t> pending_count(Uuid) override {
        ++pending_asks;
        return toolkit::async::ready(pending);
    }
};

}  // namespace fakes

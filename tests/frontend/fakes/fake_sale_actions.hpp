// FakeSaleActions: the sale screen's orders and layaways as a test scripts them: the orders
// answer in order (the last one repeating) and the layaway with `layaway`, each after
// `delay`; the shift is `shift`; every deposit and closed tab is kept.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application/sale_actions.hpp"
#include "later.hpp"
#include "toolkit/async/timers.hpp"

namespace fakes {

class FakeSaleActions final : public quillmark_ui::application::sale_actions::SaleActions {
public:
    using Shift = quillmark_ui::application::sale_actions::Shift;
    using Order = quillmark_ui::application::order_service::OrderOutcomeView;
    using Layaway = quillmark_ui::domain::layaway::SalesLayaway;
    using Decimal = quillmark_ui::core::Decimal;
    using Uuid = quillmark_ui::core::Uuid;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::sale_actions::Answer<T>;

    std::vector<Result<Order>> orders{Order{}};  // in order; the last one repeats
    int publishes = 0;
    Result<Layaway> layaway = Layaway{};
    std::vector<Decimal> deposits;
    std::optional<Shift> shift;
    std::vector<Uuid> closed;
    std::chrono::milliseconds delay{0};

    Answer<Order> publish_order() override {
        auto i = std::min<std::size_t>(static_cast<std::size_t>(publishes++), orders.size() - 1);
        return later(delay, orders.at(i));
    }
    Answer<Layaway> create_layaway(Uuid, std::string, std::vector<quillmark_ui::domain::cart::CartLine>,
                                   Decimal deposit, Uuid) override {
        deposits.push_back(deposit);
        return later(delay, layaway);
    }
    Answer<std::optional<Shift>> active_shift() override {
        return toolkit::async::ready(Result<std::optional<Shift>>(shift));
    }
    Answer<void> checkout_tab(Uuid tab_id, Uuid) override {
        closed.push_back(tab_id);
        return toolkit::async::ready(Result<void>{});
    }
};

}  // namespace fakes

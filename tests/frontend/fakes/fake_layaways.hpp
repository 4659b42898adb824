// FakeLayaways: the customers and layaways a test scripts: every search answers `found` at
// once, the lists answer in order (the last one repeating; `slow_customer`'s 2.5 s late),
// and every search, deposit and settling is kept.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/layaways.hpp"
#include "later.hpp"
#include "toolkit/async/timers.hpp"

namespace fakes {

// Answers customer searches, layaway lists, deposits and completions from preset results and
// records what was asked. The results are independent of one another: a deposit or a completion
// does not change what the lists return, so a test that expects a refreshed list has to queue it
// in lists. Only the list call can be slow, which lets a test switch customers while an earlier
// list is still on its way.
class FakeLayaways final : public quillmark_ui::application::layaways::Layaways {
public:
    using Customer = quillmark_ui::application::layaways::Customer;
    using Layaway = quillmark_ui::application::layaways::Layaway;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::layaways::Answer<T>;
    struct Deposit {
        quillmark_ui::core::Uuid layaway;
        quillmark_ui::core::Decimal amount;
        quillmark_ui::core::Uuid method;
    };

    Result<std::optional<std::vector<Customer>>> found =
        std::optional<std::vector<Customer>>(std::vector<Customer>{});
    // Keep at least one entry: on an empty vector size() - 1 wraps round, the index becomes 0 and
    // lists.at throws.
    std::vector<Result<std::vector<Layaway>>> lists{
        std::vector<Layaway>{}};  // in order; the last one repeats
    // Counts list calls across all customers, so entries are handed out by call order and not by
    // customer.
    std::size_t list_calls = 0;
    std::optional<quillmark_ui::core::Uuid> slow_customer;  // whose list answers 2.5 s late
    Result<Layaway> completed = Layaway{};
    Result<Layaway> deposited = Layaway{};
    std::vector<std::string> searched;
    std::vector<quillmark_ui::core::Uuid> completes;
    std::vector<Deposit> deposits;

    Answer<std::optional<std::vector<Customer>>> search(
        std::shared_ptr<quillmark_ui::application::debounced_search::DebouncedSearch>,
        std::string text) override {
        searched.push_back(text);
        return toolkit::async::ready(found);
    }
    Answer<std::vector<Layaway>> list_by_customer(quillmark_ui::core::Uuid customer_id) override {
        // With two entries, the calls pick 0, 1, 1 and so on. The entry is chosen now, before any
        // delay, so a slow answer keeps its place in the order even if a later call finishes
        // first.
        auto i = std::min(list_calls++, lists.size() - 1);
        return later(
            slow_customer == customer_id ? std::chrono::milliseconds(2500) : std::chrono::milliseconds(0),
            lists.at(i));
    }
    Answer<Layaway> add_deposit(quillmark_ui::core::Uuid layaway_id, quillmark_ui::core::Decimal amount,
                                quillmark_ui::core::Uuid method_id) override {
        deposits.push_back({layaway_id, amount, method_id});
        return toolkit::async::ready(deposited);
    }
    Answer<Layaway> complete(quillmark_ui::core::Uuid layaway_id) override {
        completes.push_back(layaway_id);
        return toolkit::async::ready(completed);
    }
};

}  // namespace fakes

// FakeSalesOrders: the sales orders a test scripts. Lists, details, the catalogue and the
// geography answer at once; an edit and a fulfilment wait until the test fills their
// answer, and so do the pending list of `held_day` and the detail of `held_order`. Every
// request is kept.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application/sales_orders.hpp"
#include "held.hpp"

namespace fakes {

// Drives code that works with sales orders while letting a test stop it halfway through a request.
// Where a call is recorded, that happens before its answer is built; the answer is then either a
// preset field in a finished task or a task that waits on a newly created Held slot. The test
// makes the call, looks at the intermediate state, and then fills the slot to let the caller go
// on. The edit and fulfilment slots are empty until their call is made, so they must not be
// dereferenced earlier.
class FakeSalesOrders final : public quillmark_ui::application::sales_orders::SalesOrders {
public:
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = toolkit::async::Task<Result<T>>;
    using Uuid = quillmark_ui::core::Uuid;
    using CivilDate = quillmark_ui::core::datetime::CivilDate;
    using CartLine = quillmark_ui::domain::cart::CartLine;
    using CatalogProduct = quillmark_ui::domain::product::CatalogProduct;
    using FulfillCall = quillmark_ui::application::sales_orders::FulfillCall;
    using FulfillOrderResponse = quillmark_ui::application::sales_orders::FulfillOrderResponse;
    using FulfilledOrderSummary = quillmark_ui::application::sales_orders::FulfilledOrderSummary;
    using PosOrderDetail = quillmark_ui::application::sales_orders::PosOrderDetail;
    using PosOrderSummary = quillmark_ui::application::sales_orders::PosOrderSummary;
    using GeoStateOption = quillmark_ui::domain::geo::GeoStateOption;
    using GeoCityOption = quillmark_ui::domain::geo::GeoCityOption;
    struct UpdateCall {
        Uuid order_id;
        std::vector<CartLine> lines;
    };

    std::optional<Uuid> shift;
    CivilDate day{2025, 3, 1};
    // Plain vector rather than a Result, so catalogue() can only succeed; `pending` and
    // `fulfilled` are Results and can also be set to an error.
    std::vector<CatalogProduct> catalog;
    // details: the orders known by id; any other answers as `detail` under the asked id.
    std::vector<PosOrderDetail> details;
    PosOrderDetail detail;
    Result<std::vector<PosOrderSummary>> pending = std::vector<PosOrderSummary>{};
    Result<std::vector<FulfilledOrderSummary>> fulfilled = std::vector<FulfilledOrderSummary>{};
    std::vector<GeoStateOption> states;
    std::vector<GeoCityOption> cities;
    // codes: the department names resolve_state_code knows.
    std::vector<std::pair<std::string, std::string>> codes;

    std::vector<CivilDate> pending_days;
    std::optional<CivilDate> held_day;
    std::optional<Held<Result<std::vector<PosOrderSummary>>>> held_pending;
    std::optional<Uuid> held_order;
    std::optional<Held<Result<PosOrderDetail>>> held_detail;
    std::vector<Uuid> details_asked;
    int fulfilled_calls = 0;
    std::vector<UpdateCall> update_calls;
    std::optional<Held<Result<PosOrderDetail>>> update_answer;
    std::vector<FulfillCall> fulfil_calls;
    std::optional<Held<Result<quillmark_ui::application::order_service::FulfilOutcome>>> fulfil_answer;
    std::vector<std::string> state_queries, city_queries;
    int reprints = 0;

    Answer<void> sync_shift() override { return toolkit::async::ready(Result<void>{}); }
    toolkit::async::Task<std::optional<Uuid>> active_shift_id() override {
        return toolkit::async::ready(shift);
    }
    Answer<std::vector<PosOrderSummary>> pending_orders(CivilDate asked) override {
        pending_days.push_back(asked);
        // An empty optional differs from every date, so with `held_day` unset no day waits. With
        // it set to 2025-03-02, asking for 2025-03-01 answers `pending` at once and asking for
        // 2025-03-02 goes on to the held slot.
        if (held_day != asked) return toolkit::async::ready(pending);
        held_pending.emplace();
        return held(*held_pending);
    }
    Answer<std::vector<FulfilledOrderSummary>> fulfilled_orders(std::optional<CivilDate>, std::optional<Uuid>,
                                                                std::optional<Uuid>) override {
        ++fulfilled_calls;
        return toolkit::async::ready(fulfilled);
    }
    Answer<PosOrderDetail> order_detail(Uuid id) override {
        details_asked.push_back(id);
        // Tested before `details` is searched, so a held order waits even when its detail is
        // listed there.
        if (held_order == id) {
            held_detail.emplace();
            return held(*held_detail);
        }
        for (const auto& known : details)
            if (known.sales_order_id == id) return toolkit::async::ready(Result<PosOrderDetail>(known));
        // Works on a copy so that `detail` keeps its own id and can serve as the template for the
        // next unknown order.
        auto answer = detail;
        answer.sales_order_id = id;
        return toolkit::async::ready(Result<PosOrderDetail>(answer));
    }
    Answer<PosOrderDetail> update_order(Uuid id, std::vector<CartLine> lines) override {
        update_calls.push_back({id, std::move(lines)});
        // Replaces the slot of any earlier edit, so after two calls `update_answer` stands for the
        // second one; `update_calls` still has both.
        update_answer.emplace();
        return held(*update_answer);
    }
    Answer<void> reprint(Uuid, FulfilledOrderSummary) override {
        ++reprints;
        return toolkit::async::ready(Result<void>{});
    }
    Answer<std::vector<CatalogProduct>> catalogue() override {
        return toolkit::async::ready(Result<std::vector<CatalogProduct>>(catalog));
    }
    Answer<quillmark_ui::application::order_service::FulfilOutcome> fulfill(FulfillCall call) override {
        fulfil_calls.push_back(std::move(call));
        fulfil_answer.emplace();
        return held(*fulfil_answer);
    }
    Answer<std::vector<GeoStateOption>> search_states(std::string query) override {
        state_queries.push_back(query);
        return toolkit::async::ready(Result<std::vector<GeoStateOption>>(states));
    }
    Answer<std::vector<GeoCityOption>> search_cities(std::string state, std::string query) override {
        // State and query share one entry, so state "05" with query "med" is kept as "05:med", and
        // an empty query leaves "05:".
        city_queries.push_back(state + ":" + query);
        return toolkit::async::ready(Result<std::vector<GeoCityOption>>(cities));
    }
    toolkit::async::Task<std::optional<std::string>> resolve_state_code(std::string department) override {
        // The match is exact, including case, and the first of two equal names wins. A name that
        // is not listed gives an empty optional, not an error.
        for (const auto& [name, code] : codes)
            if (name == department) return toolkit::async::ready(std::optional<std::string>(code));
        return toolkit::async::ready(std::optional<std::string>());
    }
    CivilDate today() override { return day; }

private:
    // Takes the Held by value so that the coroutine frame has its own copy: the waiting task then
    // does not refer to the optional, which the next call re-creates. Being static, it does not
    // depend on `this` either.
    template <class T>
    static toolkit::async::Task<T> held(Held<T> done) {
        co_return co_await done;
    }
};

}  // namespace fakes

/*
 * Answers the shift bar's three questions from two places: the open shift and the number of sales
 * come from the till's own stores, the number of unpaid invoices from the server. Without a
 * connection the first two can therefore still be answered. Nothing is kept between calls, so each
 * one reads afresh.
 */
#include "application/shift_bar.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "infrastructure/api/pending_payments_api.hpp"

namespace quillmark_ui::application::shift_bar {

namespace {

// Takes the store by value: the coroutine holds its own share and can finish after the bar that
// started it is gone.
Answer<std::size_t> count_sales(std::shared_ptr<infrastructure::storage::sale_store::SaleStore> store,
                                core::Uuid shift_id) {
    QM_CO_AWAIT_TRY(sales, store->list_by_shift(shift_id));
    co_return sales.size();
}

// Counts the rows of one fetched answer; a failed fetch is passed on as an error, not as 0.
Answer<std::size_t> count_pending_invoices(infrastructure::api::http_client::ApiEnv api,
                                           core::Uuid shift_id) {
    QM_CO_AWAIT_TRY(fetched,
                    infrastructure::api::pending_payments_api::fetch_pending_for_shift(api, shift_id));
    co_return fetched.rows.size();
}

class LiveShiftBar final : public ShiftBar {
public:
    explicit LiveShiftBar(const app_env::AppEnv& env)
        : shifts_(env.shift_store), sales_(env.sale_store), api_(env.api) {}

    Answer<std::optional<ShiftLocal>> active_shift() override { return shifts_->get_active(); }
    Answer<std::size_t> sales_count(core::Uuid shift_id) override { return count_sales(sales_, shift_id); }
    Answer<std::size_t> pending_count(core::Uuid shift_id) override {
        return count_pending_invoices(api_, shift_id);
    }

private:
    std::shared_ptr<infrastructure::storage::shift_store::ShiftStore> shifts_;
    std::shared_ptr<infrastructure::storage::sale_store::SaleStore> sales_;
    infrastructure::api::http_client::ApiEnv api_;
};

}  // namespace

std::shared_ptr<ShiftBar> live_shift_bar(const app_env::AppEnv& env) {
    return std::make_shared<LiveShiftBar>(env);
}

}  // namespace quillmark_ui::application::shift_bar

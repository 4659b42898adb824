#include "application/returns.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/return_voucher_print_service.hpp"
#include "infrastructure/api/credit_balance_api.hpp"
#include "infrastructure/api/invoices_api.hpp"
#include "infrastructure/api/returns_api.hpp"
#include "infrastructure/api/shift_report_api.hpp"

namespace quillmark_ui::application::returns {

namespace api = infrastructure::api;
namespace voucher = return_voucher_print_service;

namespace {

Answer<std::optional<core::Uuid>> active_shift_id(
    std::shared_ptr<infrastructure::storage::shift_store::ShiftStore> store) {
    QM_CO_AWAIT_TRY(shift, store->get_active());
    if (!shift) co_return std::optional<core::Uuid>();
    co_return std::optional<core::Uuid>(shift->id);
}

// submit: the request is held by the task, which outlives the call that made it.
Answer<Registered> submit(api::http_client::ApiEnv env, Request request) {
    auto sending = api::returns_api::submit_return(env, request);
    co_return co_await std::move(sending);
}

class LiveReturns final : public Returns {
public:
    explicit LiveReturns(app_env::AppEnv env) : env_(std::move(env)) {}

    Answer<std::optional<core::Uuid>> active_shift() override { return active_shift_id(env_.shift_store); }
    Answer<std::vector<Invoice>> shift_invoices(core::Uuid shift_id) override {
        return api::invoices_api::fetch_shift_invoices(env_.api, shift_id);
    }
    Answer<std::vector<ShiftReturn>> shift_returns(core::Uuid shift_id) override {
        return api::shift_report_api::fetch_shift_returns(env_.api, shift_id);
    }
    Answer<std::vector<Line>> invoice_lines(core::Uuid invoice_id) override {
        return api::invoices_api::fetch_invoice_lines(env_.api, invoice_id);
    }
    Answer<Invoice> invoice_by_number(std::string invoice_number) override {
        return api::invoices_api::fetch_invoice_by_number(env_.api, std::move(invoice_number));
    }
    Answer<Registered> submit_return(Request request) override {
        return submit(env_.api, std::move(request));
    }
    Answer<CreditBalance> credit_balance(core::Uuid customer_id) override {
        return api::credit_balance_api::fetch_balance(env_.api, customer_id);
    }
    void show_voucher(const Invoice& invoice, const Sent& lines, const Registered& answer,
                      const core::Uuid& shift_id) override {
        voucher::show_return_voucher_print(env_, invoice, lines, answer, shift_id);
    }
    void reprint(const ShiftReturn& summary, const core::Uuid& shift_id) override {
        voucher::show_return_voucher_from_summary(env_, summary, shift_id);
    }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<Returns> live_returns(const app_env::AppEnv& env) {
    return std::make_shared<LiveReturns>(env);
}

}  // namespace quillmark_ui::application::returns

#include "application/pending_payments.hpp"

#include "application/app_env.hpp"

namespace quillmark_ui::application::pending_payments {

namespace api = infrastructure::api::pending_payments_api;

namespace {

class LivePendingPayments final : public PendingPayments {
public:
    explicit LivePendingPayments(const app_env::AppEnv& env) : api_(env.api), store_(env.shift_store) {}

    Answer<std::optional<Shift>> active_shift() override { return store_->get_active(); }
    Answer<Pending> pending_for_shift(core::Uuid shift_id) override {
        return api::fetch_pending_for_shift(api_, shift_id);
    }
    Answer<Paid> apply_payment(core::Uuid invoice_id, std::optional<core::Uuid> register_id,
                               core::Uuid method_id, std::string method_name, core::Decimal amount) override {
        return api::apply_payment(api_, invoice_id, register_id, method_id, std::move(method_name), amount);
    }

private:
    infrastructure::api::http_client::ApiEnv api_;
    decltype(app_env::AppEnv::shift_store) store_;
};

}  // namespace

std::shared_ptr<PendingPayments> live_pending_payments(const app_env::AppEnv& env) {
    return std::make_shared<LivePendingPayments>(env);
}

}  // namespace quillmark_ui::application::pending_payments

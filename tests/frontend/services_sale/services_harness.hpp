// ServicesHarness: one page for a service test: a context with the recording outbox and
// a memory shift store, a scripted server, and the manual event loop with its fake clock.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "../infrastructure/fake_transport.hpp"
#include "../infrastructure/run_task.hpp"
#include "application/app_env.hpp"
#include "core/uuid.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "recording_sale_store.hpp"
#include "toolkit/async/manual_loop.hpp"

namespace fakes {

using quillmark_ui::application::app_env::AppEnv;
using quillmark_ui::infrastructure::storage::shift_store::MemShiftStore;
using quillmark_ui::infrastructure::storage::shift_store::ShiftLocal;

// uuid_n: a readable fixed id, 00000000-0000-4000-8000-0000000000nn.
inline Uuid uuid_n(std::uint8_t n) {
    std::array<std::uint8_t, 16> b{};
    b[6] = 0x40;
    b[8] = 0x80;
    b[15] = n;
    return Uuid(b);
}

inline quillmark_ui::core::DateTime at(std::int64_t unix_seconds) {
    return quillmark_ui::core::DateTime::from_unix(unix_seconds);
}

inline Decimal dec(const char* text) {
    return *Decimal::parse(text);
}

inline Task<bool> finished(Task<void> task) {
    co_await std::move(task);
    co_return true;
}

// Members are public: tables of cases edit the page through a reference to the fixture.
class ServicesHarness : public ::testing::Test {
public:
    // SetUp: a fresh page (a table of cases may call it once per case).
    void SetUp() override {
        sales = std::make_shared<RecordingSaleStore>();
        shifts = std::make_shared<MemShiftStore>([] { return at(1700000000); });
        net.transport = std::make_shared<FakeTransport>();
        net.timer = std::make_shared<FakeTimer>();
        net.base = "http://shop.test";
        loop = std::make_shared<toolkit::async::ManualLoop>();
        toolkit::async::set_event_loop(loop);
        use_parked_store(quillmark_ui::infrastructure::storage::parked_store::build_default_store());
    }
    void TearDown() override { toolkit::async::set_event_loop(nullptr); }

    // use_parked_store: the page made again (signed out), its tabs written to `parked`.
    void use_parked_store(
        std::shared_ptr<quillmark_ui::infrastructure::storage::parked_store::ParkedStore> parked) {
        env = quillmark_ui::application::app_env::make_app_env(
            {.sale_store = sales, .shift_store = shifts, .parked_store = std::move(parked)},
            [] { return at(1700000000); }, net.api());
    }

    // open_shift: stores an open shift and answers it.
    ShiftLocal open_shift(Uuid id = uuid_n(200)) {
        ShiftLocal shift{id,          at(1699990000), std::nullopt, std::nullopt,
                         uuid_n(201), uuid_n(202),    dec("100000")};
        auto t = shifts->save(shift);
        (void)run_now(std::move(t));
        return shift;
    }

    // queue_sale: an outbox sale of `shift`, created at `created`, with `attempts` counted.
    Uuid queue_sale(std::uint8_t n, const Uuid& shift, std::int64_t created, int attempts = 0) {
        NewOfflineSale sale;
        sale.local_id = uuid_n(n);
        sale.shift_id = shift;
        sale.created_at = at(created);
        sale.cart_json = R"({"lines":[],"selected_invoice_term_id":null,"selected_invoice_term_text":null,)"
                         R"("selected_warehouse_id":null,"selected_cost_center_id":null})";
        sale.totals_json = R"({"subtotal_base":"0","total_iva":"0","total":"0","total_discount":"0"})";
        sale.payment_method = "Cash";
        sale.payment_json = "[]";
        auto saving = sales->inner.save(sale);
        (void)run_now(std::move(saving));
        for (int i = 0; i < attempts; ++i) {
            auto bump = sales->inner.bump_attempts(sale.local_id, "earlier");
            (void)run_now(std::move(bump));
        }
        return sale.local_id;
    }

    template <class T>
    T run(Task<T> task) {
        return run_now(std::move(task));
    }
    void run(Task<void> task) { (void)run_now(finished(std::move(task))); }

    Env net;
    std::shared_ptr<toolkit::async::ManualLoop> loop;
    std::shared_ptr<RecordingSaleStore> sales;
    std::shared_ptr<MemShiftStore> shifts;
    AppEnv env = quillmark_ui::application::app_env::make_app_env();
};

}  // namespace fakes

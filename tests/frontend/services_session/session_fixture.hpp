// SessionFixture: an AppEnv over memory stores, a scripted server, a timer the test fires,
// an in-memory page and a manual event loop.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../infrastructure/fake_transport.hpp"
#include "../infrastructure/run_task.hpp"
#include "application/app_env.hpp"
#include "routed_transport.hpp"
#include "toolkit/async/event_loop.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/web/fake_page.hpp"

namespace fakes {

namespace qui = quillmark_ui;

// This code gives each test a fresh application environment whose clock, server, timer, page and
// event loop are all under the test's control. SetUp installs the page and loop globally and wires
// the rest into env, and TearDown takes the two globals out again. Tests then script the server,
// fire the timer and read the page to see what a service did.
inline qui::core::Uuid uuid(int n) {
    char text[37];
    // Twelve padded digits make a full 36-character id, so 77 ends in 000000000077; the last byte
    // of the buffer holds the terminator.
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *qui::core::Uuid::parse(text);
}

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        toolkit::web::set_page(page);
        toolkit::async::set_event_loop(loop);
        qui::application::app_env::Clock clock = [] { return qui::core::DateTime::from_unix(1'700'000'000); };
        qui::infrastructure::api::http_client::ApiEnv api;
        // env gets the pointer held at this moment, so a test that replaces server must also
        // assign env.api.transport.
        api.transport = server;
        api.timer = timer;
        // The address is read on each call, so a test can change or clear base after SetUp.
        api.base_url = [this] { return base; };
        api.send_access_token = [] { return false; };
        api.access_token = [] { return std::optional<std::string>{}; };
        api.now_unix_ms = [] { return std::int64_t{1'700'000'000'000}; };
        env = qui::application::app_env::make_app_env(
            {.shift_store = std::make_shared<qui::infrastructure::storage::shift_store::MemShiftStore>(clock),
             .parked_store = std::make_shared<qui::infrastructure::storage::parked_store::MemParkedStore>()},
            clock, api);
    }
    void TearDown() override {
        toolkit::web::set_page(nullptr);
        toolkit::async::set_event_loop(toolkit::async::make_default_event_loop());
    }
    std::optional<std::string> stored(const char* key) const {
        auto it = page->local.items.find(key);
        if (it == page->local.items.end()) return std::nullopt;
        return it->second;
    }

    std::string base = "http://shop.test";
    std::shared_ptr<toolkit::web::FakePage> page = std::make_shared<toolkit::web::FakePage>();
    std::shared_ptr<toolkit::async::ManualLoop> loop = std::make_shared<toolkit::async::ManualLoop>();
    // Built from base, which must therefore be declared above it.
    std::shared_ptr<RoutedTransport> server = std::make_shared<RoutedTransport>(base);
    std::shared_ptr<FakeTimer> timer = std::make_shared<FakeTimer>();
    qui::application::app_env::AppEnv env = qui::application::app_env::make_app_env();
};

}  // namespace fakes

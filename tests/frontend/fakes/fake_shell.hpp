// FakeShell: the shell's services as a test scripts them: the stored snapshot, the server's
// session, the shop, the open shift, the diagnosis, the pending count and the notice's retry
// answer what is set; each call the start-up order depends on is kept in `log`, and every
// page load in `loads`.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/shell.hpp"
#include "toolkit/async/task.hpp"

namespace fakes {

// Plays the services behind the application's start-up so that a test can check both the outcome
// and the order of the steps. The test presets the answers, runs the code and compares `log` with
// the expected sequence. Entries are written when a method is called, not when its task is
// awaited. Plain reads such as the snapshot, the base address, the logo and the active shift leave
// no entry, and page loads go to a separate list, so their place among the logged steps cannot be
// read back.
class FakeShell final : public quillmark_ui::application::shell::Shell {
public:
    using Uuid = quillmark_ui::core::Uuid;
    using Identity = quillmark_ui::domain::auth::PosCashierIdentity;
    using ShiftLocal = quillmark_ui::application::shell::ShiftLocal;
    using PosDiagnose = quillmark_ui::application::shell::PosDiagnose;
    using CatalogList = quillmark_ui::domain::product::CatalogList;
    using TenantPosInfo = quillmark_ui::domain::tenant_info::TenantPosInfo;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::shell::Answer<T>;
    using Task = toolkit::async::Task<void>;

    std::optional<Identity> snapshot;
    // Has three distinct states: an error, a success holding nothing (the default, no session) and
    // a success holding an identity.
    Result<std::optional<Identity>> server = std::optional<Identity>();
    std::string base = "http://shop.test";
    std::optional<std::string> logo;
    // Fails by default, unlike the other Result fields here, so a test that needs the shop's
    // details must set them.
    Result<TenantPosInfo> tenant = tl::unexpected(quillmark_ui::core::PosError::network("x"));
    Result<std::optional<ShiftLocal>> active = std::optional<ShiftLocal>();
    Result<std::optional<PosDiagnose>> diagnosis = std::optional<PosDiagnose>();
    Result<std::optional<CatalogList>> refreshed = std::optional<CatalogList>();
    Result<std::size_t> pending = std::size_t{0};
    Result<void> notice_answer{};
    // on_sync: what the shift synchronisation does to the context (nothing by default).
    std::function<void()> on_sync;
    std::vector<std::string> log;
    std::vector<std::string> loads;

    std::optional<Identity> read_session_snapshot() override { return snapshot; }
    void clear_session_snapshot() override {
        log.push_back("clear_snapshot");
        // Later reads of the snapshot come back empty, so code that clears it and reads again sees
        // the effect. logout() does not touch it.
        snapshot.reset();
    }
    Answer<std::optional<Identity>> load_current_session() override {
        log.push_back("session");
        return toolkit::async::ready(server);
    }
    std::string base_url() override { return base; }
    std::optional<std::string> cached_logo(const Uuid&) override { return logo; }
    Answer<TenantPosInfo> fetch_tenant_info() override {
        log.push_back("tenant");
        return toolkit::async::ready(tenant);
    }
    Task sync_shift_state() override {
        log.push_back("sync_shift");
        // Runs inside the call, before the task is handed back, so its changes are in place by the
        // time the caller awaits. The check is needed because calling an empty std::function
        // throws std::bad_function_call.
        if (on_sync) on_sync();
        return nothing();
    }
    Answer<std::optional<ShiftLocal>> active_shift() override { return toolkit::async::ready(active); }
    Task load_tabs(Uuid shift_id) override {
        // The id is part of the entry, after "tabs" and one space, so an expected log must be
        // built with the same to_string() text.
        log.push_back("tabs " + shift_id.to_string());
        return nothing();
    }
    Answer<std::optional<PosDiagnose>> diagnose() override {
        log.push_back("diagnose");
        return toolkit::async::ready(diagnosis);
    }
    Answer<std::optional<CatalogList>> refresh() override {
        log.push_back("refresh");
        return toolkit::async::ready(refreshed);
    }
    Task logout() override {
        log.push_back("logout");
        return nothing();
    }
    Answer<std::size_t> pending_invoice_count(Uuid) override {
        log.push_back("pending");
        return toolkit::async::ready(pending);
    }
    Answer<void> retry_open_shift_notice() override {
        log.push_back("notice");
        return toolkit::async::ready(notice_answer);
    }
    void load_page(std::string_view path) override { loads.emplace_back(path); }

private:
    // Supplies the finished task for the methods without a result. They write their log entry
    // before calling it, so the entry does not depend on this coroutine being run.
    static Task nothing() { co_return; }
};

}  // namespace fakes

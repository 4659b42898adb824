// FakeLogin: the pairing, register, cashier and shop a test sets; every call is logged in
// order, with the tokens resolved and the sign-ins sent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/login.hpp"

namespace fakes {

// Plays the whole sign-in flow from preset results and writes the steps into one log, so a test
// can check their order across different methods. Pairing is the one piece of real state: saving
// writes stored, clearing empties it, and loading reads it back. Resolving a token, signing in and
// fetching the shop fail until a test sets a success. Reading the pairing or the device id leaves
// no log entry.
class FakeLogin final : public quillmark_ui::application::login::Login {
public:
    using PairedRegister = quillmark_ui::application::login::PairedRegister;
    using LoginSubmit = quillmark_ui::application::login::LoginSubmit;
    using PosRegisterInfo = quillmark_ui::application::login::PosRegisterInfo;
    using Identity = quillmark_ui::domain::auth::PosCashierIdentity;
    using Tenant = quillmark_ui::domain::tenant_info::TenantPosInfo;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::login::Answer<T>;

    std::optional<PairedRegister> stored;
    Result<PosRegisterInfo> resolved = tl::unexpected(quillmark_ui::core::PosError::network("sin red"));
    // When set, saving the pairing fails with this text; when empty, saving succeeds.
    std::optional<std::string> save_failure;
    Result<Identity> identity = tl::unexpected(quillmark_ui::core::PosError::unauthorized());
    Result<Tenant> tenant = tl::unexpected(quillmark_ui::core::PosError::network("sin red"));
    bool confirm_answer = false;
    std::vector<std::string> log;
    std::vector<std::string> tokens;
    std::vector<LoginSubmit> submits;

    std::optional<PairedRegister> load_pairing() override { return stored; }
    quillmark_ui::core::TextResult<PairedRegister> save_pairing(const PosRegisterInfo& info) override {
        log.push_back("save_pairing");
        // Leaves before stored is written, so a failed save keeps the earlier pairing, although
        // the attempt is already in the log.
        if (save_failure) return tl::unexpected(*save_failure);
        stored = PairedRegister{info.register_id, info.register_name, info.branch_name, info.company_code};
        return *stored;
    }
    void clear_pairing() override {
        log.push_back("clear_pairing");
        stored.reset();
    }
    std::string device_id() override { return "device-1"; }
    Answer<PosRegisterInfo> resolve_token(std::string token, std::string device) override {
        // Token abc on this fake's device logs as "resolve abc device-1". The token is also kept
        // by itself, so a test can compare it without splitting the line.
        log.push_back("resolve " + token + " " + device);
        tokens.push_back(token);
        return toolkit::async::ready(resolved);
    }
    Answer<Identity> login(LoginSubmit submit, std::string device) override {
        log.push_back("login " + device);
        // The log line names just the device; the submitted sign-in is found here, at the position
        // of its call.
        submits.push_back(std::move(submit));
        return toolkit::async::ready(identity);
    }
    void persist_session(const Identity&) override { log.push_back("persist_session"); }
    void mark_session_active() override { log.push_back("mark_session_active"); }
    toolkit::async::Task<void> invalidate_catalog(quillmark_ui::core::Uuid tenant_id) override {
        // Logged when the method is called, not when its task is awaited, since this function is
        // not itself a coroutine.
        log.push_back("invalidate " + tenant_id.to_string());
        return done();
    }
    Answer<Tenant> fetch_tenant_info() override {
        log.push_back("fetch_tenant_info");
        return toolkit::async::ready(tenant);
    }
    toolkit::async::Task<void> connectivity_probe() override {
        log.push_back("probe");
        return done();
    }
    bool confirm(std::string_view message) override {
        log.push_back("confirm " + std::string(message));
        return confirm_answer;
    }

private:
    static toolkit::async::Task<void> done() { co_return; }
};

}  // namespace fakes

// FakeUpdateCheck: the desktop program and the settings as an update-gate test scripts them:
// every question answers what is set, and each call is kept by name in `calls`, with the
// arguments of the check, the downloads and the installs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "application/update_check.hpp"

namespace fakes {

// Scripts the path of a program update: find the version and platform, ask for an offer, download
// it and install it. The asynchronous questions all go through one helper that notes a name in
// `calls` and returns the preset value, so a test can check how far the sequence got and in what
// order. Setting one field to an error stops the scenario at that step. The synchronous methods
// bypass the helper and do not show up in `calls`.
class FakeUpdateCheck final : public quillmark_ui::application::update_check::UpdateCheck {
public:
    using UpdateInfo = quillmark_ui::application::update_check::UpdateInfo;
    using CheckUpdateArgs = quillmark_ui::application::update_check::CheckUpdateArgs;
    using DownloadUpdateArgs = quillmark_ui::application::update_check::DownloadUpdateArgs;
    using InstallUpdateArgs = quillmark_ui::application::update_check::InstallUpdateArgs;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::update_check::Answer<T>;

    std::string base = "https://shop.test";
    std::string key = "k-1";
    Result<std::string> version = std::string("1.0.61");
    Result<bool> can_install = true;
    Result<std::string> platform = std::string("linux-x64");
    // A success holding nothing by default, meaning no update is offered, which is different from
    // a check that failed.
    Result<std::optional<UpdateInfo>> offer = std::optional<UpdateInfo>();
    Result<std::string> downloaded = std::string("/tmp/setup.exe");
    Result<void> installed{};
    int migrations = 0;
    std::vector<std::string> calls;
    std::vector<CheckUpdateArgs> checks;
    std::vector<DownloadUpdateArgs> downloads;
    std::vector<InstallUpdateArgs> installs;

    void migrate() override { ++migrations; }
    std::string base_url() override { return base; }
    std::string api_key() override { return key; }
    // The recorded name is the string given here, not the method's name, so expectations on
    // `calls` must use "get_app_version".
    Answer<std::string> app_version() override { return answer("get_app_version", version); }
    Answer<bool> can_install_in_app() override { return answer("can_install_update_in_app", can_install); }
    Answer<std::string> detect_platform() override { return answer("detect_update_platform", platform); }
    Answer<std::optional<UpdateInfo>> check_update(CheckUpdateArgs args) override {
        // Arguments are stored once per call, so the n-th element of `checks` belongs to the n-th
        // "check_update" in `calls`.
        checks.push_back(args);
        return answer("check_update", offer);
    }
    Answer<std::string> download_update(DownloadUpdateArgs args) override {
        downloads.push_back(args);
        return answer("download_update", downloaded);
    }
    Answer<void> install_update(InstallUpdateArgs args) override {
        installs.push_back(args);
        return answer("install_update", installed);
    }

private:
    // T is deduced from the field passed in, which ties the answer's type to that field. The name
    // is recorded before the value is returned, so a call answered with an error is listed as
    // well.
    template <class T>
    Answer<T> answer(const char* name, const Result<T>& value) {
        calls.emplace_back(name);
        return toolkit::async::ready(value);
    }
};

}  // namespace fakes

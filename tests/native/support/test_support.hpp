// Test support shared by the native test folders: temporary directories, a log capture
// attached to the facade's loggers, a fake application handle and a synchronous call.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "lib/dispatch.hpp"
#include "lib/log.hpp"

namespace test_support {

// TempDir: a fresh directory removed at the end of the test.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("velmora-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct LogRecord {
    std::string target;
    spdlog::level::level_enum level;
    std::string message;
};

class CollectingSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<LogRecord> records() {
        std::lock_guard lock(mutex_);
        return records_;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        records_.push_back({std::string(msg.logger_name.data(), msg.logger_name.size()), msg.level,
                            std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}

private:
    std::vector<LogRecord> records_;
};

// LogCapture: collects every record of the back end's targets while it lives.
class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<CollectingSink>()) {
        for (auto target : targets()) quillmark_lib::log::logger(target)->sinks().push_back(sink_);
    }
    ~LogCapture() {
        for (auto target : targets()) {
            auto& sinks = quillmark_lib::log::logger(target)->sinks();
            std::erase(sinks, sink_);
        }
    }
    std::vector<LogRecord> records() { return sink_->records(); }
    // lines: "level target: message" for compact comparisons.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const auto& r : records())
            out.push_back(std::string(spdlog::level::to_string_view(r.level).data()) + " " + r.target + ": " +
                          r.message);
        return out;
    }

private:
    static std::vector<std::string_view> targets() {
        using namespace quillmark_lib::log;
        return {lib_target,    db_target,    migration_repair_target, data_migration_target,
                update_target, upload_target};
    }
    std::shared_ptr<CollectingSink> sink_;
};

// FakeApp: records what the back end asks of the application.
class FakeApp final : public deskhost::AppHandle {
public:
    deskhost::HostResult<void> set_window_icon(std::string_view label,
                                               std::span<const std::uint8_t> png) override {
        icon_label = std::string(label);
        icon_bytes.assign(png.begin(), png.end());
        if (icon_error) return tl::make_unexpected(*icon_error);
        return {};
    }
    void exit(int code) override { exit_code = code; }
    void post_to_main(std::function<void()> fn) override { fn(); }

    std::optional<std::string> icon_error;
    std::string icon_label;
    std::vector<std::uint8_t> icon_bytes;
    std::optional<int> exit_code;
};

// call: one dispatch over the given state, waited for.
inline quillmark_lib::CommandReply call(std::shared_ptr<const quillmark_lib::commands::DbState> db,
                                        deskhost::AppHandle& app, std::string_view name,
                                        std::string_view args) {
    std::promise<quillmark_lib::CommandReply> answered;
    auto answer = answered.get_future();
    quillmark_lib::dispatch_with_state(
        std::move(db), app, name, args,
        [&answered](quillmark_lib::CommandReply r) { answered.set_value(std::move(r)); });
    return answer.get();
}

}  // namespace test_support

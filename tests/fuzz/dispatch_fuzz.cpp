// Command dispatcher on a real database file: the input is a command name, a line feed and
// the argument text. Every call is answered; an answer is valid UTF-8, and a value is JSON.
// The updater's commands reach the network and start programs, so they are left out.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "commands/frame.hpp"
#include "common/json/json.hpp"
#include "db/init.hpp"
#include "db/paths.hpp"
#include "db/sqlite.hpp"
#include "lib/dispatch.hpp"

namespace {

namespace lib = quillmark_lib;

class FuzzApp final : public deskhost::AppHandle {
public:
    deskhost::HostResult<void> set_window_icon(std::string_view, std::span<const std::uint8_t>) override {
        return {};
    }
    void exit(int) override {}
    void post_to_main(std::function<void()> fn) override { fn(); }
};

std::filesystem::path data_dir;
std::shared_ptr<const lib::commands::DbState> state;
FuzzApp app;

lib::CommandReply call(std::string_view name, std::string_view args) {
    std::promise<lib::CommandReply> answered;
    auto answer = answered.get_future();
    lib::dispatch_with_state(state, app, name, args,
                             [&answered](lib::CommandReply r) { answered.set_value(std::move(r)); });
    return answer.get();
}

void remove_data_dir() {
    std::error_code ec;
    std::filesystem::remove_all(data_dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    data_dir = pattern;
    std::atexit(remove_data_dir);
    // pos_diagnose finds the file through the data directory, as the program does.
    setenv("XDG_DATA_HOME", data_dir.c_str(), 1);
    auto path = lib::db::pos_db_path();
    if (!path) std::abort();
    auto pool = lib::db::init_database_at(*path);
    if (!pool) std::abort();
    state = std::make_shared<const lib::commands::DbState>(lib::commands::DbState::ready(*pool));
    // A little of everything, so that readers of rows have rows to read.
    for (auto [name, args] : {
             std::pair{"pos_save_shift",
                       R"({"shift":{"id":"s1","openedAt":"2026-01-01T08:00:00+00:00","cashierUserId":"u",)"
                       R"("tenantId":"t"}})"},
             std::pair{"pos_save_sale",
                       R"({"sale":{"localId":"a","shiftId":"s1","createdAt":"1","cartJson":"{}",)"
                       R"("totalsJson":"{\"total\":1000}","paymentMethod":"cash"}})"},
             std::pair{
                 "pos_parked_upsert",
                 R"({"parked":{"id":"p1","shiftId":"s1","label":"Mesa","cartJson":"{}","createdAt":"t",)"
                 R"("updatedAt":"t"}})"},
             std::pair{"pos_catalog_replace",
                       R"({"products":[{"productId":"x","productJson":"{}","cachedAt":"t"}],"etag":"e"})"},
         })
        (void)call(name, args);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\n');
    const std::string_view name = input.substr(0, split);
    const std::string_view args = split == std::string_view::npos ? "{}" : input.substr(split + 1);
    if (name == "check_update" || name == "download_update" || name == "install_update") return 0;
    const auto reply = call(name, args);
    if (!lib::db::is_valid_utf8(reply.payload)) std::abort();
    if (reply.ok && !common::json::parse(reply.payload)) std::abort();
    return 0;
}

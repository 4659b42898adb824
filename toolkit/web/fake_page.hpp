// fake_page: an in-memory page for native tests. Every field is public so a test sets the
// situation it needs (no window, refused storage, a global of any type) and reads back what
// the code did (history, prints, console lines).
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "toolkit/fn.hpp"
#include "toolkit/web/page.hpp"

namespace toolkit::web {

class FakePage : public Page {
public:
    struct Storage {
        bool available = true;
        bool refuse_writes = false;
        std::map<std::string, std::string, std::less<>> items;
    };
    struct HistoryEntry {
        bool replace;
        std::string path;
    };

    bool window = true;
    std::map<std::string, JsValue, std::less<>> globals;
    std::set<std::string, std::less<>> failing_globals;  // reading these fails
    std::optional<JsValue> width = JsValue::of(1024.0);
    Storage local;
    Storage session;
    std::optional<std::string> origin = std::string("http://127.0.0.1:8080");
    std::string pathname = "/";
    std::vector<HistoryEntry> history;
    std::vector<std::string> assigned;  // full page loads asked for
    int prints = 0;
    std::deque<bool> confirm_answers;  // answered in order; false once empty
    std::vector<std::string> confirm_messages;
    std::deque<std::string> uuids;  // answered in order; a counter-made one once empty
    std::vector<std::string> console_lines;
    std::vector<std::string> console_errors;

    // go_back_to: what the browser does on Back: the path changes, then popstate fires.
    void go_back_to(std::string path);

    bool has_window() const override { return window; }
    std::optional<JsValue> global(std::string_view name) const override;
    std::optional<JsValue> inner_width() const override;
    std::optional<std::string> storage_get(StorageKind kind, std::string_view key) const override;
    bool storage_set(StorageKind kind, std::string_view key, std::string_view value) override;
    bool storage_remove(StorageKind kind, std::string_view key) override;
    bool storage_available(StorageKind kind) const override;
    std::optional<std::string> location_origin() const override;
    std::string location_pathname() const override { return pathname; }
    void location_assign(std::string_view url) override { assigned.emplace_back(url); }
    void history_push(std::string_view path) override;
    void history_replace(std::string_view path) override;
    void on_popstate(toolkit::Fn<void()> handler) override { popstate_ = std::move(handler); }
    void print() override { ++prints; }
    bool confirm(std::string_view message) override;
    std::string random_uuid() override;
    void console_log(std::string_view text) override { console_lines.emplace_back(text); }
    void console_error(std::string_view text) override { console_errors.emplace_back(text); }

private:
    const Storage* store(StorageKind kind) const;
    Storage* store(StorageKind kind);
    toolkit::Fn<void()> popstate_;
    unsigned uuid_counter_ = 0;
};

}  // namespace toolkit::web

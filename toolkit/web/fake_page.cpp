// fake_page: the in-memory page.
#include "toolkit/web/fake_page.hpp"

#include <cstdio>

namespace toolkit::web {

// The path changes first because the handler reads it back through location_pathname. Nothing is
// added to the history record.
void FakePage::go_back_to(std::string path) {
    pathname = std::move(path);
    if (popstate_) popstate_();
}

// None means the read failed; a name that was simply never set answers Undefined, as a real window
// does.
std::optional<JsValue> FakePage::global(std::string_view name) const {
    if (!window || failing_globals.count(name)) return std::nullopt;
    auto it = globals.find(name);
    if (it == globals.end()) return JsValue::undefined();
    return it->second;
}

std::optional<JsValue> FakePage::inner_width() const {
    if (!window) return std::nullopt;
    return width;
}

// Null stands for no window or an unavailable storage, so the storage methods need a single check
// for both.
const FakePage::Storage* FakePage::store(StorageKind kind) const {
    const Storage& s = kind == StorageKind::Local ? local : session;
    return window && s.available ? &s : nullptr;
}
FakePage::Storage* FakePage::store(StorageKind kind) {
    Storage& s = kind == StorageKind::Local ? local : session;
    return window && s.available ? &s : nullptr;
}

std::optional<std::string> FakePage::storage_get(StorageKind kind, std::string_view key) const {
    const Storage* s = store(kind);
    if (!s) return std::nullopt;
    auto it = s->items.find(key);
    if (it == s->items.end()) return std::nullopt;
    return it->second;
}

bool FakePage::storage_set(StorageKind kind, std::string_view key, std::string_view value) {
    Storage* s = store(kind);
    // Refused writes still leave reads working, so a test can cover a storage that is readable but
    // full.
    if (!s || s->refuse_writes) return false;
    s->items[std::string(key)] = std::string(value);
    return true;
}

// Removing an absent key succeeds; false means only that the storage is unreachable or refuses
// writes.
bool FakePage::storage_remove(StorageKind kind, std::string_view key) {
    Storage* s = store(kind);
    if (!s || s->refuse_writes) return false;
    auto it = s->items.find(key);
    if (it != s->items.end()) s->items.erase(it);
    return true;
}

bool FakePage::storage_available(StorageKind kind) const {
    return store(kind) != nullptr;
}

std::optional<std::string> FakePage::location_origin() const {
    if (!window) return std::nullopt;
    return origin;
}

void FakePage::history_push(std::string_view path) {
    history.push_back({false, std::string(path)});
    pathname = std::string(path);
}

// Appends an entry marked as a replacement instead of overwriting the last one, so a test sees
// each call in order.
void FakePage::history_replace(std::string_view path) {
    history.push_back({true, std::string(path)});
    pathname = std::string(path);
}

bool FakePage::confirm(std::string_view message) {
    // The message is recorded even when no answer is queued and the result is false.
    confirm_messages.emplace_back(message);
    if (confirm_answers.empty()) return false;
    bool answer = confirm_answers.front();
    confirm_answers.pop_front();
    return answer;
}

std::string FakePage::random_uuid() {
    if (!uuids.empty()) {
        std::string u = uuids.front();
        uuids.pop_front();
        return u;
    }
    char buf[40];
    // The counter fills the last twelve hex digits: the first call ends in 000000000001, the
    // eleventh in 00000000000b. The text is 36 characters plus the terminator, which fits the
    // buffer.
    std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012x", ++uuid_counter_);
    return buf;
}

}  // namespace toolkit::web

// scanner_reader: the page's scan listener and its burst.
#include "toolkit/dom/scanner_reader.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/async/event_loop.hpp"
#include "toolkit/dom/backend.hpp"
#include "toolkit/dom/element.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"

namespace toolkit::dom {

namespace {

// Burst: the keys read since the last gap, the fields they reached, and every field's text
// before the first of them (a field's binding may change another one: an amount typed into
// a payment row raises the amount received).
struct Burst {
    std::string code{};
    std::size_t keys = 0;
    std::int64_t first_ms = 0;
    std::int64_t last_ms = 0;
    std::vector<NodeId> reached{};
    std::vector<FieldValue> before{};
};

struct Reader {
    const void* key;
    reactive::Owner* owner;  // alive while the reader is listed (its cleanup unlists it)
    std::shared_ptr<toolkit::Fn<void(std::string)>> on_scan;
};

struct PageReader {
    std::vector<Reader> readers;  // oldest first
    Backend* on = nullptr;
    ListenerId listener = 0;
    Burst burst;
};

PageReader& page_reader() {
    static PageReader reader;
    return reader;
}

// A modifier comes inside a burst (Shift before an upper-case letter) and is no key of it.
bool modifier(std::string_view key) {
    return key == "Shift" || key == "CapsLock" || key == "Control" || key == "Alt" || key == "Meta" ||
           key == "AltGraph";
}

// printable: one character (a UTF-8 sequence of one code point), no shortcut held.
bool printable(const Event& e, std::string_view key) {
    if (key.empty() || e.ctrl_key() || e.alt_key() || e.meta_key()) return false;
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return key.size() == length;
}

const std::string* value_of(const std::vector<FieldValue>& fields, NodeId field) {
    for (const auto& f : fields)
        if (f.field == field) return &f.value;
    return nullptr;
}

// restore: the fields the keys reached first, then any other the bindings changed on the way.
void restore(const Burst& done) {
    auto put_back = [&](NodeId field, const std::vector<FieldValue>& now) {
        const std::string* was = value_of(done.before, field);
        const std::string* is = value_of(now, field);
        if (was && is && *was != *is) backend().set_value_as_typed(field, *was);
    };
    for (NodeId field : done.reached) put_back(field, backend().field_values());
    const auto now = backend().field_values();
    for (const auto& f : now) put_back(f.field, now);
}

void deliver(const std::string& code) {
    auto& readers = page_reader().readers;
    if (readers.empty()) return;
    Reader newest = readers.back();  // the handler may remove its own reader
    reactive::Batch batch;
    reactive::OwnerScope scope(newest.owner, nullptr);
    (*newest.on_scan)(code);
}

void on_keydown(Event& e) {
    Burst& burst = page_reader().burst;
    const auto stamp = e.time_stamp_ms();
    const std::int64_t now = stamp ? static_cast<std::int64_t>(*stamp) : async::event_loop().now_ms();
    const std::string key = e.key();
    if (modifier(key)) return;
    const bool in_time = burst.keys > 0 && now - burst.last_ms <= scan_pause_ms;
    if (printable(e, key)) {
        // Read before the key lands: this is the capture phase of its keydown.
        if (!in_time) burst = Burst{.first_ms = now, .before = backend().field_values()};
        burst.code += key;
        ++burst.keys;
        burst.last_ms = now;
        NodeId field = e.target_field();
        if (field && std::find(burst.reached.begin(), burst.reached.end(), field) == burst.reached.end())
            burst.reached.push_back(field);
        return;
    }
    // One gap per key: between the keys, and before the Enter.
    const bool fast = now - burst.first_ms <= scan_key_gap_ms * static_cast<std::int64_t>(burst.keys);
    const bool ends =
        (is_key(e, keys::enter) || is_key(e, keys::tab)) && in_time && fast && burst.keys >= scan_min_keys;
    Burst done = std::exchange(burst, Burst{});
    if (!ends) return;
    e.prevent_default();
    e.stop_propagation();
    restore(done);
    deliver(done.code);
}

void stop_listening(PageReader& reader) {
    if (reader.listener && reader.on == &backend()) backend().remove_listener(reader.listener);
    reader.listener = 0;
    reader.on = nullptr;
    reader.burst = Burst{};
}

}  // namespace

void read_scans(toolkit::Fn<void(std::string)> on_scan) {
    auto& reader = page_reader();
    if (!reader.listener || reader.on != &backend()) {
        reader.on = &backend();
        reader.burst = Burst{};
        reader.listener = backend().add_capture_listener(
            backend().window(), "keydown", std::make_shared<Listener>([](Event& e) { on_keydown(e); }));
    }
    auto key = std::make_shared<int>(0);
    reader.readers.push_back({key.get(), reactive::current_owner(),
                              std::make_shared<toolkit::Fn<void(std::string)>>(std::move(on_scan))});
    reactive::on_cleanup([key] {
        auto& r = page_reader();
        r.readers.erase(std::remove_if(r.readers.begin(), r.readers.end(),
                                       [&](const Reader& x) { return x.key == key.get(); }),
                        r.readers.end());
        if (r.readers.empty()) stop_listening(r);
    });
}

}  // namespace toolkit::dom

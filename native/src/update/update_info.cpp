// update::update_info: reading the answer's keys and writing the record.
#include "update/update_info.hpp"

#include <charconv>

#include "commands/text.hpp"

namespace quillmark_lib::update {
namespace {

namespace json = common::json;

// Converts the service's parsed JSON answer into an UpdateInfo and writes that record as JSON.
// from_answer looks up each key with answer_member and passes the value through a type check,
// where a wrong type ends like a missing key; to_json takes the finished fields.
std::optional<std::string> text_of(const json::Value* v) {
    if (v && v->is_string()) return v->as_text();
    return std::nullopt;
}

// whole_i64: a number written without fraction or exponent that fits 64 signed bits.
std::optional<std::int64_t> whole_i64(const json::Value* v) {
    if (!v || !v->is_number() || !v->number_is_integer()) return std::nullopt;
    const std::string& t = v->as_text();
    std::int64_t out = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // Both tests are needed: ec reports a number too large for 64 bits, and end short of the text
    // reports characters left over.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return out;
}

void write_opt(std::string& out, const std::optional<std::string>& v) {
    if (v)
        json::write_string(out, *v);
    else
        out += "null";
}

}  // namespace

const json::Value* answer_member(const json::Value& answer, std::string_view key) {
    if (!answer.is_object()) return nullptr;
    const json::Value* found = nullptr;
    // The loop runs on after a match, so with {"id":"a","id":"b"} the second one is found.
    for (const auto& [k, v] : answer.members())
        if (k == key) found = &v;
    return found;
}

bool blank_text(std::string_view text) {
    return commands::trim_unicode(text).empty();
}

UpdateInfo UpdateInfo::from_answer(const json::Value& answer) {
    auto member = [&](std::string_view key) { return answer_member(answer, key); };
    UpdateInfo info;
    info.id = text_of(member("id")).value_or("");
    info.version = text_of(member("version")).value_or("");
    info.file_name = text_of(member("fileName")).value_or("");
    // A missing, fractional or oversized number becomes 0, so 0 can also mean that the size is
    // unknown.
    info.file_size = whole_i64(member("fileSizeBytes")).value_or(0);
    info.sha256 = text_of(member("sha256Checksum"));
    info.release_notes = text_of(member("releaseNotes"));
    // A blank minimum counts as no minimum; any other text is kept as written, surrounding blanks
    // included.
    if (auto min = text_of(member("minRequiredVersion")); min && !blank_text(*min))
        info.min_required_version = std::move(min);
    const json::Value* force = member("forceUpdate");
    // Only a JSON true forces the update; the string "true" or the number 1 leaves it false.
    info.force_update = force && force->is_bool() && force->as_bool();
    if (auto v = whole_i64(member("localDataVersion")))
        info.local_data_version = static_cast<std::int32_t>(static_cast<std::uint32_t>(*v));
    return info;
}

// Some names differ from those from_answer reads: fileSizeBytes goes out as fileSize and
// sha256Checksum as sha256. Texts pass through write_string for quoting, while numbers and
// booleans are appended directly.
std::string UpdateInfo::to_json() const {
    std::string out = "{\"id\":";
    json::write_string(out, id);
    out += ",\"version\":";
    json::write_string(out, version);
    out += ",\"fileName\":";
    json::write_string(out, file_name);
    out += ",\"fileSize\":" + std::to_string(file_size);
    out += ",\"sha256\":";
    write_opt(out, sha256);
    out += ",\"releaseNotes\":";
    write_opt(out, release_notes);
    out += ",\"minRequiredVersion\":";
    write_opt(out, min_required_version);
    out += force_update ? ",\"forceUpdate\":true" : ",\"forceUpdate\":false";
    out += ",\"localDataVersion\":";
    out += local_data_version ? std::to_string(*local_data_version) : "null";
    out += '}';
    return out;
}

}  // namespace quillmark_lib::update

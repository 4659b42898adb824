// deskhost::AssetTable: lookup, request-path mapping, content types and Brotli decoding.
#include "deskhost/asset_table.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include <brotli/decode.h>

namespace deskhost {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 2 < in.size()) {
            int hi = hex_value(in[i + 1]);
            int lo = hex_value(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(in[i]);
    }
    return out;
}

// Replaces each maximal invalid UTF-8 subpart by U+FFFD, as a lossy decoder does.
std::string utf8_lossy(std::string_view in) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(in.size());
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
    std::size_t i = 0;
    while (i < in.size()) {
        unsigned char b = byte(i);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        std::size_t need = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            out += replacement;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::size_t got = 0;
        while (got < need && j < in.size()) {
            unsigned char c = byte(j);
            unsigned char min = got == 0 ? lo : 0x80;
            unsigned char max = got == 0 ? hi : 0xBF;
            if (c < min || c > max) break;
            ++got;
            ++j;
        }
        if (got == need) {
            out.append(in.substr(i, j - i));
        } else {
            out += replacement;
        }
        i = j;
    }
    return out;
}

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool starts_with_bytes(std::span<const std::uint8_t> bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

std::optional<std::string> sniff(std::span<const std::uint8_t> bytes) {
    using namespace std::string_view_literals;
    if (starts_with_bytes(bytes, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
    if (starts_with_bytes(bytes, "\xFF\xD8\xFF"sv)) return "image/jpeg";
    if (starts_with_bytes(bytes, "GIF87a"sv) || starts_with_bytes(bytes, "GIF89a"sv)) return "image/gif";
    if (bytes.size() >= 12 && starts_with_bytes(bytes, "RIFF"sv) &&
        starts_with_bytes(bytes.subspan(8), "WEBP"sv))
        return "image/webp";
    if (starts_with_bytes(bytes, "\0asm"sv)) return "application/wasm";
    return std::nullopt;
}

}  // namespace

std::string request_path_to_key(std::string_view path) {
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    std::string decoded = utf8_lossy(percent_decode(path));
    std::string_view rest = decoded;
    if (rest.empty()) {
        rest = "index.html";
    } else if (rest.front() == '/') {
        rest.remove_prefix(1);
    }
    std::string key;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view part = rest.substr(start, end - start);
        if (!part.empty() && part != ".") {
            key += '/';
            key += part;
        }
        start = end + 1;
    }
    return key.empty() ? std::string("/") : key;
}

std::string content_type_for(std::string_view key, std::span<const std::uint8_t> bytes) {
    if (!ends_with(key, ".svg")) {
        if (auto sniffed = sniff(bytes)) return *sniffed;
    }
    std::string_view name = key.substr(key.rfind('/') == std::string_view::npos ? 0 : key.rfind('/') + 1);
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    std::string_view ext = name.substr(dot);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> by_ext{{
        {".html", "text/html"},
        {".css", "text/css"},
        {".js", "text/javascript"},
        {".svg", "image/svg+xml"},
        {".json", "application/json"},
        {".ico", "image/vnd.microsoft.icon"},
    }};
    for (const auto& [e, type] : by_ext) {
        if (ext == e) return std::string(type);
    }
    return "text/html";
}

HostResult<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream) {
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state) return tl::unexpected(std::string("brotli: out of memory"));
    std::vector<std::uint8_t> out;
    std::size_t avail_in = stream.size();
    const std::uint8_t* next_in = stream.data();
    std::array<std::uint8_t, 1 << 16> chunk{};
    for (;;) {
        std::size_t avail_out = chunk.size();
        std::uint8_t* next_out = chunk.data();
        BrotliDecoderResult r =
            BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
        out.insert(out.end(), chunk.data(), next_out);
        if (r == BROTLI_DECODER_RESULT_SUCCESS) {
            if (avail_in != 0) return tl::unexpected(std::string("brotli: trailing bytes after the stream"));
            return out;
        }
        if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
        if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT)
            return tl::unexpected(std::string("brotli: truncated stream"));
        return tl::unexpected(std::string("brotli: ") +
                              BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state.get())));
    }
}

AssetTable::AssetTable(std::span<const EmbeddedAsset> entries, std::vector<std::string> global_script_hashes)
    : entries_(entries.begin(), entries.end()), global_script_hashes_(std::move(global_script_hashes)) {
    std::sort(entries_.begin(), entries_.end(),
              [](const EmbeddedAsset& a, const EmbeddedAsset& b) { return a.key < b.key; });
}

std::optional<std::span<const std::uint8_t>> AssetTable::find(std::string_view key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const EmbeddedAsset& e, std::string_view k) { return e.key < k; });
    if (it == entries_.end() || it->key != key) return std::nullopt;
    return it->brotli;
}

HostResult<ServedAsset> AssetTable::serve(std::string_view request_path) const {
    std::string key = request_path_to_key(request_path);
    const std::string candidates[] = {key, key + ".html", key + "/index.html", "/index.html"};
    for (const auto& candidate : candidates) {
        auto stream = find(candidate);
        if (!stream) continue;
        auto bytes = brotli_decode(*stream);
        if (!bytes) return tl::unexpected(candidate + ": " + bytes.error());
        ServedAsset asset;
        asset.content_type = content_type_for(candidate, *bytes);
        asset.key = candidate;
        asset.bytes = std::move(*bytes);
        return asset;
    }
    return tl::unexpected(std::string("the asset table has no page shell"));
}

}  // namespace deskhost

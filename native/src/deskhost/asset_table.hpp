// deskhost::AssetTable: the files the web view is served, compiled into the program.
//
// Every entry is one complete Brotli stream made at build time and decoded on each
// request; no decoded copy is kept. A request path always yields an asset: a path that
// names none falls back to the page shell, so client-side routes survive a reload.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "deskhost/host_result.hpp"

namespace deskhost {

struct EmbeddedAsset {
    std::string_view key;                  // "/index.html", "/public/logo.png"
    std::span<const std::uint8_t> brotli;  // the whole file as one Brotli stream
};

struct ServedAsset {
    std::string key;  // the table key that answered
    std::string content_type;
    std::vector<std::uint8_t> bytes;  // decoded
};

// request_path_to_key: one trailing "/" removed, escapes decoded (invalid UTF-8 becomes
// U+FFFD), empty means "index.html", then "/" + the path's components joined by "/".
[[nodiscard]] std::string request_path_to_key(std::string_view path);

// content_type_for: from the bytes' signature (PNG, JPEG, GIF, WebP, WebAssembly) unless
// the key ends in ".svg", else from the key's extension.
[[nodiscard]] std::string content_type_for(std::string_view key, std::span<const std::uint8_t> bytes);

[[nodiscard]] HostResult<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream);

class AssetTable {
public:
    AssetTable(std::span<const EmbeddedAsset> entries, std::vector<std::string> global_script_hashes);

    // find: the stored stream of this exact key.
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> find(std::string_view key) const;
    // serve: the asset for a request path, with the fallbacks ".html", "/index.html" and
    // the page shell. Fails only when the table has no page shell or a stream is broken.
    // Reads the table alone, so any thread may call it (the window decodes off its own).
    [[nodiscard]] HostResult<ServedAsset> serve(std::string_view request_path) const;

    const std::vector<std::string>& global_script_hashes() const { return global_script_hashes_; }
    const std::vector<std::string>& page_script_hashes() const { return page_script_hashes_; }
    std::span<const EmbeddedAsset> entries() const { return entries_; }

private:
    std::vector<EmbeddedAsset> entries_;  // sorted by key
    std::vector<std::string> global_script_hashes_;
    std::vector<std::string> page_script_hashes_;  // always empty: no page has its own
};

}  // namespace deskhost

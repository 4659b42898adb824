// velmora_dist: build-time steps that turn the front end's outputs into the served files.
//
// The invariant: every name and integrity digest the page shell writes is computed from
// the exact bytes written beside it, so the shell and its assets always agree.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace velmora_dist {

using Bytes = std::vector<std::uint8_t>;

[[nodiscard]] std::string sha256_hex(std::span<const std::uint8_t> data);
[[nodiscard]] std::string base64(std::span<const std::uint8_t> data);
// sri_sha384: "sha384-" and the Base64 SHA-384 digest, as an integrity attribute holds it.
[[nodiscard]] std::string sri_sha384(std::span<const std::uint8_t> data);
// content_tag: 16 hex digits naming a file by its content.
[[nodiscard]] std::string content_tag(std::span<const std::uint8_t> data);
// script_hash: the CSP form "'sha256-...'" of a script.
[[nodiscard]] std::string script_hash(std::span<const std::uint8_t> data);

struct ShellSettings {
    std::string bff_base;  // server base URL, empty by default
    std::string api_key;   // update-service key, empty by default
    bool use_token_auth = true;
};

struct ShellInputs {
    std::string template_text;  // the page shell with {{...}} placeholders
    Bytes stylesheet;
    Bytes loader;  // the script loader (ES module)
    Bytes module;  // the WebAssembly interface module
    ShellSettings settings;
};

struct ShellFile {
    std::string name;  // relative to the output folder, e.g. "style-0123456789abcdef.css"
    Bytes bytes;
};

// build_shell: the page shell and the three tagged files it names.
// Files: index.html, style-<tag>.css, quillmark-ui-<tag>.js, quillmark-ui-<tag>_bg.wasm.
// Fails when the template names a placeholder it does not know.
[[nodiscard]] tl::expected<std::vector<ShellFile>, std::string> build_shell(const ShellInputs& in);

// js_string_literal: a JSON string literal safe to place inside an inline script.
[[nodiscard]] std::string js_string_literal(std::string_view text);

}  // namespace velmora_dist

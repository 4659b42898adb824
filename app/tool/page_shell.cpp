// velmora_dist: hashing and the page shell template.
#include "page_shell.hpp"

#include <cstdio>

#include <openssl/evp.h>

namespace velmora_dist {
namespace {

// Gives the raw digest bytes. The buffer starts at the largest size OpenSSL can need and is cut to
// the length reported in len: 32 bytes for SHA-256, 48 for SHA-384.
Bytes digest(const EVP_MD* md, std::span<const std::uint8_t> data) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &len, md, nullptr);
    out.resize(len);
    return out;
}

Bytes to_bytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// Replaces left to right and moves pos past the inserted text, so a replacement that itself
// contains `from` is not matched again. `from` must not be empty: an empty one matches at every
// position and the loop would not end.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

}  // namespace

std::string sha256_hex(std::span<const std::uint8_t> data) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest(EVP_sha256(), data)) {
        // High half of the byte first, so 0x0a becomes "0a" and a digest gives 64 lower-case
        // digits.
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

std::string base64(std::span<const std::uint8_t> data) {
    // Four characters for every three bytes begun, plus one for the NUL that EVP_EncodeBlock
    // writes at the end. A 32-byte digest needs 4 * 11 + 1 = 45; the returned count leaves the NUL
    // out, so the string ends at 44.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                            static_cast<int>(data.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string sri_sha384(std::span<const std::uint8_t> data) {
    return "sha384-" + base64(digest(EVP_sha384(), data));
}

std::string content_tag(std::span<const std::uint8_t> data) {
    return sha256_hex(data).substr(0, 16);
}

std::string script_hash(std::span<const std::uint8_t> data) {
    return "'sha256-" + base64(digest(EVP_sha256(), data)) + "'";
}

std::string js_string_literal(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Compared as unsigned, so UTF-8 bytes from 0x80 up are not taken for negative values
        // below 0x20; they pass through unchanged.
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '<':
                out += "\\u003c";
                break;  // never closes the inline script
            case '>':
                out += "\\u003e";
                break;
            case '&':
                out += "\\u0026";
                break;
            default:
                if (u < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", u);
                    out += buf;
                } else {
                    out.push_back(c);
                }
        }
    }
    return out + "\"";
}

tl::expected<std::vector<ShellFile>, std::string> build_shell(const ShellInputs& in) {
    // Hashing the two files joined means a change in either one renames both, so a new loader
    // never shares a name with an old module.
    Bytes loader_and_module = in.loader;
    loader_and_module.insert(loader_and_module.end(), in.module.begin(), in.module.end());
    const std::string style_name = "style-" + content_tag(in.stylesheet) + ".css";
    // The loader and its module share one tag: the module's key is derived from the loader's.
    const std::string stem = "quillmark-ui-" + content_tag(loader_and_module);
    const std::string loader_name = stem + ".js";
    const std::string module_name = stem + "_bg.wasm";

    std::string html = in.template_text;
    // The literal brings its own quotes, so the template must not put quotes round this
    // placeholder or the next one.
    html = replace_all(html, "{{BFF_BASE}}", js_string_literal(in.settings.bff_base));
    html = replace_all(html, "{{API_KEY}}", js_string_literal(in.settings.api_key));
    html = replace_all(html, "{{USE_TOKEN_AUTH}}", in.settings.use_token_auth ? "true" : "false");
    html = replace_all(html, "{{STYLE_HREF}}", "/" + style_name);
    html = replace_all(html, "{{STYLE_SRI}}", sri_sha384(in.stylesheet));
    html = replace_all(html, "{{LOADER_HREF}}", "/" + loader_name);
    html = replace_all(html, "{{LOADER_SRI}}", sri_sha384(in.loader));
    html = replace_all(html, "{{MODULE_HREF}}", "/" + module_name);
    html = replace_all(html, "{{MODULE_SRI}}", sri_sha384(in.module));
    html = replace_all(html, "{{MODULE_TYPE}}", "application/wasm");
    // Has to follow the last replacement, since a known placeholder still unfilled would be
    // reported here too. The message quotes at most 24 characters from the braces on.
    if (auto at = html.find("{{"); at != std::string::npos)
        return tl::unexpected("page shell template has an unknown placeholder: " + html.substr(at, 24));

    return std::vector<ShellFile>{
        {"index.html", to_bytes(html)},
        {style_name, in.stylesheet},
        {loader_name, in.loader},
        {module_name, in.module},
    };
}

}  // namespace velmora_dist

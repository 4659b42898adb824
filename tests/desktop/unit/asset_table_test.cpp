// The asset table as the web view sees it: request paths, fallbacks, content types and
// the Brotli streams, over a small table built here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brotli/encode.h>

#include "deskhost/asset_table.hpp"

namespace {

using deskhost::AssetTable;
using deskhost::EmbeddedAsset;

std::vector<std::uint8_t> compress(const std::string& text) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, text.size(),
                                      reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
    out.resize(size);
    return out;
}

const std::string png_bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\x07');
const std::string wasm_bytes = std::string("\0asm\x01\0\0\0", 8) + "module";

struct Fixture {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> streams;
    std::vector<EmbeddedAsset> entries;
    Fixture() {
        const std::pair<std::string, std::string> files[] = {
            {"/index.html", "<!doctype html><title>Velmora POS</title>"},
            {"/style-0123456789abcdef.css", "body{}"},
            {"/quillmark-ui-0123456789abcdef.js", "export default 1;"},
            {"/quillmark-ui-0123456789abcdef_bg.wasm", wasm_bytes},
            {"/public/logo.png", png_bytes},
            {"/public/template.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
            {"/docs/index.html", "<p>docs</p>"},
            {"/about.html", "<p>about</p>"},
            {"/data.json", "{}"},
            {"/favicon.ico", std::string("\0\0\1\0", 4)},
            {"/LICENSE", "text"},
            {"/notes.txt", "text"},
            {"/caf\xC3\xA9.css", "p{}"},
        };
        streams.reserve(std::size(files));
        for (const auto& [key, text] : files) streams.emplace_back(key, compress(text));
        for (const auto& [key, stream] : streams) entries.push_back({key, stream});
    }
};

TEST(AssetTable, RequestPathsMapToKeysWithFallbacks) {
    Fixture fx;
    AssetTable table(fx.entries, {});
    struct Case {
        const char* path;
        const char* key;
        const char* content_type;
    };
    const Case cases[] = {
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"},
        {"/shift", "/index.html", "text/html"},          // client-side route
        {"/shift/history", "/index.html", "text/html"},  // deeper route
        {"/shift/history/", "/index.html", "text/html"},
        {"/public/logo.png", "/public/logo.png", "image/png"},
        {"/public/logo.png/", "/public/logo.png", "image/png"},   // one trailing "/" dropped
        {"/public%2Flogo.png", "/public/logo.png", "image/png"},  // escapes decoded first
        {"//public//logo.png", "/public/logo.png", "image/png"},  // empty components dropped
        {"/./public/logo.png", "/public/logo.png", "image/png"},
        {"/style-0123456789abcdef.css", "/style-0123456789abcdef.css", "text/css"},
        {"/quillmark-ui-0123456789abcdef.js", "/quillmark-ui-0123456789abcdef.js", "text/javascript"},
        {"/quillmark-ui-0123456789abcdef_bg.wasm", "/quillmark-ui-0123456789abcdef_bg.wasm",
         "application/wasm"},
        {"/public/template.svg", "/public/template.svg", "image/svg+xml"},
        {"/about", "/about.html", "text/html"},      // ".html" added
        {"/docs", "/docs/index.html", "text/html"},  // "/index.html" added
        {"/docs/", "/docs/index.html", "text/html"},
        {"/data.json", "/data.json", "application/json"},
        {"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon"},
        {"/LICENSE", "/LICENSE", "application/octet-stream"},  // no extension
        {"/notes.txt", "/notes.txt", "text/html"},             // unknown extension
        {"/caf%C3%A9.css", "/caf\xC3\xA9.css", "text/css"},
        {"/caf%E9.css", "/index.html", "text/html"},  // invalid UTF-8 never matches a real key
        {"/../index.html", "/index.html", "text/html"},
        {"/public/missing.png", "/index.html", "text/html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("path \"") + c.path + "\"");
        auto served = table.serve(c.path);
        ASSERT_TRUE(served) << served.error();
        EXPECT_EQ(served->key, c.key);
        EXPECT_EQ(served->content_type, c.content_type);
    }
}

TEST(AssetTable, KeysDecodeEscapesAndReplaceInvalidUtf8) {
    struct Case {
        const char* path;
        const char* key;
    };
    const Case cases[] = {
        {"/a%20b", "/a b"},
        {"/a%2", "/a%2"},  // incomplete escape kept as written
        {"/a%zz", "/a%zz"},
        {"/caf%E9", "/caf\xEF\xBF\xBD"},                          // lone Latin-1 byte
        {"/%F0%9F%98", "/\xEF\xBF\xBD"},                          // truncated 4-byte sequence: one U+FFFD
        {"/%ED%A0%80", "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate code point
        {"/%F0%9F%98%80", "/\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(deskhost::request_path_to_key(c.path), c.key);
    }
}

TEST(AssetTable, ServesTheBytesStoredBeforeCompression) {
    Fixture fx;
    AssetTable table(fx.entries, {});
    auto logo = table.serve("/public/logo.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(std::string(logo->bytes.begin(), logo->bytes.end()), png_bytes);
    auto wasm = table.serve("/quillmark-ui-0123456789abcdef_bg.wasm");
    ASSERT_TRUE(wasm);
    EXPECT_EQ(std::string(wasm->bytes.begin(), wasm->bytes.end()), wasm_bytes);
}

TEST(AssetTable, SignatureWinsOverExtensionExceptForSvg) {
    const std::vector<std::uint8_t> png(png_bytes.begin(), png_bytes.end());
    EXPECT_EQ(deskhost::content_type_for("/logo.css", png), "image/png");
    EXPECT_EQ(deskhost::content_type_for("/logo.svg", png), "image/svg+xml");
}

TEST(AssetTable, BrotliRoundTripAndBrokenStreams) {
    std::string big;
    for (int i = 0; i < 200000; ++i) big += static_cast<char>('a' + (i * 7919) % 26);
    auto stream = compress(big);
    auto decoded = deskhost::brotli_decode(stream);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), big);

    auto truncated = stream;
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(deskhost::brotli_decode(truncated));
    auto trailing = stream;
    trailing.push_back(0);
    EXPECT_FALSE(deskhost::brotli_decode(trailing));
}

TEST(AssetTable, WithoutAPageShellAnUnknownPathFails) {
    auto stream = compress("x");
    const EmbeddedAsset only[] = {{"/a.css", stream}};
    AssetTable table(only, {});
    EXPECT_TRUE(table.serve("/a.css"));
    EXPECT_FALSE(table.serve("/b.css"));
}

}  // namespace

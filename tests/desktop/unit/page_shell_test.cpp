// The page shell generator: names, digests and settings written from the inputs' bytes.
#include <gtest/gtest.h>

#include <string>

#include "page_shell.hpp"

namespace {

using velmora_dist::Bytes;

Bytes bytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

TEST(PageShell, KnownDigests) {
    // Reference values of the empty input and of "abc" (FIPS 180-2 test vectors).
    EXPECT_EQ(velmora_dist::sha256_hex(bytes("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(velmora_dist::sri_sha384(bytes("")),
              "sha384-OLBgp1GsljhM2TJ+sbHjaiH9txEUvgdDTAzHv2P24donTt6/529l+9Ua0vFImLlb");
    EXPECT_EQ(velmora_dist::content_tag(bytes("abc")), "ba7816bf8f01cfea");
    EXPECT_EQ(velmora_dist::base64(bytes("ab")), "YWI=");
}

TEST(PageShell, FilesAreNamedAndDigestedByContent) {
    velmora_dist::ShellInputs in;
    in.template_text =
        "{{BFF_BASE}}|{{API_KEY}}|{{USE_TOKEN_AUTH}}|{{STYLE_HREF}}|{{STYLE_SRI}}|{{LOADER_HREF}}|"
        "{{LOADER_SRI}}|{{MODULE_HREF}}|{{MODULE_SRI}}|{{MODULE_TYPE}}";
    in.stylesheet = bytes("body{}");
    in.loader = bytes("export default 1;");
    in.module = bytes(std::string("\0asm", 4));
    in.settings = {"https://shop.example", "k\"</script>", false};
    auto files = velmora_dist::build_shell(in);
    ASSERT_TRUE(files) << files.error();
    ASSERT_EQ(files->size(), 4u);
    const auto& shell = (*files)[0];
    EXPECT_EQ(shell.name, "index.html");
    const std::string style = "style-" + velmora_dist::content_tag(in.stylesheet) + ".css";
    Bytes both = in.loader;
    both.insert(both.end(), in.module.begin(), in.module.end());
    const std::string stem = "quillmark-ui-" + velmora_dist::content_tag(both);
    EXPECT_EQ((*files)[1].name, style);
    EXPECT_EQ((*files)[2].name, stem + ".js");
    EXPECT_EQ((*files)[3].name, stem + "_bg.wasm");
    EXPECT_EQ((*files)[3].bytes, in.module);
    const std::string expected =
        std::string("\"https://shop.example\"|\"k\\\"\\u003c/script\\u003e\"|false|/") + style + "|" +
        velmora_dist::sri_sha384(in.stylesheet) + "|/" + stem + ".js|" + velmora_dist::sri_sha384(in.loader) +
        "|/" + stem + "_bg.wasm|" + velmora_dist::sri_sha384(in.module) + "|application/wasm";
    EXPECT_EQ(std::string(shell.bytes.begin(), shell.bytes.end()), expected);
}

TEST(PageShell, ChangingTheModuleRenamesTheLoaderToo) {
    velmora_dist::ShellInputs a;
    a.template_text = "{{LOADER_HREF}}";
    a.loader = bytes("loader");
    a.module = bytes("one");
    auto b = a;
    b.module = bytes("two");
    EXPECT_NE((*velmora_dist::build_shell(a))[2].name, (*velmora_dist::build_shell(b))[2].name);
}

TEST(PageShell, UnknownPlaceholderIsRefused) {
    velmora_dist::ShellInputs in;
    in.template_text = "{{NOPE}}";
    EXPECT_FALSE(velmora_dist::build_shell(in));
}

}  // namespace

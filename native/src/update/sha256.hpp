// update::sha256: SHA-256 over a stream of pieces (OpenSSL EVP), written as 64 lowercase hex digits.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "update/update_result.hpp"

typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace quillmark_lib::update {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // hex: the digest of everything given so far; the hasher is spent afterwards.
    [[nodiscard]] std::string hex();

private:
    EVP_MD_CTX* ctx_;
};

// sha256_file: the digest of a file read in pieces, or the file system's reason.
[[nodiscard]] UpdateResult<std::string> sha256_file(const std::filesystem::path& path);

}  // namespace quillmark_lib::update

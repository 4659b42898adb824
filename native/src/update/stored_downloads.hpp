// update::stored_downloads: the installers this run has downloaded, with the digest of each as
// it was stored. install_update starts nothing else, and nothing that has changed since.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace quillmark_lib::update {

class StoredDownloads {
public:
    // remember: path must be the canonical path of the stored file.
    void remember(const std::filesystem::path& path, std::string sha256_hex);
    // digest_of: the digest stored for this canonical path, or none.
    [[nodiscard]] std::optional<std::string> digest_of(const std::filesystem::path& path) const;

private:
    mutable std::mutex mutex_;
    std::map<std::filesystem::path, std::string> digests_;
};

}  // namespace quillmark_lib::update

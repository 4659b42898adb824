// update::stored_downloads: a locked map; downloads run on worker threads.
#include "update/stored_downloads.hpp"

namespace quillmark_lib::update {

void StoredDownloads::remember(const std::filesystem::path& path, std::string sha256_hex) {
    std::lock_guard lock(mutex_);
    digests_[path] = std::move(sha256_hex);
}

std::optional<std::string> StoredDownloads::digest_of(const std::filesystem::path& path) const {
    std::lock_guard lock(mutex_);
    auto it = digests_.find(path);
    if (it == digests_.end()) return std::nullopt;
    return it->second;
}

}  // namespace quillmark_lib::update

// update::sha256: the file is read a piece at a time, so an installer is never held whole.
#include "update/sha256.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "update/installer_file.hpp"

namespace quillmark_lib::update {

// Computes SHA-256 through an OpenSSL context that the constructor starts, update feeds in order
// and hex finishes. sha256_file drives one such hasher over a file's reads and answers the hex
// text, or the errno text if opening or reading fails.
Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 unavailable");
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(ctx_);
}

void Sha256::update(std::string_view bytes) {
    EVP_DigestUpdate(ctx_, bytes.data(), bytes.size());
}

std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx_, digest, &length);
    std::string out;
    // Padding to two digits keeps the length fixed: byte 10 becomes "0a", and 32 bytes give 64
    // characters.
    for (unsigned int i = 0; i < length; ++i) out += fmt::format("{:02x}", digest[i]);
    return out;
}

UpdateResult<std::string> sha256_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return tl::make_unexpected(errno_text(errno));
    Sha256 hash;
    std::array<char, 64 * 1024> buffer;
    while (true) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before it delivered data; trying again loses nothing.
            if (errno == EINTR) continue;
            // Saved first, because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            return tl::make_unexpected(errno_text(err));
        }
        // A read may be short, so only the n bytes just delivered are hashed.
        hash.update(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    ::close(fd);
    return hash.hex();
}

}  // namespace quillmark_lib::update

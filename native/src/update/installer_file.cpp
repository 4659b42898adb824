// update::installer_file: POSIX calls, so that exclusivity and modes are exactly what is asked.
#include "update/installer_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace quillmark_lib::update {

// Wraps the POSIX calls that create, write, flush and delete an installer, turning errno values
// into texts. installer_name and make_private_dir supply the parts of the path, and InstallerFile
// then owns the open descriptor. The expected order is create, any number of writes, then finish;
// fd_ is -1 once closed, so a later write or finish fails with EBADF. discard works before and
// after finish, because the path is kept.
std::string errno_text(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Both separators count, whichever comes last: "a/b\setup.exe" gives "setup.exe", while "dir/"
// leaves an empty name and is refused.
UpdateResult<std::string> installer_name(std::string_view file_name) {
    const auto slash = file_name.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
    if (last.empty() || last == "." || last == ".." || last.find('\0') != std::string_view::npos)
        return tl::make_unexpected(fmt::format("invalid file name \"{}\"", last));
    return std::string(last);
}

UpdateResult<std::filesystem::path> make_private_dir(const std::filesystem::path& root) {
    const std::string pattern = (root / "velmora-update-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs a writable, NUL-terminated copy; the
    // finished name is read back from the same buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) return tl::make_unexpected(errno_text(errno));
    return std::filesystem::path(buffer.data());
}

UpdateResult<InstallerFile> InstallerFile::create(const std::filesystem::path& path) {
    // Executable by its owner only: the file is started by path once it has been checked.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRWXU);
    if (fd < 0) return tl::make_unexpected(errno_text(errno));
    return InstallerFile(path, fd);
}

// Leaves -1 in the source, so its destructor does not close the descriptor that now belongs here.
InstallerFile::InstallerFile(InstallerFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

InstallerFile::~InstallerFile() {
    close_quietly();
}

void InstallerFile::close_quietly() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

UpdateResult<void> InstallerFile::write(std::string_view bytes) {
    if (fd_ < 0) return tl::make_unexpected(errno_text(EBADF));
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return tl::make_unexpected(errno_text(errno));
        }
        // write may take fewer bytes than offered: if 4 of 10 are accepted, the loop goes on with
        // the remaining 6. A call interrupted by a signal is repeated with the same bytes.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

UpdateResult<void> InstallerFile::finish() {
    if (fd_ < 0) return tl::make_unexpected(errno_text(EBADF));
    if (::fsync(fd_) != 0) {
        // Saved first, because the close that follows may overwrite errno.
        const int err = errno;
        close_quietly();
        return tl::make_unexpected(errno_text(err));
    }
    // fd_ is cleared before the result is known, so even a failed close is not repeated by the
    // destructor, which could hit a reused descriptor number.
    const int rc = ::close(std::exchange(fd_, -1));
    if (rc != 0) return tl::make_unexpected(errno_text(errno));
    return {};
}

void InstallerFile::discard() {
    close_quietly();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace quillmark_lib::update

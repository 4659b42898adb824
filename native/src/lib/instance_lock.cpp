#include "lib/instance_lock.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <system_error>

namespace quillmark_lib {

LockResult lock_data_dir(const std::filesystem::path& dir) {
    // The data folder is the cashier's alone, as the program has always made it.
    std::error_code ec;
    if (std::filesystem::create_directories(dir, ec))
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    const std::filesystem::path path = dir / "instance.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return tl::unexpected(LockRefused{
            .in_use = false, .text = "no se pudo abrir " + path.string() + ": " + std::strerror(errno)});
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return tl::unexpected(LockRefused{.in_use = true, .text = dir.string()});
    }
    return fd;
}

}  // namespace quillmark_lib

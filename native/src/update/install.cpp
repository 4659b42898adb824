// update::install: posix_spawn of the checked file; a detached thread reaps it should the
// program outlive it, so no zombie is left.
#include "update/install.hpp"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <thread>

#include <fmt/format.h>

#include "update/installer_file.hpp"
#include "update/sha256.hpp"

// Starts an installer that was downloaded in this run and then asks the application to exit.
// install_update resolves the path, looks up the digest recorded by download_update and hashes the
// file again; only a match reaches launch_installer. That one spawns the process and requests the
// exit only after the spawn succeeded, so a failed start leaves the program running with an error
// text.
extern char** environ;

namespace quillmark_lib::update {
namespace {

std::string start_failed(std::string_view reason) {
    return fmt::format(
        "No se pudo ejecutar el instalador: {}. Si el equipo requiere permisos de administrador, ejecute el "
        "instalador manualmente.",
        reason);
}

}  // namespace

UpdateResult<void> launch_installer(const std::string& path, deskhost::AppHandle& app) {
    posix_spawnattr_t attr;
    if (int rc = posix_spawnattr_init(&attr); rc != 0) return tl::make_unexpected(errno_text(rc));
    // A session of its own, so the installer outlives this program and its terminal.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    std::string silent = "/S";
    // argv takes pointers to writable characters, so the arguments are local copies; they need to
    // last only until posix_spawn returns.
    std::string program = path;
    char* argv[] = {program.data(), silent.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns the error number itself and does not report through errno.
    if (rc != 0) return tl::make_unexpected(errno_text(rc));
    // The pid is captured by value because the thread may run on after this function has returned.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    app.exit(0);
    return {};
}

UpdateResult<void> install_update(const UpdaterEnv& env, deskhost::AppHandle& app,
                                  std::string_view file_path) {
    const std::string path(file_path);
    struct stat st {};
    // An embedded NUL is refused first, since stat would see only the part before it.
    if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0)
        return tl::make_unexpected(std::string("Archivo de actualización no encontrado."));
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(path, ec);
    // The lookup uses the resolved path, so a link or a relative spelling of a stored installer
    // finds the same record. A path that cannot be resolved is treated like an unknown one.
    const auto stored = ec ? std::nullopt : env.downloads.digest_of(canonical);
    if (!stored)
        return tl::make_unexpected(start_failed("el archivo no es un instalador descargado por esta sesión"));
    auto now = sha256_file(canonical);
    if (!now) return tl::make_unexpected(start_failed(now.error()));
    if (*now != *stored)
        return tl::make_unexpected(start_failed("el instalador cambió después de descargarlo"));
    // Passes on the path that was looked up and hashed, not the spelling the caller gave.
    auto started = launch_installer(canonical.string(), app);
    if (!started) return tl::make_unexpected(start_failed(started.error()));
    return {};
}

}  // namespace quillmark_lib::update

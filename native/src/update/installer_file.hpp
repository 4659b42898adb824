// update::installer_file: where a downloaded installer is written, and the file itself.
//
// Each download gets a directory of its own that only this user can enter (mode 0700, made
// with mkdtemp, so it cannot be a directory someone prepared), and the file is created there
// exclusively without following links. Nobody else can swap what is later started.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "update/update_result.hpp"

namespace quillmark_lib::update {

// errno_text: the system's wording of an errno value.
[[nodiscard]] std::string errno_text(int err);

// installer_name: the last component of the offered file name (after its last "/" or "\"),
// or the reason no file can have it ("", "." and "..").
[[nodiscard]] UpdateResult<std::string> installer_name(std::string_view file_name);

// make_private_dir: a new directory under root, created exclusively with mode 0700.
[[nodiscard]] UpdateResult<std::filesystem::path> make_private_dir(const std::filesystem::path& root);

// InstallerFile: an installer being written; closing without finish() leaves it unflushed.
class InstallerFile {
public:
    // create: a new file (never an existing one, never through a link), owner-only, executable.
    [[nodiscard]] static UpdateResult<InstallerFile> create(const std::filesystem::path& path);
    InstallerFile(InstallerFile&& other) noexcept;
    InstallerFile& operator=(InstallerFile&&) = delete;
    ~InstallerFile();

    const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] UpdateResult<void> write(std::string_view bytes);
    // finish: flushes the contents to disk and closes the file.
    [[nodiscard]] UpdateResult<void> finish();
    // discard: closes and deletes the file; a failure to delete is ignored.
    void discard();

private:
    InstallerFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    void close_quietly();

    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace quillmark_lib::update

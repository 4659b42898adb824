// update::download: one try is request, file creation on the first piece of a 2xx body,
// streaming, flush, optional check; which failures end the call at once is marked per step.
#include "update/download.hpp"

#include <unistd.h>

#include <fmt/format.h>

#include "commands/text.hpp"
#include "common/result/result.hpp"
#include "update/http_client.hpp"
#include "update/installer_file.hpp"
#include "update/sha256.hpp"
#include "update/status_text.hpp"
#include "update/url.hpp"

namespace quillmark_lib::update {
namespace {

// Streams an installer from the update service into a file in a fresh directory and records its
// path and digest, which install_update later demands. Destination outlives the tries and keeps
// one directory for them, while the file, the hash and the sink's failure belong to a single try.
// Control runs from HttpClient::get into the body sink, which opens the file lazily, and back to
// the checks on the status, the flush and the digest. A failing try normally discards its file,
// which frees the name for the exclusive creation in the next one.
constexpr std::string_view create_failed = "No se pudo crear archivo temporal: ";

// Destination: the private directory, made on the first file creation of the call.
class Destination {
public:
    // The name comes in as a result, so an unusable file name is not reported here but by create,
    // once there is a body to store.
    Destination(std::filesystem::path root, UpdateResult<std::string> name)
        : root_(std::move(root)), name_(std::move(name)) {}

    UpdateResult<InstallerFile> create() {
        QM_TRY_VOID(name_);
        // Later tries reuse the directory made by the first creation.
        if (dir_.empty()) {
            auto dir = QM_TRY(make_private_dir(root_));
            std::error_code ec;
            // install_update looks the file up by its canonical path, so the directory is resolved
            // before the path is recorded. If resolving fails, the path stays as made.
            auto canonical = std::filesystem::canonical(dir, ec);
            dir_ = ec ? dir : canonical;
        }
        return InstallerFile::create(dir_ / *name_);
    }

    // remove_if_empty: a failed call leaves no directory of its own behind either.
    void remove_if_empty() const {
        // rmdir removes only an empty directory, so one that still holds a file stays.
        if (!dir_.empty()) ::rmdir(dir_.c_str());
    }

private:
    std::filesystem::path root_;
    UpdateResult<std::string> name_;
    std::filesystem::path dir_;
};

// What a successful try hands out of the loop: the file's path and the digest to record for it.
struct Stored {
    std::filesystem::path path;
    std::string digest;
};

}  // namespace

std::string download_url(std::string_view bff_url, std::string_view version_id) {
    return fmt::format("{}/api/appversion/{}/download", trim_trailing_slashes(bff_url),
                       encode_path_segment(version_id));
}

// Blank text counts as no digest, and then no comparison is made. Otherwise " AB12 " becomes
// "ab12", so that the plain string comparison in download_update does not depend on the case of
// the given digest.
std::optional<std::string> expected_digest(const std::optional<std::string>& given) {
    if (!given) return std::nullopt;
    std::string digest(commands::trim_unicode(*given));
    if (digest.empty()) return std::nullopt;
    for (char& c : digest)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return digest;
}

UpdateResult<std::string> download_update(UpdaterEnv& env, std::string_view bff_url, std::string_view api_key,
                                          std::string_view version_id, std::string_view file_name,
                                          const std::optional<std::string>& expected_sha256) {
    const HttpGet request{download_url(bff_url, version_id), std::string(api_key), download_time_limit};
    const auto expected = expected_digest(expected_sha256);
    Destination destination(env.temp_root, installer_name(file_name));
    HttpClient client;

    auto stored = run_attempts<Stored>(env.pause, [&](int) -> AttemptResult<Stored> {
        std::optional<InstallerFile> file;
        std::optional<AttemptFailure> sink_failure;
        // New for each try, since a retry downloads the body from its first byte and a
        // carried-over hash would cover both transfers.
        Sha256 streamed;
        auto open = [&]() -> bool {
            auto created = destination.create();
            if (!created) {
                // Final, because a bad name or a directory that cannot be written would fail the
                // same way again; a failed write below is retried.
                sink_failure = stop_with(fmt::format("{}{}", create_failed, created.error()));
                return false;
            }
            file.emplace(std::move(*created));
            return true;
        };
        auto status = client.get(request, [&](std::string_view piece) {
            // The sink runs only for 2xx bodies, so an error answer creates no file.
            if (!file && !open()) return false;
            if (auto written = file->write(piece); !written) {
                sink_failure = retry_with("Error escribiendo archivo: " + written.error());
                return false;
            }
            streamed.update(piece);
            return true;
        });
        auto fail = [&](AttemptFailure failure) -> AttemptResult<Stored> {
            if (file) file->discard();
            return tl::make_unexpected(std::move(failure));
        };
        // Must come before the status test: a sink that answers false makes get fail with an empty
        // message, and the real reason is held here.
        if (sink_failure) return fail(std::move(*sink_failure));
        if (!status) {
            const std::string_view prefix =
                status.error().during_body ? "Error leyendo datos: " : "Error de descarga: ";
            return fail(retry_with(fmt::format("{}{}", prefix, status.error().message)));
        }
        if (*status < 200 || *status > 299)
            return fail(retry_with("Descarga falló con estado " + status_text(*status)));
        if (!file && !open()) return fail(std::move(*sink_failure));  // an empty body
        if (auto flushed = file->finish(); !flushed)
            return fail(stop_with("Error finalizando descarga: " + flushed.error()));
        Stored done{file->path(), streamed.hex()};
        // The digest is taken again from the finished file, so the comparison covers what the disk
        // returns and not just what arrived. Without an expected digest the streamed one is
        // recorded.
        if (expected) {
            auto read_back = sha256_file(done.path);
            if (!read_back)
                return tl::make_unexpected(stop_with("No se pudo leer el instalador: " + read_back.error()));
            if (*read_back != *expected)
                return fail(retry_with("La verificación SHA-256 del instalador falló."));
            done.digest = std::move(*read_back);
        }
        return done;
    });
    if (!stored) {
        destination.remove_if_empty();
        // By hand: the empty folder goes before the failure passes on.
        return tl::make_unexpected(std::move(stored.error()));
    }
    // Reached only after a successful finish and any requested check; the recorded digest is what
    // install_update compares against before starting the file.
    env.downloads.remember(stored->path, stored->digest);
    return commands::utf8_lossy(stored->path.string());
}

}  // namespace quillmark_lib::update

// lib::instance_lock: one program at a time on a data directory. The till holds the lock for
// its whole run; the command tool takes the same lock, so its start-up (which puts sales an
// upload left "syncing" back to "pending") never runs under a till that is uploading them.
#pragma once

#include <filesystem>
#include <string>

#include <tl/expected.hpp>

#include "common/result/result.hpp"

namespace quillmark_lib {

// LockRefused: why the lock was not had; `in_use` when another program holds it.
struct LockRefused {
    bool in_use = false;
    std::string text;
};

// LockResult: the held lock's descriptor, or why it was refused.
using LockResult = common::result::Result<int, LockRefused>;

// lock_data_dir: an exclusive lock on `dir`/instance.lock (the folder is created when
// missing); answers the descriptor, held open and so locked until the process ends.
[[nodiscard]] LockResult lock_data_dir(const std::filesystem::path& dir);

}  // namespace quillmark_lib

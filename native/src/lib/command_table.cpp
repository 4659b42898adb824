// quillmark_lib::command_table: the table itself.
#include "lib/command_table.hpp"

#include "commands/commands.hpp"
#include "velmora_version.hpp"

namespace quillmark_lib {
namespace {

namespace c = commands;

constexpr CommandEntry table[] = {
    {"get_app_version", "\"" VELMORA_VERSION "\""},
    {"detect_update_platform", "\"linux-x64\""},
    {"can_install_update_in_app", "true"},
    {"pos_save_sale", {}, c::pos_save_sale},
    {"pos_delete_sale", {}, c::pos_delete_sale},
    {"pos_list_by_shift", {}, c::pos_list_by_shift},
    {"pos_list_failed", {}, c::pos_list_failed},
    {"pos_requeue_failed", {}, c::pos_requeue_failed},
    {"pos_sum_cash_by_shift", {}, c::pos_sum_cash_by_shift},
    {"pos_lock_pending", {}, c::pos_lock_pending},
    {"pos_lock_one", {}, c::pos_lock_one},
    {"pos_release_lock", {}, c::pos_release_lock},
    {"pos_mark_synced", {}, c::pos_mark_synced},
    {"pos_mark_failed", {}, c::pos_mark_failed},
    {"pos_bump_attempts", {}, c::pos_bump_attempts},
    {"pos_fail_exhausted", {}, c::pos_fail_exhausted},
    {"pos_count_status", {}, c::pos_count_status},
    {"pos_save_shift", {}, c::pos_save_shift},
    {"pos_close_shift", {}, c::pos_close_shift},
    {"pos_get_active_shift", {}, c::pos_get_active_shift},
    {"pos_parked_list", {}, c::pos_parked_list},
    {"pos_parked_upsert", {}, c::pos_parked_upsert},
    {"pos_parked_delete", {}, c::pos_parked_delete},
    {"pos_catalog_all", {}, c::pos_catalog_all},
    {"pos_catalog_replace", {}, c::pos_catalog_replace, catalogue_max_args_bytes},
    {"pos_catalog_touch", {}, c::pos_catalog_touch},
    {"pos_catalog_meta", {}, c::pos_catalog_meta},
    {"pos_catalog_invalidate_for_tenant", {}, c::pos_catalog_invalidate_for_tenant},
    {"pos_diagnose", {}, c::pos_diagnose},
    {"pos_factory_reset_safe", {}, c::pos_factory_reset_safe},
    {"check_update", {}, c::check_update},
    {"download_update", {}, c::download_update},
    {"install_update", {}, c::install_update},
};

}  // namespace

const CommandEntry* find_command(std::string_view name) {
    for (const auto& entry : table)
        if (entry.name == name) return &entry;
    return nullptr;
}

std::span<const CommandEntry> all_commands() {
    return table;
}

}  // namespace quillmark_lib

// diagnose: the local database's state as the back end reports it, for the system notice.
// In browser-only mode there is nothing to diagnose: the answer is none, not an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "core/record.hpp"
#include "infrastructure/deskhost/commands.hpp"

namespace quillmark_ui::infrastructure::deskhost::diagnose {

struct PosDiagnose {
    bool db_ok = false;
    std::optional<std::string> db_error;
    std::optional<std::string> db_path;
    std::int64_t catalog_product_count = 0;
    bool has_active_shift = false;
    std::optional<std::string> active_shift_id;
    std::int64_t offline_sales_pending = 0;
    std::int64_t offline_sales_syncing = 0;
    std::int64_t offline_sales_failed = 0;
    std::string app_version;
    std::int64_t app_data_version = 0;
    std::optional<std::string> last_migration_error;

    static constexpr auto fields() {
        using namespace core::record;
        using D = PosDiagnose;
        return std::tuple{required("dbOk", &D::db_ok),
                          optional("dbError", &D::db_error),
                          optional("dbPath", &D::db_path),
                          required("catalogProductCount", &D::catalog_product_count),
                          required("hasActiveShift", &D::has_active_shift),
                          optional("activeShiftId", &D::active_shift_id),
                          required("offlineSalesPending", &D::offline_sales_pending),
                          required("offlineSalesSyncing", &D::offline_sales_syncing),
                          required("offlineSalesFailed", &D::offline_sales_failed),
                          required("appVersion", &D::app_version),
                          required("appDataVersion", &D::app_data_version),
                          optional("lastMigrationError", &D::last_migration_error)};
    }
};

// fetch_pos_diagnose: none at once in browser-only mode; otherwise `pos_diagnose`.
Task<core::Result<std::optional<PosDiagnose>>> fetch_pos_diagnose(commands::HostPtr host);
inline Task<core::Result<std::optional<PosDiagnose>>> fetch_pos_diagnose() {
    return fetch_pos_diagnose(commands::page_host());
}

}  // namespace quillmark_ui::infrastructure::deskhost::diagnose

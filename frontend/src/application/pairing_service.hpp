// pairing_service: the shop register this terminal is paired with and the terminal's
// random device id, both kept in the page's local storage.
// Invariant: reads never fail: a missing, unreadable or refused storage reads as absent.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include <tl/expected.hpp>

#include "core/error.hpp"
#include "core/record.hpp"
#include "core/uuid.hpp"
#include "infrastructure/api/register_api.hpp"

namespace quillmark_ui::application::pairing_service {

using core::Uuid;

inline constexpr const char* pairing_key = "velmora.pos.paired_register_v1";
inline constexpr const char* device_id_key = "velmora.pos.device_id_v1";

struct PosPairing {
    Uuid register_id;
    std::string register_name;
    std::optional<std::string> register_code;
    Uuid branch_id;
    std::string branch_name;
    Uuid tenant_id;
    std::string company_code;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosPairing;
        return std::tuple{
            required("registerId", &R::register_id),     required("registerName", &R::register_name),
            optional("registerCode", &R::register_code), required("branchId", &R::branch_id),
            required("branchName", &R::branch_name),     required("tenantId", &R::tenant_id),
            required("companyCode", &R::company_code)};
    }
    friend bool operator==(const PosPairing&, const PosPairing&) = default;
};

// pairing_from_register: the pairing the server resolved the register token to.
PosPairing pairing_from_register(const infrastructure::api::register_api::PosRegisterInfo& info);

// local_storage: whether the page's local storage can be used at all.
bool local_storage();

std::optional<PosPairing> load_pairing();
// save_pairing: the failure's text when local storage is missing or the write fails.
core::TextResult<void> save_pairing(const PosPairing& pairing);
void clear_pairing();

// get_or_create_device_id: the stored id as stored when not blank; otherwise a new one,
// written back (a failing write is ignored).
std::string get_or_create_device_id();

}  // namespace quillmark_ui::application::pairing_service

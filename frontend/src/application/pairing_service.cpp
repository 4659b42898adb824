/*
 * Keeps the terminal's pairing as a JSON record and its device id as plain text, under separate
 * keys of local storage. Clearing the pairing therefore leaves the device id in place, and a later
 * pairing finds the same id.
 */
#include "application/pairing_service.hpp"

#include "core/text.hpp"
#include "toolkit/web/page.hpp"

namespace quillmark_ui::application::pairing_service {

using toolkit::web::page;
using toolkit::web::StorageKind;

PosPairing pairing_from_register(const infrastructure::api::register_api::PosRegisterInfo& info) {
    return PosPairing{info.register_id, info.register_name, info.register_code, info.branch_id,
                      info.branch_name, info.tenant_id,     info.company_code};
}

bool local_storage() {
    return page().storage_available(StorageKind::Local);
}

std::optional<PosPairing> load_pairing() {
    auto stored = page().storage_get(StorageKind::Local, pairing_key);
    if (!stored) return std::nullopt;
    // Text that does not parse into a full PosPairing counts as not paired; the stored text is
    // left as it is.
    auto pairing = core::record::from_json<PosPairing>(*stored);
    if (!pairing) return std::nullopt;
    return *pairing;
}

core::TextResult<void> save_pairing(const PosPairing& pairing) {
    if (!local_storage()) return tl::unexpected(std::string("localStorage no disponible"));
    if (!page().storage_set(StorageKind::Local, pairing_key, core::record::to_json(pairing)))
        return tl::unexpected(std::string("No se pudo guardar la caja emparejada"));
    return {};
}

void clear_pairing() {
    (void)page().storage_remove(StorageKind::Local, pairing_key);
}

std::string get_or_create_device_id() {
    if (auto stored = page().storage_get(StorageKind::Local, device_id_key);
        stored && !core::text::trim(*stored).empty())
        return *stored;
    std::string fresh = page().random_uuid();
    (void)page().storage_set(StorageKind::Local, device_id_key, fresh);
    // If the write failed, this id is not remembered: the next call finds no usable one and makes
    // another.
    return fresh;
}

}  // namespace quillmark_ui::application::pairing_service

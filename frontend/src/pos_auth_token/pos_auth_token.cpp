// pos_auth_token: the token in sessionStorage.
#include "pos_auth_token/pos_auth_token.hpp"

#include "core/text.hpp"
#include "toolkit/web/page.hpp"

namespace quillmark_ui::pos_auth_token {

namespace {
using toolkit::web::StorageKind;
}  // namespace

// The window test comes before any storage access, here and in the two functions below. Blank text
// reads as no token, so callers needn't test for an empty one.
std::optional<std::string> read_pos_access_token() {
    auto& page = toolkit::web::page();
    if (!page.has_window()) return std::nullopt;
    auto value = page.storage_get(StorageKind::Session, storage_key);
    if (!value || core::text::is_blank(*value)) return std::nullopt;
    return value;
}

// A blank token is written like any other, but read_pos_access_token then answers none.
void persist_pos_access_token(std::string_view token) {
    auto& page = toolkit::web::page();
    if (!page.has_window()) return;
    (void)page.storage_set(StorageKind::Session, storage_key, token);  // a refused write is dropped
}

// Without a window there is nothing to remove, and a failed removal goes unreported.
void clear_pos_access_token() {
    auto& page = toolkit::web::page();
    if (!page.has_window()) return;
    (void)page.storage_remove(StorageKind::Session, storage_key);
}

}  // namespace quillmark_ui::pos_auth_token

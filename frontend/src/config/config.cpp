// config: reading the three page globals.
#include "config/config.hpp"

#include <string_view>

#include "core/text.hpp"
#include "toolkit/web/page.hpp"

namespace quillmark_ui::config {

namespace {
using core::text::trim;  // Unicode white space, as the page itself would trim
using toolkit::web::JsValue;

// Answers a view into the caller's text, which must outlive it. "shop//" gives "shop", and a text
// of slashes alone gives an empty view.
std::string_view strip_trailing_slashes(std::string_view s) {
    while (!s.empty() && s.back() == '/') s.remove_suffix(1);
    return s;
}

// The desktop window's own scheme (its origin is velmora://app).
constexpr std::string_view desktop_scheme = "velmora:";

// The needle starts with "://", so the host must match from its first letter: a longer name that
// merely ends in "localhost" does not count.
bool is_dev_page_origin(std::string_view origin) {
    for (std::string_view host : {"localhost", "127.0.0.1"}) {
        std::string needle = "://" + std::string(host) + dev_page_port;
        if (origin.find(needle) != std::string_view::npos) return true;
    }
    return false;
}

// The desktop shell's bridge object, read as the store builders read it: present when
// `__DESKHOST__` is neither undefined nor null.
bool deskhost_present() {
    auto v = toolkit::web::page().global("__DESKHOST__");
    return v && !v->is_nullish();
}
}  // namespace

std::string bff_base_url() {
    auto& page = toolkit::web::page();
    if (!page.has_window()) return {};
    if (auto v = page.global("__POS_BFF_BASE__"); v && v->type == JsValue::Type::String) {
        // The view points into `v`, which ends with this block, so the base is copied into a
        // string on return. A base made only of slashes counts as unset and falls through to the
        // origin.
        std::string_view base = strip_trailing_slashes(v->string);
        if (!base.empty()) return std::string(base);
    }
    auto origin = page.location_origin();
    if (!origin) return {};
    std::string_view o = strip_trailing_slashes(*origin);
    if (o.empty() || o.starts_with(desktop_scheme)) return {};
    if (is_dev_page_origin(o)) return dev_bff_base;
    return std::string(o);
}

// The settings files are named only when both a window and the desktop bridge are present;
// otherwise the caller's text is answered unchanged.
std::string missing_shop_address_text(std::string_view browser_text) {
    if (!toolkit::web::page().has_window() || !deskhost_present()) return std::string(browser_text);
    return "La dirección del servidor de la tienda no está configurada en esta caja. Escríbala como "
           "base_url en la sección [Velmora POS] de /etc/velmora-pos/velmora-pos.conf (para toda la caja) "
           "o de ~/.config/app.velmora.pos/velmora-pos.conf (para este usuario) y abra el programa de nuevo.";
}

std::string app_version_api_key() {
    auto& page = toolkit::web::page();
    if (!page.has_window()) return {};
    auto v = page.global("__POS_API_KEY__");
    if (!v || v->type != JsValue::Type::String) return {};
    return std::string(trim(v->string));
}

bool should_send_pos_access_token() {
    auto& page = toolkit::web::page();
    if (!page.has_window()) return false;
    auto v = page.global("__POS_USE_TOKEN_AUTH__");
    // An explicit setting wins over the bridge. Any text settles the matter: "no", "TRUE" and an
    // empty text all give false, since the comparison is exact. Only a missing global or one of
    // another type reaches the bridge test.
    if (v && v->type == JsValue::Type::Boolean) return v->boolean;
    if (v && v->type == JsValue::Type::String) {
        std::string_view t = trim(v->string);
        return t == "1" || t == "true" || t == "yes";
    }
    return deskhost_present();
}

}  // namespace quillmark_ui::config

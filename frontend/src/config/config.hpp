// config: the deployment settings the page shell sets as page globals before the
// interface starts. Read anew at every call (nothing cached); no read reports an error.
#pragma once

#include <string>
#include <string_view>

namespace quillmark_ui::config {

// bff_base_url: the shop server's base without trailing "/" (`__POS_BFF_BASE__`, else the
// page origin, with the development page server mapped to the development shop server);
// empty when none can be told. The desktop window's own origin serves only the page, never
// the shop: there an unset base stays empty.
std::string bff_base_url();

// missing_shop_address_text: what the first request without a base says. In the desktop
// window, where the address comes from the till's settings file, the plain text naming the
// files; in a browser, `browser_text`.
std::string missing_shop_address_text(std::string_view browser_text);

// app_version_api_key: `__POS_API_KEY__` trimmed; empty when missing or not a text.
std::string app_version_api_key();

// should_send_pos_access_token: `__POS_USE_TOKEN_AUTH__` as a boolean or a text ("1",
// "true", "yes"); otherwise whether the desktop shell's script bridge is present.
bool should_send_pos_access_token();

// The development page server's origin and the shop server it stands for, fixed at build
// time.
inline constexpr const char* dev_page_port = ":1420";
#ifndef QUILLMARK_DEV_BFF_BASE
#define QUILLMARK_DEV_BFF_BASE "http://127.0.0.1:5080"
#endif
inline constexpr const char* dev_bff_base = QUILLMARK_DEV_BFF_BASE;

}  // namespace quillmark_ui::config

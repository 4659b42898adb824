// pos_home_android: the compact sale screen: products and cart as two switchable panels.
// In order mode it asks before publishing and then offers an order voucher.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages::android::pos_home_android {

toolkit::dom::Node PosHomeAndroidPage();

}  // namespace quillmark_ui::ui::pages::android::pos_home_android

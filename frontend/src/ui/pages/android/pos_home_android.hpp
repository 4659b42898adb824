// pos_home_android: the compact sale screen: products and cart as two switchable panels.
// In order mode it asks before publishing and then offers an order voucher.
#pragma once

#include "toolkit/dom/node.hpp"
#include "ui/pages/pos_home_services.hpp"

namespace quillmark_ui::ui::pages::android::pos_home_android {

toolkit::dom::Node PosHomeAndroidPage();
toolkit::dom::Node PosHomeAndroidPageWith(PosHomeServices services);

}  // namespace quillmark_ui::ui::pages::android::pos_home_android

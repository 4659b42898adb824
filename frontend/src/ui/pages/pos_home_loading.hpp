// pos_home_loading: what the sale screen loads on its mount and on a refresh: the shift's
// tabs, the product groups, the catalogue (the cached one first, then the shop's) and the
// 30-minute refresh. Shared by both layouts through the model.
// Invariant: a refresh never takes a shown list off the screen; it replaces it only with a
// different one, and a failed refresh leaves it where it is.
#pragma once

#include <memory>

#include "toolkit/async/task.hpp"
#include "ui/pages/pos_home_model.hpp"

namespace quillmark_ui::ui::pages::pos_home_loading {

using toolkit::async::Task;

// load_tabs_with_retries: the open shift's tabs, tried up to 8 times 80 ms apart.
Task<void> load_tabs_with_retries(PosHomeModelPtr m);
// load_product_groups: the shop's product groups once the cashier is known (waits up to
// about 3 s for the session).
Task<void> load_product_groups(PosHomeModelPtr m);
// refresh_every_30_minutes: a screen refresh every 30 minutes while the page lives.
Task<void> refresh_every_30_minutes(std::weak_ptr<PosHomeModel> weak);
// refresh: the screen refresh; `entering` on the mount's first one.
void refresh(const PosHomeModelPtr& m, bool entering);

}  // namespace quillmark_ui::ui::pages::pos_home_loading

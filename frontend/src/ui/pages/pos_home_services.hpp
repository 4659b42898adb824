// pos_home_services: what the sale screen asks of the rest of the program, gathered so its
// rules are tested with fakes; `page_pos_home_services` binds the real ones.
#pragma once

#include <optional>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/product.hpp"
#include "infrastructure/api/product_group_api.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"
#include "ui/components/pos/payment_modal.hpp"
#include "ui/pos_actions/pos_actions.hpp"

namespace quillmark_ui::ui::pages {

struct PosHomeServices {
    // start_sync: starts the upload loop (only the first call of the page does).
    toolkit::Fn<void()> start_sync;
    // load_tenant_info: the shop's information into the context, when there is a server and
    // a session; failures change nothing.
    toolkit::Fn<infrastructure::Task<void>()> load_tenant_info;
    toolkit::Fn<
        infrastructure::Task<core::Result<std::optional<infrastructure::storage::shift_store::ShiftLocal>>>()>
        active_shift;
    toolkit::Fn<infrastructure::Task<core::Result<void>>(core::Uuid shift_id)> load_tabs;
    toolkit::Fn<infrastructure::Task<core::Result<void>>()> reload_session;
    toolkit::Fn<infrastructure::Task<core::Result<domain::product::CatalogList>>()> force_refresh;
    toolkit::Fn<infrastructure::Task<core::Result<
        std::vector<infrastructure::api::product_group_api::PosProductGroup>>>(core::Uuid tenant_id)>
        fetch_product_groups;
    // resolve_shift: the open shift an order voucher is printed for.
    toolkit::Fn<infrastructure::Task<core::Result<infrastructure::storage::shift_store::ShiftLocal>>()>
        resolve_shift;
    pos_actions::PosActionServices actions;
    components::pos::payment_modal::PaymentModalServices payment;
};

// page_pos_home_services: the screen's services over the application's environment.
PosHomeServices page_pos_home_services();

}  // namespace quillmark_ui::ui::pages

// pos_header: the sale screen's top row: the open carts, the refresh button with the
// synchronisation marks, the link to the shift's sales and the upload status.
#pragma once

#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::pos_header {

// PosHeaderProps: the flags are read reactively; without `on_refresh` there is no refresh
// button.
struct PosHeaderProps {
    toolkit::Fn<bool()> catalog_loading;
    toolkit::Fn<bool()> session_syncing;
    toolkit::Fn<void()> on_refresh;
};

toolkit::dom::Node PosHeader(PosHeaderProps props);
// PosHeaderWith: `tabs` is the open-carts bar placed at the start of the row.
toolkit::dom::Node PosHeaderWith(PosHeaderProps props, toolkit::dom::Node tabs);

}  // namespace quillmark_ui::ui::components::pos::pos_header

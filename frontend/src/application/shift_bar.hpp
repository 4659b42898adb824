// shift_bar: what the shift information bars read every few seconds: the open shift, how
// many sales this till keeps for it and how many of its invoices wait for payment.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::shift_bar {

using infrastructure::storage::shift_store::ShiftLocal;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

class ShiftBar {
public:
    virtual ~ShiftBar() = default;
    // active_shift: the open shift as this till stored it; none before it is known.
    virtual Answer<std::optional<ShiftLocal>> active_shift() = 0;
    // sales_count: how many sales of `shift_id` this till keeps.
    virtual Answer<std::size_t> sales_count(core::Uuid shift_id) = 0;
    // pending_count: how many of the shift's invoices wait for payment (asks the server).
    virtual Answer<std::size_t> pending_count(core::Uuid shift_id) = 0;
};

std::shared_ptr<ShiftBar> live_shift_bar(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::shift_bar

// sale_tabs: what the tabs bar asks: a new tab opened, or a tab closed, in the open shift.
// Without an open shift (or when it cannot be read) neither does anything.
#pragma once

#include <memory>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::sale_tabs {

class SaleTabs {
public:
    virtual ~SaleTabs() = default;
    virtual toolkit::async::Task<core::Result<void>> open_new() = 0;
    virtual toolkit::async::Task<core::Result<void>> close(core::Uuid tab_id) = 0;
};

std::shared_ptr<SaleTabs> live_sale_tabs(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::sale_tabs

// pos_refresh_service: the desktop shell's refresh button: the cashier's session reloaded
// from the server, then the catalogue downloaded past every cache and put into the state
// and the open carts. The first failure is answered as its display text.
#pragma once

#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "application/app_env.hpp"
#include "domain/product.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::pos_refresh_service {

using app_env::AppEnv;
using infrastructure::Task;

// refresh_session_and_catalog: a catalogue failure leaves the session reloaded.
Task<core::TextResult<domain::product::CatalogList>> refresh_session_and_catalog(AppEnv env);

}  // namespace quillmark_ui::application::pos_refresh_service

// cash_correction: how a cash record is corrected: its replacement is checked first, the old
// record voided (unless an earlier try voided it), then the replacement created.
// Invariant: a refused replacement leaves the old record standing, and a record voided once
// is never voided again.
#pragma once

#include <utility>

#include "application/correction.hpp"
#include "core/error.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::cash_correction {

// void_then_create: `checking` answers the request to send; `void_old()` and
// `create(request)` answer their tasks.
template <class T, class Request, class VoidOld, class Create>
toolkit::async::Task<correction::Correction<T>> void_then_create(
    toolkit::async::Task<core::Result<Request>> checking, bool old_voided, VoidOld void_old, Create create) {
    auto request = co_await std::move(checking);
    if (!request) co_return correction::Correction<T>{old_voided, tl::unexpected(std::move(request).error())};
    if (!old_voided) {
        auto voiding = void_old();
        auto voided = co_await std::move(voiding);
        if (!voided) co_return correction::Correction<T>{false, tl::unexpected(std::move(voided).error())};
    }
    auto creating = create(std::move(*request));
    auto created = co_await std::move(creating);
    co_return correction::Correction<T>{true, std::move(created)};
}

}  // namespace quillmark_ui::application::cash_correction
